// The firing commands: the shot command's volleys, the sword command's
// swing and the three summon commands, and the spawning of each object a
// formation lays out.

#include "world/shot_fire.h"

#include <array>

#include "data/database.h"
#include "data/def_reference.h"
#include "data/stage_settings.h"
#include "support/double_to_int.h"
#include "support/report_log.h"
#include "world/chara.h"
#include "world/direction.h"
#include "world/item.h"
#include "world/play_field.h"
#include "world/random.h"
#include "world/shot.h"

namespace {

constexpr int32_t kShotSize = 16;
// Block summon mode 2: summon where empty, erase where present.
constexpr int8_t kSummonToggle = 2;

void RunFormation(const ShotFiring& firing) {
  using Formation = void (*)(const ShotFiring&);
  static constexpr std::array<Formation, 6> kFormations = {ShotFormStraightA, ShotFormStraightB, ShotFormSpread,
                                                           ShotFormThunder,   ShotFormBurst,     ShotFormSurround};
  const int32_t formation = firing.params.formation;
  if (formation >= 0 && formation < static_cast<int32_t>(kFormations.size()))
    kFormations[static_cast<size_t>(formation)](firing);
}

bool HasSlot(const cGameObj& firer, int8_t slot) {
  return slot >= 0 && static_cast<size_t>(slot) < firer.m_Targets.size();
}

// Whether the target slots the command reads exist; a report when not.
bool SlotsExist(const cGameObj& firer, const cEdShot& params, bool aimSlot, bool linkSlot, const char* command) {
  if ((!aimSlot || HasSlot(firer, params.targetSlot)) && (!linkSlot || HasSlot(firer, params.linkSlot))) return true;
  ReportPrintf("%s のターゲット番号が範囲外です（%d, %d）：実行しません", command, params.targetSlot, params.linkSlot);
  return false;
}

// A summon reads the aim slot only when it aims or lays out around the
// target.
bool SummonReadsAimSlot(const cEdShot& params) {
  const bool aroundTarget =
      (params.formation == kFormThunder || params.formation == kFormSurround) && params.refObject == 0;
  return params.aimAtTarget != 0 || aroundTarget;
}

// The command's direction for the firer: code 12 takes the key that
// started the running flow.
int32_t FiringDirection(const cGameObj& firer, const cEdShot& params) {
  return firer.ResolveDirection(params.direction, 0, 0, 1);
}

// The angle of a volley: mirrored for a firer facing right, then spread.
int32_t VolleyAngle(const cEdShot& params, const cGameObj& firer, int32_t angle) {
  if (params.angleMirror != 0 && firer.m_nFacing == 1) angle = 360 - angle;
  if (params.spread != 0) angle += RandRange(-params.spread, params.spread);
  return angle;
}

void RefreshIfChara(cGameObj* object) {
  if (object != nullptr && object->m_nKind == kKindChara) object->UpdateScreenRect();
}

// The definition a summon creates: 0 the common palette, else the stage's.
template <typename Def>
const Def* SummonedDef(const cEdShot& params) {
  return FindDef<Def>(params.summonSource != 0 ? kRefStage : kRefCommon, params.summonIndex);
}

// One formation of a summon command from a launch record of objects of
// `size` pixels.
void FireSummon(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params, int32_t size) {
  ShotLaunch launch;
  launch.width = launch.height = size;
  launch.direction = FiringDirection(firer, params);
  launch.speed = 1.0;
  launch.offsetX = DoubleToInt(params.GetOffsetX(0, firer.m_nFacing));
  launch.offsetY = DoubleToInt(params.GetOffsetY(0, firer.m_nFacing));
  firer.UpdateScreenRect();
  RunFormation({field, firer, entry, params, launch});
}

void SpawnShot(const ShotFiring& firing) {
  cPlayField& field = firing.field;
  cShot shot;
  shot.Init(field.m_nNextShotId, firing.firer, kCmdShot, firing.params, firing.launch);
  cShot& placed = ShotList::Insert(field, shot);
  ++field.m_nNextShotId;
  const int8_t movement = firing.params.movement;
  if ((movement == kShotAimTarget || movement == kShotHomeTarget) && placed.m_pTarget != nullptr)
    LinkShot(*placed.m_pTarget, placed, 0);
  else
    placed.m_pTarget = nullptr;
  if (placed.m_pOwner != nullptr) LinkShot(*placed.m_pOwner, placed, 4);
}

// The group a summoned character joins by the command's group mode; false
// for a mode without one.
bool SummonGroup(const cEdShot& params, const cGameObj& firer, const cCharaDef& def, int32_t& group) {
  switch (params.summonGroupMode) {
    case 0: group = def.group; return true;
    case 1: group = firer.m_Def.group; return true;
    case 2: group = params.group; return true;
    default: return false;
  }
}

// Each summons its definition at the launch position; false when the
// command names no definition.
bool SummonBlockAt(const ShotFiring& firing) {
  const cBlockDef* def = SummonedDef<cBlockDef>(firing.params);
  if (def != nullptr) firing.field.SummonBlocks(firing.launch.x, firing.launch.y, firing.params, *def);
  return def != nullptr;
}

bool SummonCharaAt(const ShotFiring& firing) {
  const cCharaDef* def = SummonedDef<cCharaDef>(firing.params);
  if (def == nullptr) return false;
  const cGameObj& firer = firing.firer;
  const int32_t facing = firing.params.faceAway != 0 ? 1 - firer.m_nFacing : firer.m_nFacing;
  int32_t group = 0;
  if (SummonGroup(firing.params, firer, *def, group))
    firing.field.SummonChara(CharaList, firing.launch.x, firing.launch.y, facing, group, firing.params, *def,
                             firing.field.m_nNextCharaId, &firing.firer);
  return true;
}

bool SummonItemAt(const ShotFiring& firing) {
  const cItemDef* def = SummonedDef<cItemDef>(firing.params);
  if (def != nullptr)
    firing.field.SummonItem(ItemList, firing.launch.x, firing.launch.y, firing.params, *def,
                            firing.field.m_nNextItemId);
  return def != nullptr;
}

void SpawnSummon(const ShotFiring& firing, int8_t kind) {
  bool found = true;
  switch (kind) {
    case kCmdSummonBlock: found = SummonBlockAt(firing); break;
    case kCmdSummonChara: found = SummonCharaAt(firing); break;
    case kCmdSummonItem: found = SummonItemAt(firing); break;
    default: break;  // a sword, or no command that creates anything
  }
  if (!found)
    ReportPrintf("召喚する定義がありません（パレット %d 番号 %d）：召喚しません", firing.params.summonSource,
                 firing.params.summonIndex);
}

}  // namespace

