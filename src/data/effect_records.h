#pragma once
// Records of the three effect databases: character effects
// (CharaEffect.dat), screen effects (ScrEffect.dat) and animated effects
// (Effect.dat), with the tables that name the effect kinds and their
// parameters.

#include <array>
#include <cstdint>
#include <string>

#include "data/param_range.h"
#include "data/record.h"
#include "support/checked_vector.h"

// Character effect kinds 1 to 16 and screen effect kinds 1 to 13; 0 is none.
constexpr int32_t kCharaEffectKindCount = 17;
constexpr int32_t kScrEffectKindCount = 14;

// Parameters p0..p4 of each kind (row = kind; row 0 is empty). p0 is always
// the duration in tenths of a second.
using EffectParamRow = std::array<cParamRange, 5>;
extern const std::array<EffectParamRow, kCharaEffectKindCount> CharaEffectParams;
extern const std::array<EffectParamRow, kScrEffectKindCount> ScrEffectParams;

// Kind names (index = kind - 1), ended by "".
extern const std::array<const char*, kCharaEffectKindCount> CharaEffectKindLabels;
extern const std::array<const char*, kScrEffectKindCount> ScrEffectKindLabels;
// The editor's notes on each kind's drawing speed with and without
// Direct3D (index = kind - 1), ended by "".
extern const std::array<const char*, kCharaEffectKindCount> CharaEffectSpeedNotes;
extern const std::array<const char*, kScrEffectKindCount> ScrEffectSpeedNotes;

// A character or screen effect: a kind and its five parameters.
class cEffectDef : public cRecord {
 public:
  RecordText name;  // for the editor
  int32_t kind = 1;
  int32_t params[5] = {};  // p0 duration in tenths; p1..p4 per kind

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;

 protected:
  // What tells the character and screen effects apart when loading.
  struct Family {
    const char* what;  // the family's name in report lines
    int32_t kindCount;
    const EffectParamRow* params;  // kindCount rows
    int32_t waveKinds[2];          // their p4 (roughness) came at version 511
    int32_t circleKind;            // its p3 (roughness) came at version 511
  };

  cEffectDef() = default;

  // The base Load; then, for files before version 511, the parameters that
  // came then get their defaults; then a kind outside the family's table
  // becomes 0 (none), with a report line naming the effect, so the effect
  // runners only ever meet the kinds of their tables.
  void LoadFamily(DataReader& in, const Family& family);
};

class cCharaEffectDef : public cEffectDef {
 public:
  void Load(DataReader& in) override;
};

class cScrEffectDef : public cEffectDef {
 public:
  void Load(DataReader& in) override;
};

// One frame of an animated effect: a cell of the effect's picture strip.
class cEffectFrame : public cRecord {
 public:
  int32_t pattern = 0;  // cell index in the strip
  int32_t time = 1;     // tenths of a second

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
};

// An animated effect: a picture strip of cells of width x height pixels and
// the frames that play it.
class cAnimEffectDef : public cRecord {
 public:
  RecordText name;   // for the editor
  int32_t value = 0;  // editor value, not read at run time
  RecordText file;
  int32_t width = 0;
  int32_t height = 0;
  int32_t scalable = 0;  // 1: hit sparks grow with the attacker's size factor
  cCheckedVector<cEffectFrame> frames;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: the frames' count.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 4; }
  void Save(DataWriter& out) override;
};
