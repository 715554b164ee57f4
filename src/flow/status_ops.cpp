/*
 * Changes a variable, a system value or a character's status by an operator and an operand.
 * ExecStatusOp reads the operand, finds the target and passes both down to ApplyOp, which
 * calculates in 64 bits and clamps to the target's range. HP and SP are worked out on a copy, and
 * the difference goes through the object's own ChangeHP or ChangeSP. After other writes, whatever
 * depends on the changed value is brought up to date: current HP or SP, sight, stop rate or auto
 * scroll. A target that cannot be found is left alone.
 */
#include "flow/status_ops.h"

#include <algorithm>
#include <limits>

#include "data/flow_cmd.h"
#include "data/stage.h"
#include "data/system_texts.h"
#include "flow/conditions.h"
#include "flow/status_values.h"
#include "world/chara_conditions.h"
#include "world/play_field.h"
#include "world/units.h"

namespace {

// Parameters of the command.
enum : size_t {
  kParamTargetKind = 0,  // kTargetStatus or kTargetVariable
  kParamTargetScope = 1,
  kParamTargetIndex = 2,  // also the character variable of status 0
  kParamTargetSubject = 3,
  kParamTargetItem = 4,  // the status or system value
  kParamOp = 5,
  kParamOperandKind = 6,
  kParamConstant = 7,
  kParamRandomMin = 8,
  kParamRandomMax = 9,
  kParamOperandScope = 10,
  kParamOperandIndex = 11,
  kParamOperandSubject = 12,
  kParamOperandItem = 13,
  kParamPercent = 14,  // the operand becomes its percentage of the current value
  kParamHPMode = 15,
  kParamGauge = 16,
  kParamSkipInvincible = 17,
  kParamCount = 18,
};

enum : int32_t { kTargetStatus = 0, kTargetVariable = 1 };

// How HP and SP take the operand.
enum : int32_t { kHPPlain = 0, kHPPercentOfMaximum = 1, kHPPercentOfCurrent = 2 };

// The exact result of the operation; the value itself for an unknown one
// and for a division or remainder by 0.
int64_t ExactResult(int64_t value, int64_t operand, int32_t op) {
  // In 64 bits neither a product of two 32-bit values nor the lowest 32-bit value divided by -1
  // overflows. Division drops the fraction toward zero: -7 by 2 gives -3, remainder -1.
  switch (op) {
    case kOpSet: return operand;
    case kOpAdd: return value + operand;
    case kOpSub: return value - operand;
    case kOpMul: return value * operand;
    case kOpDiv: return operand == 0 ? value : value / operand;
    case kOpRem: return operand == 0 ? value : value % operand;
    case kOpPercent:
      return PercentOf(static_cast<int32_t>(operand), static_cast<int32_t>(value));
    default: return value;
  }
}

template <typename T>
void ApplyOp(T& field, int32_t operand, int32_t op, int32_t lo, int32_t hi) {
  // The operand is cut to the field's width before the operation, and the result again after it if
  // the field is narrower than 32 bits. A 32-bit field skips the second cut, so a sum of
  // 4000000000 is clamped to `hi` rather than wrapped.
  const int64_t exact = ExactResult(field, NarrowTo<T>(operand), op);
  int64_t result = exact;
  if constexpr (sizeof(T) < sizeof(int32_t)) {
    result = NarrowTo<T>(exact);
    // A product whose sign flips when narrowed goes to the limit on its true side: 300 times 200
    // is 60000, which 16 bits read as -5536, so the field gets `hi`.
    if (op == kOpMul && exact > 0 && result < 0) result = hi;
    if (op == kOpMul && exact < 0 && result > 0) result = lo;
  }
  field = static_cast<T>(std::clamp<int64_t>(result, lo, hi));
}

// What the command does with its operand.
struct cOpParams {
  int32_t op;
  bool percentOfCurrent;
};

// Applies the operation to a field of any width; with the percent switch
// the operand first becomes its percentage of the current value.
template <typename T>
void Operate(T& field, int32_t operand, cOpParams params, cValueRange range) {
  // Adding 25 with the percent switch to a field of 80 adds 20, giving 100 before the clamp.
  if (params.percentOfCurrent) operand = NarrowTo<T>(PercentOf(field, NarrowTo<T>(operand)));
  ApplyOp(field, operand, params.op, range.lo, range.hi);
}

// The difference of two 32-bit values can need 33 bits, so it is held at the 32-bit limits instead
// of wrapping.
int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// HP or SP change through the object's own change, forced and with the
// gauge switch, by the difference the operation makes.
void OperateHPOrSP(cGameObj& subject, int32_t status, int32_t operand, int32_t op, int32_t mode, int32_t gauge) {
  const bool isHP = status == kStatHP;
  const int32_t current = isHP ? subject.m_nHP : subject.m_nSP;
  const int32_t maximum = isHP ? subject.m_Def.maxHP : subject.m_Def.maxSP;
  const cValueRange range = StatusRange(status);
  // Works on a copy because ChangeHP and ChangeSP take a difference and do the writing.
  // Subtracting 10 percent of maximum from HP 40 of 200 makes the copy 20 and the difference -20.
  // An unknown mode leaves the copy equal to the current value, so the difference is 0. The clamp
  // uses the status's range, not the character's maximum.
  int32_t changed = current;
  switch (mode) {
    case kHPPlain: ApplyOpInt(changed, operand, op, range.lo, range.hi); break;
    case kHPPercentOfMaximum: ApplyOpInt(changed, PercentOf(maximum, operand), op, range.lo, range.hi); break;
    case kHPPercentOfCurrent: ApplyOpInt(changed, PercentOf(current, operand), op, range.lo, range.hi); break;
    default: break;
  }
  const int32_t delta = Saturated(int64_t{changed} - current);
  if (isHP)
    subject.ChangeHP(delta, 1, gauge);
  else
    subject.ChangeSP(delta, gauge);
}

void OperateStatus(cGameObj& object, cGameObj& subject, const std::vector<int32_t>& p, int32_t operand) {
  const int32_t status = p[kParamTargetItem];
  if (!HasStatus(subject, status)) return;
  // HP and SP take their percentage from the HP mode parameter; the general percent switch has no
  // effect on them.
  if (status == kStatHP || status == kStatSP) {
    OperateHPOrSP(subject, status, operand, p[kParamOp], p[kParamHPMode], p[kParamGauge]);
    if (status == kStatHP) CheckDefeatLater(object, subject);
    return;
  }
  const cOpParams params = {p[kParamOp], p[kParamPercent] != 0};
  const bool known = WithStatusField(subject, status, p[kParamTargetIndex],
                                     [&](auto& field) { Operate(field, operand, params, StatusRange(status)); });
  // The follow-up work below relies on the field having been written, so a status without a field
  // stops here.
  if (!known) return;
  cCharaDef& def = subject.m_Def;
  switch (status) {
    case kStatMaxHP:
      // Lowering the maximum from 100 to 60 pulls a current HP of 80 down to 60; raising it leaves
      // the current HP as it was. The cap can bring HP to 0 or below, hence the defeat check after
      // it.
      subject.m_nHP = std::min(subject.m_nHP, def.maxHP);
      CheckDefeatLater(object, subject);
      break;
    case kStatMaxSP: subject.m_nSP = std::min(subject.m_nSP, def.maxSP); break;
    case kStatSight: ApplySightRange(subject); break;
    case kStatStopEase: RefreshStopRate(subject); break;
    default: break;
  }
}

void OperateSystemValue(int32_t system, int32_t operand, cOpParams params) {
  int32_t* field = SystemField(system);
  if (field == nullptr) return;
  // Unlimited lives are a special value in the same field; arithmetic would turn it into an
  // ordinary count, so even setting the lives is ignored while it is there.
  if (system == kSystemLives && *field == kUnlimitedLives) return;
  Operate(*field, operand, params, SystemRange(system));
  ReapplyAutoScroll(system);
}

}  // namespace

