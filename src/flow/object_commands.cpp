// The commands that act on game objects: "ワープ" moves the running object
// at once, "ターゲットの設定" fills a target slot by a search, "ステータスの
// 操作2" switches an object's switches or the stage's auto-scroll, and
// "消滅" removes characters, shots or whole families of summoned objects.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/stage.h"
#include "data/system_data.h"
#include "flow/command_table.h"
#include "flow/executors.h"
#include "support/report_log.h"
#include "world/chara_conditions.h"
#include "world/direction.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/play_field.h"
#include "world/shot.h"
#include "world/target_search.h"
#include "world/units.h"

namespace {

// Relation kind of a summoned child, and of a shot's owner.
constexpr int32_t kChildLink = 4;

// ---- Warp

enum : int8_t { kWarpByDirection = 0, kWarpFromTarget1 = 1, kWarpFromTarget4 = 4, kWarpToPoint = 5 };
enum : int8_t { kPointRelative = 0, kPointAbsolute = 1, kPointScreen = 2 };

// A direction warp moves along y or diagonally only for a mover (or a
// target) that flies, when its input direction says so and the project
// keeps the old rule.
int32_t VerticalAllowed(const cGameObj& object) { return SystemData.Compat721 != 0 ? object.m_bFlying : 1; }

// Moves `object` by `distance` along the resolved direction `code`; other
// codes leave it. Whether x and whether y changed.
struct Moved {
  bool x = false;
  bool y = false;
};

Moved ShiftAlong(cGameObj& object, int32_t code, double distance) {
  double& x = object.m_Box.x1;
  double& y = object.m_Box.y1;
  const double diagonal = distance * DiagonalFactor;
  switch (code) {
    case kDirCodeLeft: x -= distance; return {true, false};
    case kDirCodeRight: x += distance; return {true, false};
    case kDirCodeUp: y -= distance; return {false, true};
    case kDirCodeDown: y += distance; return {false, true};
    case kDirCodeUpLeft: x -= diagonal; y -= diagonal; return {true, true};
    case kDirCodeDownLeft: x -= diagonal; y += diagonal; return {true, true};
    case kDirCodeUpRight: x += diagonal; y -= diagonal; return {true, true};
    case kDirCodeDownRight: x += diagonal; y += diagonal; return {true, true};
    default: return {};
  }
}

void FollowMoves(cGameObj& object) {
  object.OnMoveX();
  object.OnMoveY();
}

double WarpDistance(const cGameObj& object, const cEdMove& move) {
  return (move.distancePerClone * object.m_nClone + move.distance) * 16.0;
}

void WarpByDirection(cGameObj& object, const cEdMove& move) {
  const int32_t code = object.ResolveDirection(move.direction, 0, 1, VerticalAllowed(object));
  const Moved moved = ShiftAlong(object, code, WarpDistance(object, move));
  if (moved.x) object.OnMoveX();
  if (moved.y) object.OnMoveY();
}

// Onto the target's box, then on along the direction as seen from the
// target (its facing turns front and back). False for an empty slot.
bool WarpFromTarget(cGameObj& object, const cEdMove& move) {
  const cGameObj* target = object.m_Targets[move.destMode - 1];
  if (target == nullptr) return false;
  const int32_t code = target->ResolveDirection(move.direction, 0, 1, VerticalAllowed(*target));
  object.m_Box.x1 = target->m_Box.x1 - target->m_nPicOfsX + target->m_nWidth / 2 + object.m_nPicOfsX - object.m_nWidth / 2;
  object.m_Box.y1 =
      target->m_Box.y1 - target->m_nPicOfsY + target->m_nHeight / 2 + object.m_nPicOfsY - object.m_nHeight / 2;
  ShiftAlong(object, code, WarpDistance(object, move));
  FollowMoves(object);
  return true;
}

void WarpToPoint(cGameObj& object, const cEdMove& move) {
  int32_t offsetX = move.targetXBlocks * 32 + move.targetXDots;
  int32_t offsetY = move.targetYBlocks * 32 + move.targetYDots;
  if (object.m_nFacing == 1) {
    if (move.mirrorX != 0) offsetX = -offsetX;
    if (move.mirrorY != 0) offsetY = -offsetY;
  }
  double& x = object.m_Box.x1;
  double& y = object.m_Box.y1;
  switch (move.pointMode) {
    case kPointRelative:
      x += offsetX;
      y += offsetY;
      break;
    case kPointAbsolute:
      object.SetBlockX(move.targetXBlocks);
      object.SetBlockY(move.targetYBlocks);
      x += move.targetXDots;
      y += move.targetYDots;
      break;
    case kPointScreen:
      // The picture's top-left lands on the view point.
      x = object.m_nPicOfsX + PlayScene->m_ScrollX.m_dPos + offsetX;
      y = object.m_nPicOfsY + PlayScene->m_ScrollY.m_dPos + offsetY;
      break;
    default: break;
  }
  FollowMoves(object);
}

// ---- Target

enum : int32_t {
  kParamSlot = 0,
  kParamMode = 1,
  kParamGroup = 2,
  kParamEveryGroup = 3,
  kParamRange = 4,
  kParamNotSelf = 5,
  kParamNotInvincible1 = 6,
  kParamNotInvincible2 = 7,
  kParamNotBlockChara = 8,
  kParamByCharaId = 9,
  kParamCharaId = 10,
  kParamByVar = 11,
  kParamVarIndex = 12,
  kParamVarValue = 13,
  kParamVarOp = 14,
  kParamOnMiss = 15,
};

enum : int32_t {
  kFindHero = 0,
  kFindSelf = 1,
  kFindNearest = 2,
  kFindById = 3,
  kFindParent = 4,
  kFindNewestChild = 5,
  kFindChild = 6,
  kFindTarget1 = 7,  // 7..10: the object's own target 1..4
  kFindTarget4 = 10,
};

enum : int32_t { kMissClears = 0, kMissKeeps = 1 };

cCharaFilter FilterOf(const cGameObj& object, const cFlowCmd& command) {
  const auto on = [&](int32_t index) { return CmdParam(command, index) != 0; };
  cCharaFilter filter;
  filter.byCharaId = on(kParamByCharaId);
  filter.charaId = static_cast<int8_t>(CmdParam(command, kParamCharaId));
  filter.excludeId = on(kParamNotSelf);
  filter.excludedId = object.m_nId;
  filter.skipInvincible1 = on(kParamNotInvincible1);
  filter.skipInvincible2 = on(kParamNotInvincible2);
  filter.skipBlockChara = on(kParamNotBlockChara);
  filter.byVar = on(kParamByVar);
  filter.varIndex = static_cast<int16_t>(CmdParam(command, kParamVarIndex));
  filter.varValue = CmdParam(command, kParamVarValue);
  filter.varOp = CmdParam(command, kParamVarOp);
  return filter;
}

// The nearest character from the object over one group or, with the
// every-group switch, over the winners of all groups (ties to the lower
// group).
cGameObj* FindNearest(const cGameObj& object, const cFlowCmd& command, const cCharaFilter& filter) {
  const int32_t x = ScreenCentreX(object);
  const int32_t y = ScreenCentreY(object);
  const int32_t range = CmdParam(command, kParamRange);
  cCheckedVector<cCheckedList<cGameObj*>>& groups = PlayScene->m_GroupList;
  if (CmdParam(command, kParamEveryGroup) == 0)
    return FindNearestChara(x, y, groups[CmdParam(command, kParamGroup)], range, filter);
  cGameObj* best = nullptr;
  int64_t bestDistance = 0;
  for (int32_t group = 0; group < kGroups; ++group) {
    if (groups[group].empty()) continue;
    cGameObj* winner = FindNearestChara(x, y, groups[group], range, filter);
    if (winner == nullptr) continue;
    const int64_t distance = std::llabs(int64_t{ScreenCentreX(*winner)} - x) + std::llabs(int64_t{ScreenCentreY(*winner)} - y);
    if (best == nullptr || distance < bestDistance) {
      best = winner;
      bestDistance = distance;
    }
  }
  return best;
}

// The first character of one group or, with the every-group switch, of
// the first group that has one.
cGameObj* FindFirst(const cFlowCmd& command, const cCharaFilter& filter) {
  cCheckedVector<cCheckedList<cGameObj*>>& groups = PlayScene->m_GroupList;
  if (CmdParam(command, kParamEveryGroup) == 0) return FindCharaInList(groups[CmdParam(command, kParamGroup)], filter);
  for (int32_t group = 0; group < kGroups; ++group)
    if (cGameObj* found = FindCharaInList(groups[group], filter); found != nullptr) return found;
  return nullptr;
}

cGameObj* NewestChild(const cGameObj& object) {
  for (auto it = object.m_Relations.rbegin(); it != object.m_Relations.rend(); ++it)
    if (it->kind == kChildLink) return static_cast<cGameObj*>(it->object);
  return nullptr;
}

cGameObj* FindTarget(cGameObj& object, const cFlowCmd& command) {
  const int32_t mode = CmdParam(command, kParamMode);
  switch (mode) {
    case kFindHero: return Player.empty() ? nullptr : &Player[0];
    case kFindSelf: return &object;
    case kFindNearest: return FindNearest(object, command, FilterOf(object, command));
    case kFindById: return FindFirst(command, FilterOf(object, command));
    case kFindParent: return object.m_pParent;
    case kFindNewestChild: return NewestChild(object);
    case kFindChild: return FindCharaInRelations(object, kChildLink, FilterOf(object, command));
    default: break;
  }
  if (mode >= kFindTarget1 && mode <= kFindTarget4) return object.m_Targets[mode - kFindTarget1];
  return nullptr;
}

// ---- Kills and shot removal

// A character is removed by the world; a hero is defeated. Another
// object's end is looked for by the play frame.
void Kill(cGameObj& victim, const cGameObj& object) {
  if (victim.m_nKind == kKindHero)
    victim.m_nHP = 0;
  else
    victim.m_bRemove = 1;
  if (&victim != &object) PlayScene->m_bCheckDefeat = 1;
}

// Takes the shots out of the shot list at once, or, while the collision
// pass walks the list, marks them for it to take out.
void RemoveShots(std::vector<cShot*>& doomed) {
  if (doomed.empty()) return;
  cPlayField& field = *PlayScene;
  if (field.m_bInCollision != 0) {
    for (cShot* shot : doomed) shot->m_bFinished = 1;
    field.m_bShotsFinished = 1;
    return;
  }
  std::ranges::sort(doomed);
  for (ShotList::Node node = field.m_ShotList.begin(); node != field.m_ShotList.end();)
    node = std::ranges::binary_search(doomed, &*node) ? ShotList::Erase(field, node) : std::next(node);
}

void RemoveOwnShots(cGameObj& object) {
  std::vector<cShot*> doomed;
  for (const cRelation& relation : object.m_ShotRelations) {
    auto* shot = static_cast<cShot*>(relation.object);
    if (relation.kind == kChildLink && shot->m_bFinished == 0) doomed.push_back(shot);
  }
  RemoveShots(doomed);
}

constexpr int32_t kMaxFamilyDepth = 1000;

// The children of `parent` and their children, each after its own
// children; with `withShots` each child's own shots first. A family that
// links back into itself is walked once.
void KillChildren(cGameObj& parent, const cGameObj& object, int32_t depth, bool withShots,
                  std::vector<const cGameObj*>& walked) {
  if (depth > kMaxFamilyDepth) return;
  walked.push_back(&parent);
  for (const cRelation& relation : parent.m_Relations) {
    auto* child = static_cast<cGameObj*>(relation.object);
    if (relation.kind != kChildLink || child->m_bActive == 0) continue;
    if (std::ranges::find(walked, child) != walked.end()) continue;
    if (withShots) RemoveOwnShots(*child);
    KillChildren(*child, object, depth + 1, withShots, walked);
    Kill(*child, object);
  }
}

void KillFamily(cGameObj& object, bool withShots) {
  std::vector<const cGameObj*> walked;
  KillChildren(object, object, 0, withShots, walked);
}

}  // namespace

