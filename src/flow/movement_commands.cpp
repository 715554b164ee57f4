// The movement commands (kinds 2 to 8), each called once per sub-step
// while its entry runs, and the integrator they share. Every command works
// out a velocity in its entry (pixels per sub-step) and hands it to
// cGameObj::ApplyMoveVelocity, which adds it to the object's move for this
// sub-step or feeds it into the object's inertia, turns the object and
// starts its moving animation. The set-ups (direction, angle, point,
// turn-back, approach, avoid) are the object's own.
#include <cmath>

#include "data/anime_records.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "flow/executors.h"
#include "support/double_to_int.h"
#include "world/game_obj.h"
#include "world/units.h"

namespace {

// Direction types of the facing rule.
constexpr int32_t kDirTypeLeft = 1;
constexpr int32_t kDirTypeRight = 2;

// Move types of "直線移動".
constexpr int8_t kMoveByDirection = 0;
constexpr int8_t kMoveToPoint = 1;

// The charge's turn: degrees from atan2 and radians from degrees, as the
// original worked them out (not quite pi / 180).
constexpr double kChargeDegrees = 57.29577951308239;
constexpr double kChargeRadians = 0.017453292519943278;

// Feeds one axis of the inertia: against its direction by the brake
// factor, with it at full rate (and its decay paused for the sub-step);
// never beyond the limit either way.
void Accelerate(double& inertia, int32_t& decays, double velocity, double brake, double limit) {
  double change = SpeedPerStep(velocity);
  if ((inertia < 0 && velocity > 0) || (inertia > 0 && velocity < 0)) {
    change *= brake;
  } else {
    decays = 0;
  }
  inertia += change;
  if (inertia < -limit)
    inertia = -limit;
  else if (inertia > limit)
    inertia = limit;
}

// The object in target slot `slot` (0..3); none for a slot outside them.
cGameObj* SlotTarget(const cGameObj& object, int32_t slot) {
  if (slot < 0 || slot >= kTargetSlots) return nullptr;
  return object.m_Targets[slot];
}

// Every movement step first lets go of the drawing's held position. The
// command's movement part; none for a command without one.
const cEdMove* BeginStep(cGameObj& object, const cFlowCmdRun& entry) {
  ClearDrawLatches(object);
  return entry.m_pCmd->move.get();
}

// The entry's velocity handed to the integrator.
void ApplyEntry(cGameObj& object, cFlowCmdRun& entry, const cEdMove& move, int32_t force) {
  object.ApplyMoveVelocity(entry.m_dVelX, entry.m_dVelY, entry.m_nDirType, entry, move, force);
}

bool IsGone(const cGameObj* target) { return target == nullptr || target->m_bDefeated != 0; }

double BoxCentreX(const cGameObj& object) { return object.m_Box.x1 + object.m_nWidth / 2; }

// Turns the charge's velocity by the command's angle.
void TurnCharge(cGameObj& object, cFlowCmdRun& entry) {
  const double speed = entry.m_dSpeed;
  double& vx = entry.m_dVelX;
  double& vy = entry.m_dVelY;
  const auto angle = static_cast<int16_t>(entry.m_nAngle);
  if (SystemData.Compat728 == 0) {
    const auto t = static_cast<int16_t>(DoubleToInt(std::atan2(vy, vx) * kChargeDegrees + 180) + angle);
    vx = -speed * std::cos(t * kChargeRadians);
    if (object.m_bFlying != 0) vy = -speed * std::sin(t * kChargeRadians);
  } else {
    const auto t = static_cast<int16_t>(DoubleToInt(std::atan2(vx, vy) * kChargeDegrees + 90) + angle);
    vx = speed * std::cos(t * kChargeRadians);
    if (object.m_bFlying != 0) vy = -speed * std::sin(t * kChargeRadians);
  }
}

// The first call of a charge: its velocity toward the target; false when
// there is none to charge at.
bool AimCharge(cGameObj& object, cFlowCmdRun& entry, const cEdMove& move) {
  object.GetCommandAngle(entry);
  object.GetCommandOffset(entry);
  const cGameObj* target = SlotTarget(object, move.targetSlot);
  if (target == nullptr) {
    entry.m_dVelX = entry.m_dVelY = 0;
    return false;
  }
  if (target->m_bDefeated != 0) return false;
  if (object.m_bFlying != 0) {
    double x = 0;
    double y = 0;
    target->GetMoveTargetPoint(x, y, entry);
    object.ApproachTarget(entry, move, target, x, y);
  } else if (move.lockX != 0) {
    entry.m_dVelX = 0;
    entry.m_nDirType = 0;
  } else {
    cGameObj::ApproachAxis(entry.m_dVelX, entry.m_dVelY, entry.m_nDirType, target, BoxCentreX(object),
                           BoxCentreX(*target) + entry.m_nOfsX, entry.m_dSpeed, object.m_bScrollSync, 0);
  }
  if (entry.m_nAngle != 0) TurnCharge(object, entry);
  return true;
}

// The point the homing move heads for now: a flyer the target's point, a
// walker the x of the target's picture.
cAimPoint HomingPoint(const cGameObj& object, const cGameObj& target, const cFlowCmdRun& entry) {
  cAimPoint point{0, 0};
  if (object.m_bFlying != 0)
    target.GetMoveTargetPoint(point.x, point.y, entry);
  else
    point.x = target.m_rcScreen.left + target.m_nWidth / 2 + entry.m_nOfsX;
  return point;
}

void AimHoming(cGameObj& object, cFlowCmdRun& entry, const cEdMove& move, const cGameObj& target,
               const cAimPoint& point) {
  if (object.m_bFlying != 0)
    object.ApproachTarget(entry, move, &target, point.x, point.y);
  else
    object.ApproachTargetX(entry, &target, point.x, object.m_bScrollSync, move.stopAtTarget);
}

}  // namespace