void CheckDefeatLater(const cGameObj& object, const cGameObj& subject) {
  // Raises a flag on the scene rather than handling the defeat here. The acting object is left out
  // even when its own HP has run out.
  if (&subject != &object && subject.m_nHP <= 0) PlayScene->m_bCheckDefeat = 1;
}

void ApplySightRange(cGameObj& hero) {
  // The dot value is a converted copy of the definition's sight range, so it has to be renewed
  // before the scene is told of the change.
  hero.m_nSightRange = HblToDot(hero.m_Def.sightRange);
  PlayScene->OnSightChanged();
}

void ReapplyAutoScroll(int32_t system) {
  // Takes mode and speed from Stage, so it must run after the new value is stored; for system
  // values other than the two scroll ones it does nothing.
  if (system == kSystemScrollX) PlayScene->m_ScrollX.SetAutoScroll(Stage.ScrollModeX, Stage.AutoScrollSpeedX);
  if (system == kSystemScrollY) PlayScene->m_ScrollY.SetAutoScroll(Stage.ScrollModeY, Stage.AutoScrollSpeedY);
}

void ApplyOpInt(int32_t& field, int32_t operand, int32_t op, int32_t lo, int32_t hi) {
  ApplyOp(field, operand, op, lo, hi);
}

// The field's type sets the width at which results are narrowed, so the 32, 16 and 8-bit entry
// points can give different results for the same numbers.
void ApplyOpShort(int16_t& field, int32_t operand, int32_t op, int32_t lo, int32_t hi) {
  ApplyOp(field, operand, op, lo, hi);
}

void ApplyOpChar(int8_t& field, int32_t operand, int32_t op, int32_t lo, int32_t hi) {
  ApplyOp(field, operand, op, lo, hi);
}

void ExecStatusOp(cGameObj& object, const cFlowCmd& command) {
  const std::vector<int32_t>& p = command.parameters;
  // The parameters are indexed without further checks from here down, so a list shorter than
  // kParamCount must be turned away first.
  if (p.size() < kParamCount) return;
  // The operand first: a random one is drawn before the target is looked at.
  const cOperand source = {p[kParamOperandKind],    p[kParamConstant],    p[kParamRandomMin],
                           p[kParamRandomMax],      p[kParamOperandSubject], p[kParamOperandItem],
                           p[kParamOperandScope],   p[kParamOperandIndex]};
  const std::optional<int32_t> operand = ReadOperand(source, object);
  if (!operand) return;
  const cOpParams params = {p[kParamOp], p[kParamPercent] != 0};
  if (p[kParamTargetKind] == kTargetVariable) {
    if (int32_t* variable = VariableField(p[kParamTargetScope], p[kParamTargetIndex]); variable != nullptr)
      Operate(*variable, *operand, params, kValueRange);
    return;
  }
  if (p[kParamTargetKind] != kTargetStatus) return;
  const int32_t subjectNo = p[kParamTargetSubject];
  if (subjectNo == kSubjectSystem) {
    OperateSystemValue(p[kParamTargetItem], *operand, params);
    return;
  }
  // Other subjects than these are never offered; they change nothing.
  if (subjectNo < kSubjectSelf || subjectNo > 4) return;
  cGameObj* subject = SubjectOf(object, subjectNo);
  if (subject == nullptr) return;
  // The invincibility switch spares character subjects only; variables and system values have
  // already been handled above.
  if (p[kParamSkipInvincible] != 0 && subject->m_Def.invincible != 0) return;
  OperateStatus(object, *subject, p, *operand);
}