void ExecWarp(cGameObj& object, const cFlowCmd& command) {
  if (command.move == nullptr) return;
  const cEdMove& move = *command.move;
  ClearDrawLatches(object);
  const double savedX = object.m_Box.x1;
  const double savedY = object.m_Box.y1;
  const cScreenRect savedRect = object.m_rcScreen;
  if (move.destMode == kWarpByDirection) {
    WarpByDirection(object, move);
  } else if (move.destMode >= kWarpFromTarget1 && move.destMode <= kWarpFromTarget4) {
    if (!WarpFromTarget(object, move)) return;
  } else if (move.destMode == kWarpToPoint) {
    WarpToPoint(object, move);
  }
  object.UpdateScreenRect();
  if (!object.IsInsideStage(0) || PlayScene->TouchesSolid(object) != 0) {
    // Out of the stage or into a wall: back exactly where it was.
    object.m_Box.x1 = savedX;
    object.m_Box.y1 = savedY;
    object.m_rcScreen = savedRect;
    object.OnMoveY();
    object.OnMoveX();
    object.UpdateScreenRect();
  } else if (object.m_bFlying == 0) {
    object.m_dVY = 0;
  }
  if (move.destMode == kWarpToPoint && move.pointMode == kPointScreen) {
    // The drawing holds the object at the view point it was put on.
    object.m_bHoldScreenX = object.m_bHoldScreenY = 1;
    object.m_nHeldScreenX = object.m_rcScreen.left;
    object.m_nHeldScreenY = object.m_rcScreen.top;
  }
}

