#pragma once
// Shot parameters of a flow command: the settings of "ショット", "ソード" and
// the three summon commands. Every shot and sword swing keeps a copy.
// Members stand in declaration order; the file order differs for range and
// rangeOn and for the summon fields (see RegisterFields).

#include <array>
#include <cstdint>

#include "data/param_range.h"
#include "data/record.h"

class cEdShot : public cRecord {
 public:
  int8_t count = 0;      // objects per formation ("発射数"; summons: "数")
  int8_t formation = 0;  // 0 直進A, 1 直進B, 2 拡散, 3 落雷, 4 爆発, 5 包囲
  int16_t formationParams[3] = {};
  int8_t refObject = 0;  // reference of 落雷 and 包囲: 0 the target slot, 1 hero, 2 self
  int8_t direction = 0;  // direction code 0 to 12
  int8_t aimAtTarget = 0;
  int8_t targetSlot = 0;  // target slot 0 to 3 for aiming and reference 0
  int16_t angle = 0;      // degrees
  int16_t anglePerVolley = 0;
  int8_t angleMirror = 1;  // 1: the angle becomes 360 - angle when the firer faces right
  int16_t spread = 0;      // random deviation either way, degrees
  int8_t rotateLayout = 0;
  int8_t extraVolleys = 0;  // volleys fired = extraVolleys + 1
  int16_t offsetX = 0;
  int16_t offsetXPerVolley = 0;
  int16_t offsetY = 0;
  int16_t offsetYPerVolley = 0;
  int8_t mirrorX = 1;  // the X offset is negated when the firer faces right
  int8_t mirrorY = 0;
  int16_t graphic = 0;  // graphic number on the shot sheet
  int8_t zOrder = 0;
  int8_t invisible = 0;
  int8_t firerGroup = 1;  // 1: the shot takes the firer's group
  int8_t group = 0;
  int8_t spare74 = 0;
  int8_t sizeFactor = 1;  // 1 or more
  int8_t spare76 = 0;
  int8_t movement = 0;  // "ショット": movement 0 to 9; "ソード": the sword type
  int16_t movementParams[3] = {};
  int8_t linkSlot = 0;    // target slot whose object becomes the shot's target link
  int8_t scrollSync = 0;  // moves with the auto-scroll
  int16_t speed = 0;      // tenths of a pixel per frame
  int16_t speedPerVolley = 0;
  int8_t accelOn = 0;
  int16_t accel = 0;
  int16_t accelPerVolley = 0;
  int8_t rangeOn = 0;
  int16_t range = 0;  // half-blocks; "キャラ召喚": lifetime in tenths of a second
  int16_t rangePerVolley = 0;
  int8_t stopAtRange = 0;  // 1: stops at the end of its range, 0: vanishes
  int8_t lifetimeOn = 0;
  int16_t lifetime = 0;  // tenths of a second
  int16_t lifetimePerVolley = 0;
  int8_t passBlocks = 0;
  int8_t passCharas = 0;
  int8_t passBlockCharas = 0;
  int8_t hitsShots = 0;
  int8_t strength = 0;  // strength against shots
  int32_t power = 0;
  int16_t spare120 = 0;
  int8_t impact = 0;
  int16_t hitEffect = 0;  // Effect database entry shown on a hit
  int8_t itemSource = 0;  // item given on a hit: 0 none, 1 common palette, 2 stage palette
  int16_t itemIndex = 0;
  int8_t blockSummonMode = 0;  // 0 summon, 1 erase, 2 summon or erase
  int8_t summonSource = 0;     // 0 common palette, 1 stage palette
  int16_t summonIndex = 0;
  int8_t summonGroupMode = 0;  // 0 the definition's group, 1 the firer's, 2 `group`
  int8_t undoOnShot = 0;       // a summoned block overlapping a shot is taken back
  int8_t undoOnChara = 0;      // the same for a character
  int8_t noScore = 0;
  int8_t faceAway = 0;
  int8_t raiseAttackTriggers = 0;  // hits raise the attack triggers on the firer
  int8_t attackTriggerFlow = 0;    // the flow ID those triggers address

  void RegisterFields(FieldRegistrar& r, uint32_t version) override;
  // Loads, upgrades and validates.
  void Load(DataReader& in) override;
  // Validates, then saves.
  void Save(DataWriter& out) override;

  // sizeFactor at least 1; a hit effect beyond the Effect database is none.
  void Validate();

  // The firing offset of volley `volley`, mirrored for facing 1 (right)
  // when the axis's mirror switch is on.
  double GetOffsetX(int32_t volley, int32_t facing) const;
  double GetOffsetY(int32_t volley, int32_t facing) const;

 private:
  void Upgrade(uint32_t version);
};

// The meaning and range of each entry of formationParams and movementParams;
// an empty name: the entry means nothing there.
extern const std::array<std::array<cParamRange, 3>, 6> ShotFormationParamRanges;
extern const std::array<std::array<cParamRange, 3>, 10> ShotMovementParamRanges;
