#include "world/aim.h"

#include <cmath>

// Stand-in until the movement of objects is built: the plain velocity
// toward the target, without the scroll corrections and without fleeing
// for a negative speed.
int32_t AimVelocity(double& vx, double& vy, int32_t& side, const cObject* /*mover*/, double x, double y, double tx,
                    double ty, double speed, int32_t /*relative*/, int32_t /*straight*/, int32_t arrival) {
  const double dx = tx - x;
  const double dy = ty - y;
  double distance = std::sqrt(dx * dx + dy * dy);
  if (distance == 0) distance = 1;
  vx = speed * dx / distance;
  vy = speed * dy / distance;
  side = vx > 0 ? 2 : vx < 0 ? 1 : 0;
  return arrival != 0 && std::fabs(dx) <= std::fabs(speed) && std::fabs(dy) <= std::fabs(speed) ? 1 : 0;
}
