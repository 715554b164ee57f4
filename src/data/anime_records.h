#pragma once
// Records of the two animation databases. Anime.dat holds stand-alone
// animations (cAnimeDef); AnimeSet.dat holds the basic animation sets of
// characters (cAnimeSetDef), whose slots are animations themselves.

#include <cstdint>
#include <string>
#include <utility>

#include "data/record.h"
#include "support/checked_vector.h"

// One frame: a cell of the owner's bitmap shown for a while.
class cAnimeFrame : public cRecord {
 public:
  int32_t picture = 0;    // cell number in the owner's bitmap
  int32_t time = 1;       // tenths of a second
  int32_t holdStart = 0;  // nonzero: the animation is held from this frame on

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

// One animation: a name (for the editor) and its frames in playing order.
class cAnimeDef : public cRecord {
 public:
  RecordText name;
  int16_t valueA = 0;  // editor values, not read at run time
  uint8_t valueB = 1;
  int16_t valueC = 0;
  cCheckedVector<cAnimeFrame> frames = cCheckedVector<cAnimeFrame>(1);

  cAnimeDef() = default;
  explicit cAnimeDef(std::string animationName) : name(std::move(animationName)) {}

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the frames' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;
};

// A character's basic animation set: animations indexed by slot number
// (the four below, more may follow) and the offsets added to the picture
// number for display variants.
inline constexpr int32_t kAnimeStand = 0;    // "立ち"
inline constexpr int32_t kAnimeWalk = 1;     // "立ち移動"
inline constexpr int32_t kAnimeFly = 2;      // "飛行"
inline constexpr int32_t kAnimeFlyMove = 3;  // "飛行移動"
class cAnimeSetDef : public cRecord {
 public:
  RecordText name;
  int32_t invincibleOffset = 4;  // while the character is invincible
  int32_t blockCharaOffset = 8;  // when the character is a block character
  int32_t flyingOffset = 0;      // while the character is flying
  cCheckedVector<cAnimeDef> slots;

  // The four named slots every set starts with.
  cAnimeSetDef();

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the slots' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;
};