void ExecShot(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params) {
  if (!SlotsExist(firer, params, true, true, "ショット")) return;
  ShotLaunch launch;
  launch.width = launch.height = params.sizeFactor * kShotSize;
  launch.direction = FiringDirection(firer, params);
  if (firer.m_nKind == kKindChara) firer.UpdateScreenRect();
  RefreshIfChara(firer.m_Targets[params.targetSlot]);
  if (params.linkSlot != params.targetSlot) RefreshIfChara(firer.m_Targets[params.linkSlot]);

  int32_t angle = VolleyAngle(params, firer, params.angle);
  double speed = params.speed * 0.1;
  int32_t range = params.range;
  int32_t lifetime = params.lifetime;
  const ShotFiring firing{field, firer, entry, params, launch};
  for (int32_t volley = 0; volley <= params.extraVolleys; ++volley) {
    launch.volley = static_cast<int16_t>(volley);
    launch.speed = speed;
    launch.angle = angle;
    launch.range = range;
    launch.lifetime = lifetime;
    launch.offsetX = DoubleToInt(params.GetOffsetX(volley, firer.m_nFacing));
    launch.offsetY = DoubleToInt(params.GetOffsetY(volley, firer.m_nFacing));
    RunFormation(firing);
    // The next volley's values, worked out after the last volley too: its
    // random draw is part of every replay.
    speed += params.speedPerVolley * 0.1;
    angle = VolleyAngle(params, firer, params.angle + params.anglePerVolley * (volley + 1));
    range += params.rangePerVolley;
    lifetime += params.lifetimePerVolley;
  }
}

void ExecSummonChara(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params) {
  const cCharaDef* def = SummonedDef<cCharaDef>(params);
  if (def == nullptr || def->controller != kKindChara) return;
  if (!SlotsExist(firer, params, SummonReadsAimSlot(params), false, "キャラ召喚")) return;
  FireSummon(field, firer, entry, params, kBlockPixels * def->giantFactor);
}

void ExecSummonItem(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params) {
  const cItemDef* def = SummonedDef<cItemDef>(params);
  if (def == nullptr) return;
  if (!SlotsExist(firer, params, SummonReadsAimSlot(params), false, "アイテム召喚")) return;
  FireSummon(field, firer, entry, params, kBlockPixels * def->giantFactor);
}

void ExecSummonBlock(cPlayField& field, cGameObj& firer, cFlowCmdRun& entry, cEdShot& params) {
  if (SummonedDef<cBlockDef>(params) == nullptr) return;
  if (!SlotsExist(firer, params, SummonReadsAimSlot(params), false, "ブロック召喚")) return;
  if (params.blockSummonMode == kSummonToggle) field.m_nBlockToggleWork = field.m_nBlockToggle;
  FireSummon(field, firer, entry, params, kBlockPixels);
}

cShot* StartSwordSwing(cPlayField& field, cGameObj& firer, cEdShot& params) {
  if (!SlotsExist(firer, params, false, true, "ソード")) return nullptr;
  const int32_t type = params.movement;
  if (type < 0 || static_cast<size_t>(type) >= Database.SwordTypeList.size() ||
      Database.SwordTypeList[type].frames.empty()) {
    ReportPrintf("ソードの種類 %d がないか、フレームがありません：振りません", type);
    return nullptr;
  }
  const cSwordFrame& first = Database.SwordTypeList[type].frames[0];
  ShotLaunch launch;
  launch.width = first.width;
  launch.height = first.height;
  cShot swing;
  swing.Init(field.m_nNextShotId, firer, kCmdSword, params, launch);
  cShot& placed = ShotList::Insert(field, swing);
  ++field.m_nNextShotId;
  placed.m_pTarget = nullptr;
  if (placed.m_pOwner != nullptr) LinkShot(*placed.m_pOwner, placed, 4);
  return &placed;
}

void SpawnShotObject(const ShotFiring& firing) {
  if (firing.entry.m_pCmd == nullptr) return;
  const int8_t kind = firing.entry.m_pCmd->kind;
  if (kind == kCmdShot)
    SpawnShot(firing);
  else
    SpawnSummon(firing, kind);
}