void cGameObj::ApplyMoveVelocity(double vx, double vy, int32_t dirType, cFlowCmdRun& entry, const cEdMove& move,
                                 int32_t force) {
  if ((m_Def.facingFixed == 0 || force != 0) && move.keepFacing == 0) {
    if (dirType == kDirTypeLeft) m_nFacing = 0;
    if (dirType == kDirTypeRight) m_nFacing = 1;
  }
  if (move.accelOn != 0) {
    Accelerate(m_dAccelX, m_bDecelX, vx, move.brakeFactor, entry.m_dSpeedLimit);
    Accelerate(m_dAccelY, m_bDecelY, vy, move.brakeFactor, entry.m_dSpeedLimit);
  } else {
    m_dVX += vx;
    m_dVY += vy;
  }
  if (move.ownAnime != 0) return;
  m_bMoving = 1;
  m_Anime.Change(m_bFlying != 0 ? kAnimeFlyMove : kAnimeWalk, 1);
}

int32_t ExecStraightMove(cGameObj& object, cFlowCmdRun& entry) {
  const cEdMove* move = BeginStep(object, entry);
  if (move == nullptr) return 0;
  double& vx = entry.m_dVelX;
  double& vy = entry.m_dVelY;
  if (entry.m_bMoveReady == 0) {
    entry.m_bMoveReady = 1;
    object.GetCommandAngle(entry);
    if (move->destMode == kMoveByDirection) {
      if (entry.m_nAngle == 0)
        object.SetupDirMove(vx, vy, entry.m_nDirType, entry.m_dSpeed, entry.m_cDir);
      else
        object.SetupAngleMove(vx, vy, entry.m_nDirType, entry.m_dSpeed, entry.m_cDir, entry.m_nAngle);
    } else if (move->destMode == kMoveToPoint) {
      object.GetCommandOffset(entry);
      object.SetupPointMove(vx, vy, entry.m_nDirType, entry.m_dSpeed, entry.m_nOfsX, entry.m_nOfsY, *move,
                            entry.m_nRemain);
    }
    if (object.m_bFlying == 0) vy = 0;
  } else {
    if (object.m_bFlying == 0) vy = 0;
    // A fixed-facing character turned by "向き変更" turns its move with it.
    const bool reverses = SystemData.Compat783 != 0 || move->destMode == kMoveByDirection;
    if (move->followFacing != 0 && object.m_Def.facingFixed == 1 && object.m_nFacing != entry.m_nLastFacing &&
        reverses) {
      vx = -vx;
      vy = -vy;
    }
  }
  if (SystemData.Compat773 == 0) {
    if (move->lockX != 0) vx = 0;
    if (move->lockY != 0) vy = 0;
  }
  object.ApplyMoveVelocity(vx, vy, entry.m_nDirType, entry, *move, 0);
  entry.m_nLastFacing = object.m_nFacing;
  return 0;
}

int32_t ExecTurnBackMove(cGameObj& object, cFlowCmdRun& entry) {
  const cEdMove* move = BeginStep(object, entry);
  if (move == nullptr) return 0;
  if (object.m_bFlying != 0) return 0;
  if (object.m_dKnockX == 0 && object.m_dKnockY == 0) {
    object.SetupTurnBackMove(entry, *move);
  } else {
    // Knocked back: on along the facing, without turning.
    entry.m_dVelX = object.FacingSign() * entry.m_dSpeed;
    entry.m_dVelY = 0;
    entry.m_nDirType = 0;
  }
  // The turn at a wall or a ledge turns even a fixed-facing character.
  ApplyEntry(object, entry, *move, 1);
  return 0;
}

