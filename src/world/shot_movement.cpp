// The movement kinds of shots: once per sub-step, before the velocities
// are summed, they turn the shot's own velocity. The aiming kinds aim once
// when the shot has flown a given distance; the homing kinds steer toward
// their target from one distance to another; the wave swings the shot
// across its course; the fall lets gravity take it.

#include <cmath>

#include "data/stage.h"
#include "support/angles.h"
#include "support/double_to_int.h"
#include "world/aim.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/play_field.h"
#include "world/shot.h"
#include "world/shot_local.h"
#include "world/target_search.h"
#include "world/units.h"

namespace {

constexpr double kFullTurn = 6.283185307179586;

// The wave's phase goes up by one per sub-step and wraps after a full turn.
void AdvanceWavePhase(double& phase, double subSteps) {
  phase += 1;
  if (phase >= subSteps * 360) phase -= subSteps * 360;
}

// A velocity component moved by `delta`, or 0 where it would change sign.
double AddKeepingSign(double value, double delta) {
  const double moved = value + delta;
  return (value < 0 && moved > 0) || (value > 0 && moved < 0) ? 0 : moved;
}

}  // namespace

void cShot::RunMovement() {
  switch (m_Params.movement) {
    case kShotAimHero: ShotMoveAimHero(); break;
    case kShotAimNearest: ShotMoveAimNearest(); break;
    case kShotAimTarget: ShotMoveAimTarget(); break;
    case kShotHomeHero: ShotMoveHomeHero(); break;
    case kShotHomeNearest:
    case kShotHomeNearestAny: ShotMoveHomeNearest(); break;
    case kShotHomeTarget: ShotMoveHomeTarget(); break;
    case kShotWave: ShotMoveWave(); break;
    case kShotFall: ShotMoveFall(); break;
    default: break;  // straight on
  }
}

void cShot::ShotMoveAimHero() { AimOnce(Aim::kHero, 0); }
void cShot::ShotMoveAimNearest() { AimOnce(Aim::kNearest, m_Params.movementParams[1]); }
void cShot::ShotMoveAimTarget() { AimOnce(Aim::kLink, 0); }
void cShot::ShotMoveHomeHero() { Home(Aim::kHero, 0); }
void cShot::ShotMoveHomeNearest() { Home(Aim::kNearest, m_Params.movementParams[2]); }
void cShot::ShotMoveHomeTarget() { Home(Aim::kLink, 0); }

int32_t cShot::DistanceSteps(int16_t halfBlocks) const {
  if (halfBlocks == 0 || m_dMoveSpeed == 0) return 0;
  return DoubleToInt(halfBlocks * 16 / m_dMoveSpeed);
}

void cShot::SetUpMovement(bool homing) {
  m_dMoveSpeed = (m_Params.speed + m_Params.speedPerVolley * m_nClone) * 0.1 / Stage.SubStepsPerFrameF;
  m_nMoveStart = DistanceSteps(m_Params.movementParams[0]);
  if (homing) m_nMoveEnd = DistanceSteps(m_Params.movementParams[1]);
}

cGameObj* cShot::FindAimTarget(Aim aim, int16_t group) {
  switch (aim) {
    case Aim::kHero: return Player.empty() ? nullptr : &Player[0];
    case Aim::kNearest: {
      // A group outside the group lists has no character to find.
      if (group < 0 || group >= kGroups || static_cast<size_t>(group) >= PlayScene->m_GroupList.size())
        return nullptr;
      if (const cNearestCharaIndex* index = cHomingTargets::Of(group))
        return index->Find(ScreenCentreX(*this), ScreenCentreY(*this));
      return FindTargetFromCentre(PlayScene->m_GroupList[group]);
    }
    case Aim::kLink: return m_pTarget != nullptr && m_pTarget->m_bDefeated == 0 ? m_pTarget : nullptr;
  }
  return nullptr;
}

void cShot::AimAt(const cGameObj& object, double& vx, double& vy) {
  int32_t side = 0;
  AimVelocity(vx, vy, side, this, ScreenCentreX(*this), ScreenCentreY(*this), ScreenCentreX(object),
              ScreenCentreY(object), m_dMoveSpeed, m_bScrollSync, 0, 0);
}

