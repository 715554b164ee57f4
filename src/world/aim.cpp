// Aiming and approaching: velocities toward target points, corrected for
// a screen that scrolls by itself.

#include "world/aim.h"

#include <cmath>

#include "data/flow_cmd.h"
#include "data/move_params.h"
#include "data/system_data.h"
#include "support/double_to_int.h"
#include "world/game_obj.h"
#include "world/play_field.h"
#include "world/units.h"

namespace {

constexpr int32_t kSideNone = 0;
constexpr int32_t kSideLeft = 1;
constexpr int32_t kSideRight = 2;

int32_t SideOf(double vx) {
  if (vx > 0) return kSideRight;
  if (vx < 0) return kSideLeft;
  return kSideNone;
}

// The axis's own scroll speed while the screen scrolls by itself along
// it, else 0.
double ScrollSpeed(const cScrollAxis& axis) { return axis.AutoScrolls() ? axis.m_dAutoSpeed : 0; }

void AddScroll(double& vx, double& vy, double sign) {
  const cScrollAxis& axisX = PlayAxisX();
  const cScrollAxis& axisY = PlayAxisY();
  if (axisX.AutoScrolls()) vx += sign * axisX.m_dAutoSpeed;
  if (axisY.AutoScrolls()) vy += sign * axisY.m_dAutoSpeed;
}

bool IsSynced(const cObject* mover) { return mover->m_bScrollSync != 0; }

// The speed-`speed` velocity of a mover carried along by the screen's
// scroll (sMajor, sMinor) whose course relative to the screen runs along
// (dMajor, dMinor) from `from` to `to` on the major axis, the axis of the
// larger distance. False at a zero divisor, with the velocity as far as
// it got; a course the speed cannot hold leaves the velocity as it was.
bool SolveSynced(double& vMajor, double& vMinor, double dMajor, double dMinor, double sMajor, double sMinor,
                 double from, double to, double speed) {
  const double dMajor2 = dMajor * dMajor;
  const double dMinor2 = dMinor * dMinor;
  if (dMajor2 == 0) return false;
  const double a = dMinor2 / dMajor2 + 1;
  const double b = (2 * dMinor2 * sMajor - 2 * sMinor * dMajor * dMinor) / dMajor2;
  const double c = (sMinor * sMinor * dMajor2 + sMajor * sMajor * dMinor2 - 2 * sMajor * sMinor * dMajor * dMinor) /
                       dMajor2 -
                   speed * speed;
  const double discriminant = b * b - 4 * a * c;
  if (discriminant < 0) return true;
  if (a == 0) return false;
  vMajor = (b + std::sqrt(discriminant)) / (2 * a);
  if (dMajor < 0) vMajor = -vMajor;
  if (sMajor - vMajor == 0) return false;
  const double steps = (from - to) / (sMajor - vMajor);
  if (steps == 0) return false;
  vMinor = (steps * sMinor + dMinor) / steps;
  return true;
}

}  // namespace

int32_t AimVelocity(double& vx, double& vy, int32_t& side, const cObject* mover, double x, double y, double tx,
                    double ty, double speed, int32_t relative, int32_t straight, int32_t arrival) {
  vx = vy = 0;
  const bool compat214 = SystemData.Compat214 != 0;
  if (speed < 0 && straight == 0) {
    const double part = std::abs(speed) * DiagonalFactor;
    vx = tx <= x ? part : -part;
    vy = ty <= y ? part : -part;
    side = SideOf(vx);
    if (compat214)
      AddScroll(vx, vy, 1);
    else if (mover != nullptr && (relative == 0) == IsSynced(mover))
      AddScroll(vx, vy, -1);
    return 0;
  }
  const double dx = tx - x;
  const double dy = ty - y;
  double distance = std::sqrt(dx * dx + dy * dy);
  if (distance == 0) distance = 1;
  vx = speed * dx / distance;
  vy = speed * dy / distance;
  if (compat214) {
    AddScroll(vx, vy, 1);
  } else if (mover != nullptr && !IsSynced(mover)) {
    AddScroll(vx, vy, -1);
  } else if (mover != nullptr && relative == 0 && (PlayAxisX().AutoScrolls() || PlayAxisY().AutoScrolls())) {
    const double sx = ScrollSpeed(PlayAxisX());
    const double sy = ScrollSpeed(PlayAxisY());
    const double plainSpeed = std::sqrt(vx * vx + vy * vy);
    const bool solved = std::abs(dx) <= std::abs(dy) ? SolveSynced(vy, vx, dy, dx, sy, sx, y, ty, plainSpeed)
                                                     : SolveSynced(vx, vy, dx, dy, sx, sy, x, tx, plainSpeed);
    if (!solved) return 0;
  }
  side = SideOf(vx);
  return arrival != 0 && std::abs(dx) <= std::abs(speed) && std::abs(dy) <= std::abs(speed) ? 1 : 0;
}

