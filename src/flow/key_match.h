#pragma once
// Key conditions against a player's input history. Each of the 19 keys of
// a key condition reads one key-state list of the input (directions 0..9,
// buttons 0..8): runs {on or off, frames}, newest first. The key
// conditions of a flow form a sequence, oldest first, that must have been
// entered in that order, each step within the flow's key window (frames)
// of the next.

#include <cstdint>

#include "data/flow.h"
#include "input/input_state.h"

struct cFlowRun;

// Whether the key sequence of `run` was entered, its last condition now,
// for an object facing `facing` (0 left, 1 right). A flow in hold mode
// (keyRepeat) that held at its last test needs only its last condition.
int32_t MatchKeySequence(const cFlowRun& run, const cInputState& input, int32_t facing);

// Whether `keyCond` holds for the keys as they are now; facing is not
// taken into account.
int32_t CheckKeyCond(const cInputState& input, const cKeyCond& keyCond);

// The first of the ten direction lists (none, left, right, up, down,
// up-left, down-left, up-right, down-right, any) that is on now; 0 when
// none is.
int32_t GetInputDirection(const cInputState& input);
