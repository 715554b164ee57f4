#pragma once
// The status operation ("ステータスの操作", a character command and an item
// command alike): a status of a character, a system value or a variable is
// set to, or combined with, an operand (status_values.h) by one of seven
// operations, and kept in its range.
//
// An operation works in the width of the value it changes. On 32-bit values
// it is exact: a sum, product or quotient beyond the range ends at its
// bound. On 8- and 16-bit statuses the operand is first wrapped to that
// width and sums, differences and products wrap there too, as the stored
// field does; a product whose wrapped sign is wrong for its factors ends at
// the bound on the side of the true product. Division and remainder by 0
// leave the value as it is.

#include <cstdint>

class cFlowCmd;
class cGameObj;

// Operations.
enum : int32_t {
  kOpSet = 0,
  kOpAdd = 1,
  kOpSub = 2,
  kOpMul = 3,
  kOpDiv = 4,
  kOpRem = 5,
  kOpPercent = 6,  // the operand's percentage of the value
};

// Applies operation `op` with `operand` to `field` in the field's width,
// then clamps it to lo..hi. An unknown operation only clamps.
void ApplyOpInt(int32_t& field, int32_t operand, int32_t op, int32_t lo, int32_t hi);
void ApplyOpShort(int16_t& field, int32_t operand, int32_t op, int32_t lo, int32_t hi);
void ApplyOpChar(int8_t& field, int32_t operand, int32_t op, int32_t lo, int32_t hi);

// What follows a store into a status or system value, for the status
// operation and for code alike.
// HP brought to 0 or below on another object than the running one makes the
// play frame look for defeated characters; the running object's own HP is
// checked by its flow runner.
void CheckDefeatLater(const cGameObj& object, const cGameObj& subject);
// The hero's sight radius in pixels follows its sight range, and the play
// scene rebuilds its sight surfaces.
void ApplySightRange(cGameObj& hero);
// After a scroll speed changed, its scroll axis takes up the stage's
// auto-scroll again; nothing for other system values.
void ReapplyAutoScroll(int32_t system);

// Carries out the command's status operation for `object`, the running
// object: its target slots name subjects 1..4.
void ExecStatusOp(cGameObj& object, const cFlowCmd& command);
