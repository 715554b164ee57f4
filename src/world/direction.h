#pragma once
// Direction codes of movement records, shot records and commands, 0 to 12:
// 0 front, 1 back, 2 left, 3 right, 4 front in y (down facing right, up
// facing left), 5 back in y, 6 up, 7 down, 8 up-left, 9 down-left, 10
// up-right, 11 down-right, 12 the direction of the player's input. Codes
// 0, 1, 4, 5 and 12 resolve against a facing (0 left, 1 right) to one of
// the others (cGameObj::ResolveDirection). Angles are degrees: 0 left, 90
// up, 180 right, 270 down.

#include <cstdint>

constexpr int32_t kDirCodeFront = 0;
constexpr int32_t kDirCodeBack = 1;
constexpr int32_t kDirCodeLeft = 2;
constexpr int32_t kDirCodeRight = 3;
constexpr int32_t kDirCodeFrontY = 4;
constexpr int32_t kDirCodeBackY = 5;
constexpr int32_t kDirCodeUp = 6;
constexpr int32_t kDirCodeDown = 7;
constexpr int32_t kDirCodeUpLeft = 8;
constexpr int32_t kDirCodeDownLeft = 9;
constexpr int32_t kDirCodeUpRight = 10;
constexpr int32_t kDirCodeDownRight = 11;
constexpr int32_t kDirCodeInput = 12;

// Codes 0, 1, 4 and 5 resolved for `facing`; every other code unchanged.
int32_t ResolveFacingDirection(int32_t code, int32_t facing);

// The code of an input-direction index (0 none, 1 left, 2 right, 3 up, 4
// down, 5 up-left, 6 down-left, 7 up-right, 8 down-right, 9 any): index 0,
// and one outside 0..9, gives the side faced; index 9 the side faced too,
// or 0 with `keepIndexNine`. While a replay plays back, its file's data
// version decides instead of `keepIndexNine`: up to 777 as if it were set,
// 778 and 779 as if it were not.
int32_t DirectionFromInputIndex(int32_t index, int32_t keepIndexNine, int32_t facing);

// The angle a resolved code points at (0 and 1 give 0); false for a code
// without one.
bool BaseAngleOf(int32_t code, int32_t& degrees);
