#pragma once
// The status condition ("ステータス条件"): a status of a character, a system
// value or a variable compared with a reference: a constant, a random
// number, another status or a variable (status_values.h). The reference is
// narrowed to the compared value's width; with the percent switch it is
// instead that percentage of the maximum HP or SP (0 for every other
// value), kept in the compared value's range. The percent switch is the
// condition's stored byte clampRight.

#include "data/condition.h"

class cGameObj;

// Condition kind 4, seen from `object` (its target slots name subjects 1..4).
bool CheckStatusCond(const cCond& condition, cGameObj& object);
