// Knock-back: an impact of up to 20 points pushes a character along the
// direction of the blow. Each point carries it 16 pixels: the knock-back
// speed starts at the speed that, falling by 1 / N per sub-step, travels
// that far, and the character's moves apply it until it has decayed.

#include <algorithm>
#include <cmath>

#include "data/stage.h"
#include "world/game_obj.h"
#include "world/shot.h"

namespace {

constexpr int32_t kMaxImpact = 20;
// Below this size a speed counts as without a sign.
constexpr double kSignTolerance = 1e-08;

int32_t SignOf(double value) {
  if (value > kSignTolerance) return 1;
  if (value < -kSignTolerance) return -1;
  return 0;
}

// `value` and `knock` point in opposite directions.
bool Opposes(double value, double knock) { return SignOf(value) * SignOf(knock) < 0; }

// The starting speed of `points` impact points (signed).
double KnockSpeed(double points) {
  const double n = Stage.SubStepsPerFrameF;
  const double speed = (std::sqrt(n * std::abs(points) * 128 + 1) - 1) / (2 * n);
  return points < 0 ? -speed : speed;
}

// One sub-step of decay toward 0, stopping there.
void Decay(double& knock) {
  const double step = 1 / Stage.SubStepsPerFrameF;
  if (knock > 0)
    knock = std::max(knock - step, 0.0);
  else if (knock < 0)
    knock = std::min(knock + step, 0.0);
}

}  // namespace

void cObject::ImpactToSpeed(int32_t impact, double dx, double dy, double& speedX, double& speedY) {
  const double sum = std::abs(dx) + std::abs(dy);
  if (sum == 0) {
    speedX = speedY = 0;
    return;
  }
  speedX = KnockSpeed(impact * dx / sum);
  speedY = KnockSpeed(impact * dy / sum);
}

// The target's resistance takes points off the impact toward 0.
void cGameObj::ApplyImpact(int32_t impact, double dx, double dy) {
  if (impact == 0) return;
  const int32_t resistance = m_Def.impactResist;
  if (impact < 0)
    impact = std::clamp(impact + resistance, -kMaxImpact, 0);
  else
    impact = std::clamp(impact - resistance, 0, kMaxImpact);
  ImpactToSpeed(impact, dx, dy, m_dKnockX, m_dKnockY);
  if (Opposes(m_dAccelX, m_dKnockX)) m_dAccelX = 0;
  if (Opposes(m_dAccelY, m_dKnockY)) m_dAccelY = 0;
  if (Opposes(m_dVY, m_dKnockY)) m_dVY = 0;
  m_bKnockedBack = 1;
}

// A walking attacker that is not falling fast pushes only sideways.
void cGameObj::ApplyBodyImpact(const cGameObj& attacker) {
  double dy = attacker.m_dVY;
  if (attacker.m_Def.flying == 0 && attacker.m_dVY < Stage.AirborneSteps * Stage.GravityPerStep) dy = 0;
  ApplyImpact(attacker.m_Def.bodyImpact, attacker.m_dVX, dy);
}

void cGameObj::ApplyAttackImpact(const cShot& shot) {
  if (shot.m_bProjectile != 0)
    ApplyImpact(shot.m_Params.impact, shot.m_dVX, shot.m_dVY);
  else
    ApplyImpact(shot.m_Params.impact, shot.FacingSign(), 0);
}

// A walker pushed down onto the ground loses the push; otherwise the
// push of the last sub-step in vy is replaced by this one's (a flyer's
// own moves set its vy afresh every sub-step).
void cGameObj::KnockbackYStep() {
  if (m_dKnockY != 0) {
    if (m_bFlying != 0)
      m_dVY += m_dKnockY;
    else if (m_dKnockY > 0 && IsOnGround())
      m_dKnockY = 0;
    else
      m_dVY = m_dVY - m_dPrevKnockY + m_dKnockY;
  }
  m_dPrevKnockY = m_dKnockY;
}

void cGameObj::DecayKnockbackX() { Decay(m_dKnockX); }

void cGameObj::DecayKnockbackY() { Decay(m_dKnockY); }
