/*
 * Reads and writes the shot settings, brings older files up to date and works out the firing
 * offset of a volley. Loading takes the raw fields in the layout of the file's version, then
 * Upgrade fills in what that version lacked, then Validate corrects values that are out of range;
 * saving validates first. The two tables at the end describe the numbered parameters, whose
 * meaning depends on the formation or movement chosen.
 */
#include "data/shot_params.h"

#include "data/load_context.h"

// File order: range before rangeOn; undoOnShot and undoOnChara before the
// summon source, index and group mode.
void cEdShot::RegisterFields(FieldRegistrar& r, uint32_t version) {
  // The sequence of these calls is the file layout. A new field needs a version condition, or
  // older files would be read out of step from that point on.
  r.Field(count);
  r.Field(formation);
  r.Field(formationParams);
  if (version >= 671) r.Field(refObject);
  r.Field(direction);
  r.Field(aimAtTarget);
  if (version >= 767) r.Field(targetSlot);
  r.Field(angle);
  r.Field(anglePerVolley);
  if (version >= 158) r.Field(angleMirror);
  r.Field(spread);
  r.Field(rotateLayout);
  r.Field(extraVolleys);
  r.Field(offsetX);
  r.Field(offsetXPerVolley);
  r.Field(offsetY);
  r.Field(offsetYPerVolley);
  r.Field(mirrorX);
  r.Field(mirrorY);
  r.Field(graphic);
  r.Field(zOrder);
  r.Field(invisible);
  r.Field(firerGroup);
  r.Field(group);
  r.Field(spare74);
  r.Field(sizeFactor);
  r.Field(spare76);
  r.Field(movement);
  r.Field(movementParams);
  if (version >= 767) r.Field(linkSlot);
  // Stored from version 211, yet Upgrade derives it anew for files before 212, so the value in a
  // version 211 file is read and then replaced.
  if (version >= 211) r.Field(scrollSync);
  r.Field(speed);
  r.Field(speedPerVolley);
  if (version >= 213) {
    r.Field(accelOn);
    r.Field(accel);
    r.Field(accelPerVolley);
  }
  r.Field(range);
  r.Field(rangeOn);
  r.Field(rangePerVolley);
  r.Field(stopAtRange);
  r.Field(lifetimeOn);
  r.Field(lifetime);
  r.Field(lifetimePerVolley);
  r.Field(passBlocks);
  r.Field(passCharas);
  if (version >= 636) r.Field(passBlockCharas);
  r.Field(hitsShots);
  r.Field(strength);
  r.Field(power);
  r.Field(spare120);
  r.Field(impact);
  r.Field(hitEffect);
  r.Field(itemSource);
  r.Field(itemIndex);
  r.Field(blockSummonMode);
  r.Field(undoOnShot);
  if (version >= 197) r.Field(undoOnChara);
  r.Field(summonSource);
  r.Field(summonIndex);
  r.Field(summonGroupMode);
  r.Field(noScore);
  r.Field(faceAway);
  if (version >= 762) {
    r.Field(raiseAttackTriggers);
    r.Field(attackTriggerFlow);
  }
}

void cEdShot::Load(DataReader& in) {
  cRecord::Load(in);
  if (in.version() < CurDataVersion) Upgrade(in.version());
  Validate();
}

void cEdShot::Save(DataWriter& out) {
  Validate();
  cRecord::Save(out);
}

// Each step works on the values the steps before it left.
void cEdShot::Upgrade(uint32_t version) {
  // A new shot starts with 1. Files from before the switch get 0, so an angle of 30 stays 30 when
  // the firer faces right instead of becoming 330.
  if (version < 158) angleMirror = 0;
  // One switch served shots and characters alike.
  if (version < 197) undoOnChara = undoOnShot;
  // The homing movements 4 to 7 followed the auto-scroll.
  if (version < 212) scrollSync = movement >= 4 && movement <= 7 ? 1 : 0;
  if (version < 213) {
    accelOn = 0;
    accel = 0;
    accelPerVolley = 0;
  }
  if (version < 636) passBlockCharas = passCharas;
  if (version < 671) refObject = 0;
}

