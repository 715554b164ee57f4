#pragma once
// Direction codes of the commands: 0 front, 1 back, 2 left, 3 right, 4
// front in y (down when facing right, up when facing left), 5 back in y,
// 6 up, 7 down, 8 up-left, 9 down-left, 10 up-right, 11 down-right, 12 the
// direction of the key that started the running flow. Codes 0, 1, 4, 5 and
// 12 resolve against a facing (0 left, 1 right) to one of the others.
// Angles are degrees: 0 left, 90 up, 180 right, 270 down.

#include <cstdint>

constexpr int32_t kDirFront = 0;
constexpr int32_t kDirBack = 1;
constexpr int32_t kDirLeft = 2;
constexpr int32_t kDirRight = 3;
constexpr int32_t kDirFrontY = 4;
constexpr int32_t kDirBackY = 5;
constexpr int32_t kDirUp = 6;
constexpr int32_t kDirDown = 7;
constexpr int32_t kDirUpLeft = 8;
constexpr int32_t kDirDownLeft = 9;
constexpr int32_t kDirUpRight = 10;
constexpr int32_t kDirDownRight = 11;
constexpr int32_t kDirInput = 12;

// The code of an input-direction index (0 none, 1 left, 2 right, 3 up, 4
// down, 5 up-left, 6 down-left, 7 up-right, 8 down-right, 9 any): index 0
// gives the side faced; index 9 the side faced too, or 0 with
// `keepIndexNine`. While a replay plays back, the replayed file's data
// version decides instead of `keepIndexNine`: up to 777 as if it were set,
// 778 and 779 as if it were not.
int32_t DirectionFromInputIndex(int32_t index, int32_t keepIndexNine, int32_t facing);

// A direction code resolved for `facing`; code 12 takes `inputIndex`. A
// mover that does not fly cannot go diagonally by input: 8 and 9 become 2,
// 10 and 11 become 3. Other codes come back unchanged.
int32_t ResolveDirection(int32_t code, int32_t facing, int32_t inputIndex, int32_t keepIndexNine, int32_t flying);

// The angle a resolved code points at (0 and 1 give 0); false for a code
// without one.
bool BaseAngleOf(int32_t code, int32_t& degrees);
