#pragma once
// Arrange bindings: an "アレンジ" command leaves a binding (five int32) that
// rewrites parameters of the next command of its flow, or of the hero's
// next item command, from a variable.

#include "data/flow_cmd.h"

class cGameObj;
class cHero;
struct cFlowRun;

// Fills the command-parameter table: which parameters of each command kind
// a binding may change, with their ranges. Called once by start-up.
void BuildCmdParamTable();
// Applies the bindings pending in `run` to `command`, in order, with the
// variables of `object`; nothing without a run. The caller empties them.
void ApplyFlowArrange(cFlowCmd& command, cGameObj& object, cFlowRun* run);
// Applies the hero's pending bindings to `command`, in order.
void ApplyHeroArrange(cFlowCmd& command, cHero& hero);
