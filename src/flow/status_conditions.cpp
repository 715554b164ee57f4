/*
 * Decides whether a status condition holds, without changing the value it compares. The reference
 * is read first, then the left side leads to a variable, a system value or a character's status,
 * and each path ends in CompareValues with the condition's operator. A reference, subject, status
 * or system value that cannot be found makes the condition false.
 */
#include "flow/status_conditions.h"

#include <algorithm>
#include <type_traits>

#include "data/system_texts.h"
#include "flow/conditions.h"
#include "flow/status_values.h"
#include "world/chara_conditions.h"

namespace {

// Values of cCond::leftKind: what the condition compares.
enum : int8_t { kComparesStatus = 0, kComparesVariable = 1 };

// The percent form of the reference: that percentage of the subject's
// maximum HP or SP, 0 for every other status. (For variables and system
// values it is 0 as well, which lies in each of their ranges.)
int32_t PercentOfMaximum(const cGameObj& chara, int32_t status, int32_t reference) {
  switch (status) {
    case kStatHP: return PercentOf(chara.m_Def.maxHP, reference);
    case kStatSP: return PercentOf(chara.m_Def.maxSP, reference);
    default: return 0;
  }
}

bool CompareSystemValue(const cCond& condition, int32_t reference) {
  const int32_t* field = SystemField(condition.item);
  if (field == nullptr) return false;
  // Unlimited lives meet no comparison, whatever the operator and reference, so this test has to
  // come before CompareValues.
  if (condition.item == kSystemLives && *field == kUnlimitedLives) return false;
  return CompareValues(*field, condition.clampRight != 0 ? 0 : reference, condition.op);
}

bool CompareStatus(const cCond& condition, cGameObj& chara, int32_t reference) {
  const int32_t status = condition.item;
  if (!HasStatus(chara, status)) return false;
  bool holds = false;
  const auto compare = [&](auto& field) {
    using Field = std::remove_reference_t<decltype(field)>;
    const cValueRange range = StatusRange(status);
    // With the percent switch, a reference of 50 against a maximum HP of 200 compares with 100,
    // then clamped to the status's range.
    const int32_t compared = condition.clampRight != 0
                                 ? std::clamp(PercentOfMaximum(chara, status, reference), range.lo, range.hi)
                                 : NarrowTo<Field>(reference);
    holds = CompareValues(field, compared, condition.op);
  };
  // The call must stay left of &&, since it is what runs `compare` and sets `holds`; a status
  // without a field gives false.
  return WithStatusField(chara, status, condition.index, compare) && holds;
}

}  // namespace

bool CheckStatusCond(const cCond& condition, cGameObj& object) {
  const cOperand operand = {condition.rightKind,    condition.value,     condition.randomMin, condition.randomMax,
                            condition.rightSubject, condition.rightItem, condition.rightScope, condition.rightIndex};
  // Read before the left side is looked up, so a random reference is drawn even if the subject
  // turns out to be missing.
  const std::optional<int32_t> reference = ReadOperand(operand, object);
  if (!reference) return false;
  switch (condition.leftKind) {
    case kComparesVariable: {
      const int32_t* variable = VariableField(condition.leftScope, condition.index);
      // A missing variable counts as 0 here and can still satisfy the condition, unlike a missing
      // subject or system value.
      return CompareValues(variable != nullptr ? *variable : 0, condition.clampRight != 0 ? 0 : *reference,
                           condition.op);
    }
    case kComparesStatus: break;
    default: return false;
  }
  if (condition.subject == kSubjectSystem) return CompareSystemValue(condition, *reference);
  cGameObj* subject = SubjectOf(object, condition.subject);
  return subject != nullptr && CompareStatus(condition, *subject, *reference);
}
