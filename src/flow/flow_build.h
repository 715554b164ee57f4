#pragma once
// Flow building: the flows of a game object become run states
// (cGameObj::LoadFlows). Loop commands are unrolled, each command's
// duration becomes steps for the object's clone number and the stage's
// sub-steps per frame, movement commands get their speed, span and timing,
// and the lead-in animations of commands are scheduled.

#include <cstddef>
#include <vector>

#include "data/flow.h"

// The most commands unrolling makes of one list. Loop counts reach 2^31 and
// loops nest, so a stage could otherwise ask for more than any memory: the
// copies that would pass the limit are left out (reported once per list).
constexpr size_t kMaxExpandedCommands = 65536;

// Unrolls every loop command ("ループ" of either set) of `commands` in
// place, first to last: the block of parameter 1 commands after the loop
// (up to the end of the list) then stands parameter 0 times in a row (once
// for a count of 1 or less, and for a length of 0 or less there is no
// block), and the loop command goes. Loops inside a block are unrolled in
// every copy.
void ExpandFlowCommands(std::vector<cFlowCmd>& commands);
