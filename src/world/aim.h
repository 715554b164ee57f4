#pragma once
// Aiming: the velocity that takes a mover from a point toward a target
// point at a speed, for the movement commands and the aimed shots. Points
// are in pixels; velocities in pixels per sub-step.

#include <cstdint>

class cObject;

// Writes the velocity from (x, y) toward (tx, ty) at `speed` and the side
// code (2 moving right, 1 left, 0 neither); returns 1 when `arrival` is set
// and the target lies within one step on both axes. While the screen
// scrolls by itself the velocity accounts for it (see aim.cpp).
int32_t AimVelocity(double& vx, double& vy, int32_t& side, const cObject* mover, double x, double y, double tx,
                    double ty, double speed, int32_t relative, int32_t straight, int32_t arrival);