int32_t cGameObj::ApproachAxis(double& vx, double& vy, int32_t& side, const cObject* mover, double position,
                               double target, double speed, int32_t relative, int32_t arrival) {
  side = target <= position ? kSideLeft : kSideRight;
  vx = target <= position ? -speed : speed;
  if (relative == 0 && mover != nullptr && IsSynced(mover) && SystemData.Compat214 != 0 && PlayAxisX().AutoScrolls())
    vx += PlayAxisX().m_dAutoSpeed;
  vy = 0;
  return arrival != 0 && std::abs(position - target) < std::abs(speed) ? 1 : 0;
}

int32_t cGameObj::ApproachAxisY(double& vx, double& vy, int32_t& side, const cObject* mover, double position,
                                double target, double speed, int32_t relative, int32_t arrival) {
  side = kSideNone;
  vy = target <= position ? -speed : speed;
  if (relative == 0 && mover != nullptr && IsSynced(mover) && SystemData.Compat214 != 0 && PlayAxisY().AutoScrolls())
    vy += PlayAxisY().m_dAutoSpeed;
  vx = 0;
  return arrival != 0 && std::abs(position - target) < std::abs(speed) ? 1 : 0;
}

namespace {

// The centre of the object's picture in the view.
double PictureCentreX(const cObject& object) { return object.m_rcScreen.left + (object.m_nPicWidth >> 1); }
double PictureCentreY(const cObject& object) { return object.m_rcScreen.top + (object.m_nPicHeight >> 1); }

const cEdMove* MoveOf(const cFlowCmdRun& entry) { return entry.m_pCmd != nullptr ? entry.m_pCmd->move.get() : nullptr; }

bool StopsAtTarget(const cFlowCmdRun& entry) {
  const cEdMove* move = MoveOf(entry);
  return move != nullptr && move->stopAtTarget != 0;
}

// On arrival a command that stops at its target refreshes the screen
// rectangle and ends its move there (`stop`, a centring Stop slot).
template <typename Stop>
int32_t EndAtTarget(cObject& object, const cFlowCmdRun& entry, int32_t arrived, Stop stop) {
  if (arrived != 0 && StopsAtTarget(entry)) {
    object.UpdateScreenRect();
    stop();
  }
  return arrived;
}

}  // namespace

int32_t cGameObj::ApproachTargetX(cFlowCmdRun& entry, const cObject* mover, double targetX, int32_t relative,
                                  int32_t arrival) {
  const int32_t arrived = ApproachAxis(entry.m_dVelX, entry.m_dVelY, entry.m_nDirType, mover, PictureCentreX(*this),
                                       targetX, entry.m_dSpeed, relative, arrival);
  return EndAtTarget(*this, entry, arrived, [&] { SetCenterXStop(DoubleToInt(targetX), entry); });
}

int32_t cGameObj::ApproachTargetY(cFlowCmdRun& entry, const cObject* mover, double targetY, int32_t relative,
                                  int32_t arrival) {
  const int32_t arrived = ApproachAxisY(entry.m_dVelX, entry.m_dVelY, entry.m_nDirType, mover, PictureCentreY(*this),
                                        targetY, entry.m_dSpeed, relative, arrival);
  return EndAtTarget(*this, entry, arrived, [&] { SetCenterYStop(DoubleToInt(targetY), entry); });
}

int32_t cGameObj::ApproachTargetXY(cFlowCmdRun& entry, const cObject* mover, double targetX, double targetY,
                                   int32_t relative, int32_t arrival) {
  const int32_t arrived = AimVelocity(entry.m_dVelX, entry.m_dVelY, entry.m_nDirType, mover, PictureCentreX(*this),
                                      PictureCentreY(*this), targetX, targetY, entry.m_dSpeed, relative, 0, arrival);
  return EndAtTarget(*this, entry, arrived,
                     [&] { SetCenterStop(DoubleToInt(targetX), DoubleToInt(targetY), entry); });
}

// A vertical lock leaves the offset out on y, and on x too unless the
// horizontal lock is also set.
void cGameObj::GetMoveTargetPoint(double& x, double& y, const cFlowCmdRun& entry) const {
  const cEdMove* move = MoveOf(entry);
  const bool lockX = move != nullptr && move->lockX != 0;
  const bool lockY = move != nullptr && move->lockY != 0;
  y = PictureCentreY(*this) + (lockY ? 0 : entry.m_nOfsY);
  x = PictureCentreX(*this) + (lockX && !lockY ? 0 : entry.m_nOfsX);
}
