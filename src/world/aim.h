#pragma once
// Aiming: the velocity that takes a mover from a point toward a target
// point at a speed, for the movement commands and the aimed shots. Points
// are in pixels; velocities in pixels per sub-step.

#include <cstdint>

class cObject;

// Writes the velocity from (x, y) toward (tx, ty) at `speed` and the side
// code (2 moving right, 1 left, 0 neither); returns 1 when `arrival` is set
// and the target lies within one step on both axes.
//
// A negative speed without `straight` flees the target in one of the four
// diagonals (a target exactly level counts as above or left of the mover).
// While the screen scrolls by itself the velocity accounts for it: with
// Compat214 the scroll speed is added; otherwise, for a given mover, it is
// taken off unless the mover moves with the screen, and a mover that moves
// with the screen by its own rule (`relative` 0) gets a velocity whose
// course relative to the screen runs straight to the target: of the same
// speed when the target lies toward larger coordinates on the axis of the
// larger distance, of a somewhat different one the other way (the root is
// negated, not chosen again). When the speed cannot hold such a course the
// plain velocity stays; at a zero divisor the routine stops at once with 0
// and the side code unchanged.
int32_t AimVelocity(double& vx, double& vy, int32_t& side, const cObject* mover, double x, double y, double tx,
                    double ty, double speed, int32_t relative, int32_t straight, int32_t arrival);