int32_t ExecCircleMove(cGameObj& object, cFlowCmdRun& entry) {
  const cEdMove* move = BeginStep(object, entry);
  if (move == nullptr) return 0;
  const int32_t radius = entry.m_nSpan;
  if (radius == 0) return 0;
  if (entry.m_bMoveReady == 0) {
    entry.m_bMoveReady = 1;
    entry.m_dAngleX = entry.m_dAngleY = entry.m_nAngleFrom;
  }
  // 0 "右回り", 1 "左回り"; 2 and 3 by the facing.
  int32_t turn = entry.m_cDir;
  if (turn == 2) turn = object.m_nFacing == 1 ? 1 : 0;
  if (turn == 3) turn = object.m_nFacing == 0 ? 1 : 0;
  double& vx = entry.m_dVelX;
  double& vy = entry.m_dVelY;
  vx = vy = 0;
  const double speed = entry.m_dSpeed;
  const double step = Stage.SubStepsPerFrameF * speed;
  if (move->lockX == 0) vx -= cObject::WaveOffset(radius, 1, entry.m_dAngleX, step, 0) * speed;
  if (move->lockY == 0 && object.m_bFlying != 0)
    vy -= cObject::WaveOffset(radius, 1, entry.m_dAngleY, step, turn != 0 ? 90 : 270) * speed;
  object.ApplyMoveVelocity(vx, vy, 0, entry, *move, 0);
  return 0;
}

int32_t ExecChargeMove(cGameObj& object, cFlowCmdRun& entry) {
  const cEdMove* move = BeginStep(object, entry);
  if (move == nullptr) return 0;
  if (entry.m_bMoveReady == 0) {
    entry.m_bMoveReady = 1;
    if (!AimCharge(object, entry, *move)) return 0;
  } else if (object.m_bFlying == 0) {
    entry.m_dVelY = 0;
  }
  ApplyEntry(object, entry, *move, 0);
  return 0;
}

int32_t ExecHomingMove(cGameObj& object, cFlowCmdRun& entry) {
  const cEdMove* move = BeginStep(object, entry);
  if (move == nullptr) return 0;
  const cGameObj* target = SlotTarget(object, move->targetSlot);
  if (IsGone(target)) return 0;
  if (entry.m_bMoveReady == 0) {
    entry.m_bMoveReady = 1;
    object.GetCommandOffset(entry);
  }
  const bool flying = object.m_bFlying != 0;
  if (!flying) {
    if (move->lockX != 0) return 0;
    entry.m_dVelX = entry.m_dVelY = 0;
  }
  // With a lag of d steps the move re-aims every d steps, at the point the
  // target stood at d steps before.
  const int32_t lag = entry.m_nSpan;
  cCheckedList<cAimPoint>& queue = entry.m_AimQueue;
  if (lag <= 0) {
    AimHoming(object, entry, *move, *target, HomingPoint(object, *target, entry));
  } else if (entry.m_nMoveSteps == 0) {
    queue.clear();
    queue.push_back(HomingPoint(object, *target, entry));
    AimHoming(object, entry, *move, *target, queue.back());
  } else if (entry.m_nMoveSteps % lag == 0 && !queue.empty()) {
    AimHoming(object, entry, *move, *target, queue.front());
    queue.push_back(HomingPoint(object, *target, entry));
    queue.pop_front();
  }
  ApplyEntry(object, entry, *move, 0);
  ++entry.m_nMoveSteps;
  return 0;
}

int32_t ExecAvoidMove(cGameObj& object, cFlowCmdRun& entry) {
  const cEdMove* move = BeginStep(object, entry);
  if (move == nullptr) return 0;
  object.SetupAvoidMove(entry, *move);
  if (object.m_bFlying == 0) entry.m_dVelY = 0;
  ApplyEntry(object, entry, *move, 0);
  ++entry.m_nMoveSteps;
  return 0;
}

int32_t ExecDisableMove(cGameObj& object, cFlowCmdRun& /*entry*/) {
  object.m_dKnockX = object.m_dKnockY = 0;
  object.m_dAccelX = object.m_dAccelY = 0;
  object.m_dVX = object.m_dVY = 0;
  ClearDrawLatches(object);
  // Neither moving nor falling until the object's next flow pass.
  object.m_bGravityOff = 1;
  object.m_bMoveCancelled = 1;
  return 0;
}