void ExecSetTarget(cGameObj& object, const cFlowCmd& command) {
  const int32_t slot = CmdParam(command, kParamSlot);
  if (slot < 0 || slot >= kTargetSlots) {
    ReportPrintf("ターゲット%d はありません：ターゲットを設定しません", slot + 1);
    return;
  }
  cGameObj* found = FindTarget(object, command);
  switch (CmdParam(command, kParamOnMiss)) {
    case kMissClears: object.SetTarget(slot, found, 1); break;
    case kMissKeeps: object.SetTarget(slot, found, 0); break;
    default: break;
  }
}

void ExecStatusOp2(cGameObj& object, const cFlowCmd& command) {
  enum : int32_t { kKill = 0, kTransparent, kFacingFixed, kFlying, kInvincible, kGiant, kScrollSync };
  const int32_t subjectNo = CmdParam(command, 0);
  const int32_t which = CmdParam(command, 1);
  const int32_t value = CmdParam(command, 2);
  if (subjectNo == kSubjectSystem) {
    // Switches 0 and 1 of the system: the auto-scroll of x and of y.
    if (which == 0) {
      Stage.ScrollModeX = value;
      PlayScene->m_ScrollX.SetAutoScroll(value, Stage.AutoScrollSpeedX);
    } else if (which == 1) {
      Stage.ScrollModeY = value;
      PlayScene->m_ScrollY.SetAutoScroll(value, Stage.AutoScrollSpeedY);
    }
    return;
  }
  cGameObj* subject = &object;
  if (subjectNo >= 1 && subjectNo <= kTargetSlots) subject = object.m_Targets[subjectNo - 1];
  if (subject == nullptr) return;
  cCharaDef& def = subject->m_Def;
  const auto flag = static_cast<int8_t>(value);
  const bool isHero = subject->m_nKind == kKindHero;
  switch (which) {
    case kKill: Kill(*subject, object); break;
    case kTransparent: def.transparent = flag; break;
    case kFacingFixed: def.facingFixed = flag; break;
    case kFlying:
      if (isHero && !Player.empty()) Player[0].ChangeFlyMode(value, 1);
      break;
    case kInvincible: def.invincible = flag; break;
    case kGiant: {
      // Sizes are multiples of the base size: a factor below 1 is 1.
      const int8_t factor = flag > 0 ? flag : int8_t{1};
      subject->SetGiant(factor, def.giantFactor);
      def.giantFactor = factor;
      if (isHero && !Player.empty()) Player[0].RebuildAreas();
      break;
    }
    case kScrollSync:
      def.autoScrollSync = flag;
      subject->m_bScrollSync = value & 0xff;
      break;
    default: break;
  }
}

void ExecVanish(cGameObj& object, const cFlowCmd& command) {
  enum : int32_t { kGroupCharas = 0, kGroupShots, kChildren, kChildShots, kFamilyAndShots, kFamilyAndTheirShots };
  const int32_t group = CmdParam(command, 1);
  const bool offScreenToo = CmdParam(command, 2) != 0;
  switch (CmdParam(command, 0)) {
    case kGroupCharas:
      for (cGameObj* member : PlayScene->m_GroupList[group])
        if (member->m_bActive != 0 && (offScreenToo || member->m_bOnScreen != 0)) Kill(*member, object);
      break;
    case kGroupShots: {
      std::vector<cShot*> doomed;
      for (cShot* shot : PlayScene->m_GroupShotList[group])
        if (shot->m_bFinished == 0 && (offScreenToo || shot->IsOnScreen())) doomed.push_back(shot);
      RemoveShots(doomed);
      break;
    }
    case kChildren: KillFamily(object, false); break;
    case kChildShots: RemoveOwnShots(object); break;
    case kFamilyAndShots:
      RemoveOwnShots(object);
      KillFamily(object, true);
      break;
    case kFamilyAndTheirShots: KillFamily(object, true); break;
    default: break;
  }
}
