#pragma once
// Character definitions: one kind of character or hero, with its look, its
// statuses, its movement switches, its activation rules, its conditions and
// its flows. The same record is an entry of the common palette and of a
// stage palette, a character placed in a stage (with its block position
// and the placed item it carries) and the copy of its definition that every
// character and hero keeps while it lives. A definition may take property
// groups from a parent (def_reference.h).
//
// Stored form: 53 fields (82 bytes since version 285) in the order of
// RegisterFields, the name; then posX, posY, carriedItem, the inherit
// flags, the conditions and the flows. Load upgrades every older version.

#include <cstdint>
#include <string>
#include <vector>

#include "data/condition.h"
#include "data/flow.h"
#include "data/inherit_flags.h"
#include "data/record.h"

// Property groups of a character definition; one inherit flag each.
constexpr size_t kCharaInheritGroups = 37;

// carriedItem of a character that carries no item.
constexpr int32_t kNoCarriedItem = -1;

class cCharaDef : public cRecord {
 public:
  int16_t posX = 0;  // placed character: block column; 0 in palette entries
  int16_t posY = 0;  // placed character: block row
  // Placed computer character: index among the stage's placed items of the
  // item it carries; kNoCarriedItem none. Kept as stored; read it through
  // CarriedItemIndex.
  int32_t carriedItem = 0;
  int8_t inheritSource = 0;  // parent: 0 none, 1 common palette, 2 stage palette
  int16_t inheritIndex = 0;
  // Non-zero: take that property group from the parent. As many as the file
  // stored; only the first kCharaInheritGroups mean anything.
  cInheritFlags<kCharaInheritGroups> inheritFlags;
  RecordText name;
  std::vector<cCond> conditions;
  int8_t condMode = 0;       // 0 every condition, 1 one or more
  int8_t condOnce = 0;       // 1: once the conditions held, they are not tested again
  int8_t initialFacing = 0;  // 0 left, 1 right
  int8_t cloneCount = 0;     // extra copies made with the character
  int16_t cloneOffsetX = 0;  // copy n lies at offset + n x step (GetOffsetX)
  int16_t cloneStepX = 0;
  int16_t cloneOffsetY = 0;
  int16_t cloneStepY = 0;
  int8_t cloneMirrorX = 0;  // 1: the X offset is negated for direction 1 (right)
  int8_t cloneMirrorY = 0;
  int16_t graphicNo = 0;   // type 4: entry of the dedicated-bitmap database
  int8_t graphicType = 1;  // 0 block, 1 character, 2 item, 3 shot, 4 dedicated bitmap
  int16_t picture = 0;     // base picture the animation adds to
  int16_t animeSet = 0;    // AnimeSet database entry
  int8_t zOrder = 3;       // 0 to 7
  int8_t transparent = 0;
  int16_t startEffect = 0;     // CharaEffect database entry started at set-up; 0 none
  int8_t startEffectMode = 0;  // 0 normal, 1 reversed, 2 round trip
  int8_t startEffectFlag = 1;  // 1: the effect starts again at its end
  int16_t defeatEffect = 0;    // CharaEffect database entry started on defeat
  int8_t defeatEffectMode = 0;
  int8_t showMark = 0;
  int16_t mark = 0;
  int8_t controller = 1;  // 0 player (a hero), 1 computer
  int8_t playerNo = 0;    // a hero's player
  int8_t group = 1;       // the character's side; its shots take it
  int8_t charaId = 0;
  int8_t flying = 0;       // 0 off, 1 through blocks, 2 stopped by blocks, 3 killed by blocks
  int8_t facingFixed = 1;  // 1: only "向き変更" turns the character
  int8_t invincible = 0;   // 0 off, 1 shots still hit, 2 shots pass through
  int8_t colourPair = 0;   // colours drawn while invincible
  int8_t blockChara = 0;   // 1: others can stand on it
  int8_t giantFactor = 1;  // size factor 1 to 10
  int8_t autoScrollSync = 0;
  int8_t sightShape = 0;
  int8_t sightRange = 0;  // half-blocks
  int32_t maxHP = 10;
  int32_t maxSP = 0;
  int16_t stopEase = 10;
  int8_t hitBoxMode = 0;  // 0 chara-chara box, 1 chara-shot box, 2 shot-chara box, 3 32 x 32
  int32_t bodyPower = 0;
  int8_t bodyImpact = 0;
  int16_t hitEffect = 0;  // Effect database entry shown where the character is hit
  int32_t defense = 0;
  int8_t impactResist = 0;
  int32_t score = 0;
  int8_t spare176 = 1;  // carried along; the game does not read it
  int8_t activationGroupOn = 0;
  int16_t activationGroup = 0;
  int8_t activationRange = 0;  // 0 on screen, 1 X on screen, 2 Y on screen, 3 anywhere
  int8_t activationRule = 0;
  std::vector<cFlow> flows;

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Reads the definition, drops test-play-only flows unless they are kept,
  // upgrades it from the file's version, inherits from its parent and
  // validates.
  void Load(DataReader& in) override;
  // The fewest bytes Load reads after the record image: posX, posY,
  // carriedItem and the counts of the inherit flags, conditions and flows.
  static size_t MinAppendedBytes(uint32_t /*version*/) { return 20; }
  // Validates, then writes the current form.
  void Save(DataWriter& out) override;

  // The values of a new definition, inherit flags included, carriedItem 0;
  // the position, the conditions and the flows stay. Palettes reset their
  // fixed entry 0 with it.
  void Reset();
  // Fits the definition to the palettes and databases: a parent beyond its
  // palette is dropped, database entries beyond their lists are reset, a
  // hero is neither a block character nor cloned, and flows that can
  // never do anything are removed.
  void Validate();
  // Checks the palette references of every flow's commands.
  void ValidateRefs();
  // Takes the flagged property groups from the parent; defined with the
  // inheritance tables beside the palettes (def_reference.cpp).
  void Inherit();

  // The offset of copy n: n x step + offset, negated for direction 1 when
  // the axis is mirrored.
  double GetOffsetX(int32_t n, int32_t direction) const;
  double GetOffsetY(int32_t n, int32_t direction) const;

  // The placed item this placed character carries among `placedItems`
  // items, or kNoCarriedItem: also when the stored index names no placed
  // item, so that a damaged stage never reaches beyond its item list.
  int32_t CarriedItemIndex(size_t placedItems) const;

 private:
  void Upgrade(uint32_t version);
};