void cShot::AimOnce(Aim aim, int16_t group) {
  if (m_nStepCount == 0) SetUpMovement(false);
  if (m_bMoveDone == 0 && m_nStepCount == m_nMoveStart) {
    UpdateScreenRect();
    if (cGameObj* target = FindAimTarget(aim, group)) {
      AimAt(*target, m_dOwnVX, m_dOwnVY);
      if (m_bAccelerating != 0) SetAccel(m_dAccelX, m_dAccelY, m_dOwnVX, m_dOwnVY);
    }
    m_bMoveDone = 1;
  }
  ++m_nStepCount;
}

void cShot::Home(Aim aim, int16_t group) {
  if (m_nStepCount == 0) SetUpMovement(true);
  if (m_bMoveDone == 0) {
    if (m_nStepCount >= m_nMoveEnd) {
      m_bMoveDone = 1;
    } else if (m_nStepCount >= m_nMoveStart) {
      UpdateScreenRect();
      if (cGameObj* target = FindAimTarget(aim, group)) SteerTo(*target);
    }
  }
  ++m_nStepCount;
}

void cShot::SteerTo(cGameObj& object) {
  double aimX = 0;
  double aimY = 0;
  AimAt(object, aimX, aimY);
  // Without acceleration the shot turns at once; with it, it takes the aim
  // once and then curves at the rate of its acceleration.
  if (m_bAccelerating == 0 || m_nStepCount == m_nMoveStart) {
    m_dOwnVX = aimX;
    m_dOwnVY = aimY;
  }
  if (m_bAccelerating != 0) SetAccel(m_dAccelX, m_dAccelY, aimX, aimY);
}

void cShot::ShotMoveWave() {
  const double subSteps = Stage.SubStepsPerFrameF;
  const int32_t speed = m_Params.movementParams[1];
  if (m_nStepCount == 0) {
    // The amplitude, in half-blocks in the command, in pixels from now on.
    m_Params.movementParams[0] = static_cast<int16_t>(m_Params.movementParams[0] * 16);
  }
  const double amplitude = m_Params.movementParams[0];
  if (m_nStepCount == 0) {
    m_nStepCount = 1;
    // A wave of speed 0 never swings: the shot keeps its course.
    if (speed == 0) return;
    const int32_t startAngle = m_Params.movementParams[2] + (m_nFacing == 1 ? 0 : 180);
    m_dWavePhase = subSteps * (static_cast<double>(startAngle) / speed);
    const double k = speed * kRadiansPerDegree;
    const double offset = amplitude * k * std::cos(k * m_dWavePhase / subSteps) / subSteps;
    AdvanceWavePhase(m_dWavePhase, subSteps);
    double course = std::atan2(m_dOwnVY, m_dOwnVX);
    if (course < 0) course += kFullTurn;
    const double across = (course * kDegreesPerRadian - 90) * kRadiansPerDegree;
    m_dWaveSin = std::sin(across);
    m_dWaveCos = std::cos(across);
    m_dOwnVX += offset * m_dWaveCos;
    m_dOwnVY += offset * m_dWaveSin;
  } else {
    if (speed == 0) return;
    const double k = speed * kRadiansPerDegree;
    const double delta = -(k * std::sin(k * m_dWavePhase / subSteps) * (k / subSteps) * amplitude) / subSteps;
    AdvanceWavePhase(m_dWavePhase, subSteps);
    m_dOwnVX = AddKeepingSign(m_dOwnVX, delta * m_dWaveCos);
    m_dOwnVY = AddKeepingSign(m_dOwnVY, delta * m_dWaveSin);
  }
  if (m_bAccelerating != 0) SetAccel(m_dAccelX, m_dAccelY, m_dOwnVX, m_dOwnVY);
}

void cShot::ShotMoveFall() {
  if (m_nStepCount == 0) SetUpMovement(false);
  if (m_bMoveDone == 0 && m_nStepCount >= m_nMoveStart) {
    m_dVY = m_dOwnVY;
    m_bFlying = 0;
    m_bMoveDone = 1;
  }
  ++m_nStepCount;
}
