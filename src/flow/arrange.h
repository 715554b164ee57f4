#pragma once
// Arrange bindings: an "アレンジ" command leaves a binding (five int32) that
// rewrites a parameter of the next command of its flow, or of the hero's
// next item command, from a variable. The command-parameter table names
// the parameters a binding may change, for each character command kind,
// with their ranges and where each lives in the command.
//
// A binding is [kind, parameter, operation, source, variable]: the command
// kind it is for (an item command of item kind k counts as kind k + 15),
// the parameter's index in that kind's table, the operation of the status
// operation (kOpSet ... kOpPercent), the source (0 common, 1 stage,
// 2 character variable) and the variable's index. The change is made in
// the command itself and stays there.

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "data/flow_cmd.h"
#include "flow/status_values.h"
#include "support/checked_vector.h"

class cGameObj;
class cHero;
struct cFlowRun;

constexpr int32_t kCmdParamKinds = 40;

// Where a parameter lives: entry n of the parameter list, a field of the
// movement or shot part, or an entry of the shot part's formation or
// movement parameters (whose range the formation or movement decides).
struct cParamAt {
  int32_t index;
};
struct cFormationParamAt {
  int32_t index;
};
struct cShotMovementParamAt {
  int32_t index;
};
using cParamField = std::variant<cParamAt, int16_t cEdMove::*, int8_t cEdShot::*, int16_t cEdShot::*,
                                 int32_t cEdShot::*, cFormationParamAt, cShotMovementParamAt>;

// An adjustable parameter of a command kind.
struct cCmdParam {
  std::string label;  // Shift-JIS
  int32_t min;
  int32_t max;
  cParamField field;
};

// For each character command kind, its adjustable parameters in index order.
extern std::array<cCheckedVector<cCmdParam>, kCmdParamKinds> CmdParamTable;

// Fills the command-parameter table. Called once by start-up.
void BuildCmdParamTable();

// The value of `param` in `command`; 0 when the command lacks the part that
// holds it.
int32_t GetCmdParam(const cCmdParam& param, const cFlowCmd& command);
// Writes `value` into `command` at the field's own width.
void SetCmdParam(const cCmdParam& param, int32_t value, cFlowCmd& command);
// The range of `param` in `command`: the table's, or the one the shot
// part's formation or movement gives.
cValueRange CmdParamRange(const cCmdParam& param, const cFlowCmd& command);

// Applies one binding to `command` with the variables of `object`.
void ApplyArrangeEntry(cFlowCmd& command, const cCheckedVector<int32_t>& binding, cGameObj& object);
// Applies the bindings pending in `run` to `command`, in order, with the
// variables of `object`; nothing without a run. The caller empties them.
void ApplyFlowArrange(cFlowCmd& command, cGameObj& object, cFlowRun* run);
// Applies the hero's pending bindings to `command`, in order.
void ApplyHeroArrange(cFlowCmd& command, cHero& hero);
