#pragma once
// Conditions during play. A condition compares a common, stage or
// character variable with a constant, or asks the status, state or range
// tests of status_conditions.h and the game objects; a list holds when all
// (mode 0) or any (mode 1) of its conditions hold.
//
// The owners of condition lists remember that a list has held: a flow's
// run, a character or item (its activation latch) and a block cell. When
// the owner's "once" switch is set, a list that has held once is not
// tested again. An owner's empty list holds in every mode.

#include <cstdint>
#include <vector>

#include "data/condition.h"

class cBlockDef;
class cFlowCmd;
class cGameObj;
class cItem;
struct cFlowRun;

// One condition, asked about `subject`; unknown kinds never hold.
bool CheckCond(const cCond& condition, cGameObj& subject);
// The list in `mode` (CondListHolds), stopping at the first condition that
// decides.
bool CheckCondList(const std::vector<cCond>& conditions, int8_t mode, cGameObj& subject);

// The start conditions of a flow, asked about the flow's object.
bool CheckFlowConds(cFlowRun& run, cGameObj& object);
// The appearance conditions of a character's definition, asked about it.
bool CheckCharaConds(cGameObj& object);
// The appearance conditions of an item, asked about the hero.
bool CheckItemConds(cItem& item);
// The conditions of a block cell's block, asked about the hero; `held` is
// the cell's latch.
bool CheckBlockConds(const cBlockDef& block, uint8_t& held);
// A command's own condition list: true when it has none or it is off,
// else whether it holds for the running object.
bool CheckCmdConds(const cFlowCmd& command, cGameObj& object);

// a x b / 100 rounded half away from zero. The product is exact (64 bits);
// a result beyond the int32 range is cut to it.
int32_t PercentOf(int32_t a, int32_t b);