void cEdShot::Validate() {
  if (sizeFactor <= 0) sizeFactor = 1;
  // Depends on the effect count in LoadContext, which must be right before a load and also before
  // a save, since both come through here.
  ResetBeyond(hitEffect, LoadContext.effectCount);
}

namespace {

// Mirroring negates the whole sum, growth per volley included. With offset 10 and 5 per volley,
// volley 2 gives 2 * 5 + 10 = 20, mirrored -20; volley 0 gives the bare offset.
double Offset(int32_t volley, int16_t offset, int16_t perVolley, bool mirrored) {
  const double value = static_cast<double>(volley) * perVolley + offset;
  return mirrored ? -value : value;
}

}  // namespace

double cEdShot::GetOffsetX(int32_t volley, int32_t facing) const {
  return Offset(volley, offsetX, offsetXPerVolley, facing == 1 && mirrorX != 0);
}

// The vertical offset also goes by the left-right facing: with mirrorY on it changes sign when the
// firer faces right.
double cEdShot::GetOffsetY(int32_t volley, int32_t facing) const {
  return Offset(volley, offsetY, offsetYPerVolley, facing == 1 && mirrorY != 0);
}

namespace {

constexpr cParamRange kUnused = {"", 0, 0, 0};
constexpr cParamRange kGapBlocks = {"間隔(hbl)", 0, 40, 0};
constexpr cParamRange kCourseChange = {"軌道変更(hbl)", 0, 40, 0};
constexpr cParamRange kTargetGroup = {"対象勢力", 0, 7, 0};
constexpr cParamRange kHomingStart = {"誘導開始(hbl)", 0, 40, 0};
constexpr cParamRange kHomingEnd = {"誘導終了(hbl)", 0, 999, 999};

}  // namespace

// The row is the formation code and the column the index into formationParams, so rows must keep
// the order of the codes. The extern declaration in the header gives the table external linkage,
// which constexpr alone would not.
constexpr std::array<std::array<cParamRange, 3>, 6> ShotFormationParamRanges = {{
    {{kGapBlocks, kUnused, kUnused}},                                                   // 直進A
    {{kGapBlocks, kUnused, kUnused}},                                                   // 直進B
    {{{"角度", 0, 180, 30}, kUnused, kUnused}},                                          // 拡散
    {{kGapBlocks, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}}},                   // 落雷
    {{kUnused, kUnused, kUnused}},                                                      // 爆発
    {{{"距離(hbl)", 0, 40, 6}, kUnused, kUnused}},                                       // 包囲
}};

// The row is the movement code and the column the index into movementParams. The same setting can
// sit in different columns: the target group is movementParams[1] for movement 2 but
// movementParams[2] for movements 5 and 7.
constexpr std::array<std::array<cParamRange, 3>, 10> ShotMovementParamRanges = {{
    {{kUnused, kUnused, kUnused}},                                                      // 直進
    {{kCourseChange, kUnused, kUnused}},                                                // 主人公を狙う
    {{kCourseChange, kTargetGroup, kUnused}},                                           // 近いキャラを狙う
    {{kCourseChange, kUnused, kUnused}},                                                // ターゲットを狙う
    {{kHomingStart, kHomingEnd, kUnused}},                                              // 主人公へ誘導
    {{kHomingStart, kHomingEnd, kTargetGroup}},                                         // 近いキャラへ誘導（対象死亡時、誘導を無効化）
    {{kHomingStart, kHomingEnd, kUnused}},                                              // ターゲットへ誘導
    {{kHomingStart, kHomingEnd, kTargetGroup}},                                         // 近いキャラへ誘導（対象死亡時、対象を変更）
    {{{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}}},  // ウェーブ
    {{kCourseChange, kUnused, kUnused}},                                                // 落下
}};
