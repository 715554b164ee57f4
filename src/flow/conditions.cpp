/*
 * Tests condition lists against a subject and reports whether they hold. The checks for flows,
 * characters, items and blocks share one path: CheckOwnedConds either settles the answer from the
 * latch or passes the list to CheckCondList, which puts conditions to CheckCond. Latches live with
 * the owners, so nothing is remembered here. PercentOf is separate integer arithmetic.
 */
#include "flow/conditions.h"

#include <algorithm>

#include "data/block_def.h"
#include "data/flow_cmd.h"
#include "data/save_data.h"
#include "flow/status_conditions.h"
#include "support/double_to_int.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/play_field.h"

namespace {

// An owner's list: empty, or held once under the once switch, it holds
// without a test; a test that holds sets the latch. `subject` is asked for
// only when the list is tested.
template <typename Subject>
bool CheckOwnedConds(const std::vector<cCond>& conditions, int8_t mode, int8_t once, uint8_t& latch,
                     Subject subject) {
  if (conditions.empty() || (once != 0 && latch != 0)) return true;
  if (!CheckCondList(conditions, mode, subject())) return false;
  // Set even when the once switch is off, where line one of the test ignores it; an empty list
  // returns earlier and leaves the latch untouched.
  latch = 1;
  return true;
}

// Passed uncalled as the subject, so Player needs an element only when a list is really tested.
cGameObj& Hero() { return Player[0]; }

}  // namespace

bool CheckCond(const cCond& condition, cGameObj& subject) {
  switch (condition.kind) {
    case kCondCommonVar: return CompareValues(SaveData.CommonVars[condition.index], condition.value, condition.op);
    case kCondStageVar: return CompareValues(PlayScene->m_StageVars[condition.index], condition.value, condition.op);
    case kCondCharaVar: return CompareValues(subject.m_Vars[condition.index], condition.value, condition.op);
    case kCondStatus: return CheckStatusCond(condition, subject);
    case kCondStatus2: return subject.CheckSwitchCond(condition);
    case kCondStatus3: return subject.CheckStateCond(condition);
    case kCondDistance: return subject.CheckRangeCond(condition);
    default: return false;
  }
}

bool CheckCondList(const std::vector<cCond>& conditions, int8_t mode, cGameObj& subject) {
  return CondListHolds(conditions, mode, [&](const cCond& condition) { return CheckCond(condition, subject); });
}

bool CheckFlowConds(cFlowRun& run, cGameObj& object) {
  const cFlow& flow = *run.m_pFlow;
  return CheckOwnedConds(flow.conditions, flow.condMode, flow.condOnce, run.m_bCondLatched,
                         [&]() -> cGameObj& { return object; });
}

bool CheckCharaConds(cGameObj& object) {
  const cCharaDef& def = object.m_Def;
  return CheckOwnedConds(def.conditions, def.condMode, def.condOnce, object.m_bActivated,
                         [&]() -> cGameObj& { return object; });
}

bool CheckItemConds(cItem& item) {
  const cItemDef& def = item.m_Def;
  return CheckOwnedConds(def.conditions, def.condMode, def.condOnce, item.m_bActivated, Hero);
}

bool CheckBlockConds(const cBlockDef& block, uint8_t& held) {
  return CheckOwnedConds(block.conditions, block.condMode, block.condOnce, held, Hero);
}

bool CheckCmdConds(const cFlowCmd& command, cGameObj& object) {
  const cCondList* list = command.conditions.get();
  // No latch here, so a list that is on is tested at every call; an empty one gets no shortcut
  // either.
  return list == nullptr || list->on == 0 || CheckCondList(list->conditions, list->mode, object);
}

int32_t PercentOf(int32_t a, int32_t b) {
  // Widening comes before the product: 100000 x 50000 passes int32, though the result, 50000000,
  // fits.
  const double scaled = static_cast<double>(int64_t{a} * b) * 0.01;
  // For -5 and 50, -2.5 moves to -3.0.
  const double rounded = scaled < 0 ? scaled - 0.5 : scaled + 0.5;
  // The cut must precede the conversion, while the value is still a double.
  return DoubleToInt(std::clamp(rounded, -2147483648.0, 2147483647.0));
}
