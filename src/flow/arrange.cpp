/*
 * Lets variables of the running game change the parameters of a flow command before it is carried
 * out. CmdParamTable holds, for each kind of command, the rows a binding may name, and
 * BuildCmdParamTable has to fill it first, since a kind without rows is passed over.
 * ApplyFlowArrange and ApplyHeroArrange hand their bindings one by one to ApplyArrangeEntry, which
 * finds the row, reads the source variable, applies the operation and writes the result back. The
 * command is changed in place, so applying the same bindings again works on the already changed
 * values.
 */
#include "flow/arrange.h"

#include <initializer_list>
#include <limits>
#include <type_traits>

#include "data/save_data.h"
#include "flow/command_table.h"
#include "flow/flow_run.h"
#include "flow/status_ops.h"
#include "support/report_log.h"
#include "world/hero.h"
#include "world/play_field.h"

// Indexed by command kind. A binding names its parameter by row position, so the order of the rows
// is part of the data format: a new row may go only at the end of its kind's list, or existing
// bindings will point at other parameters.
std::array<cCheckedVector<cCmdParam>, kCmdParamKinds> CmdParamTable;

namespace {

// Parts of a binding.
enum : int32_t { kBindKind = 0, kBindParam, kBindOp, kBindSource, kBindVariable, kBindingSize };
// Sources of a binding.
enum : int32_t { kSourceCommon = 0, kSourceStage = 1, kSourceChara = 2 };

// The formation and movement parameters take their range from the shot
// part; the table's range stands for "any".
constexpr int32_t kAnyPositive = std::numeric_limits<int32_t>::max();

// Movement kinds whose parameters a binding may not change: they have a
// binding entry that does nothing.
constexpr bool IsUnarrangedMovement(int32_t kind) {
  return kind == kCmdTurnBackMove || kind == kCmdCircleMove || kind == kCmdAvoidMove;
}

using Rows = std::initializer_list<cCmdParam>;

// "目標X(bl)" ... "目標Y(dot)" of the movement part.
cCheckedVector<cCmdParam> MoveTargetRows() {
  return {{"目標X(bl)", -640, 640, &cEdMove::targetXBlocks},
          {"目標X(dot)", -640, 640, &cEdMove::targetXDots},
          {"目標Y(bl)", -640, 640, &cEdMove::targetYBlocks},
          {"目標Y(dot)", -640, 640, &cEdMove::targetYDots}};
}

// The first list is taken by value and returned with the others behind it, so its rows keep their
// positions.
cCheckedVector<cCmdParam> Join(cCheckedVector<cCmdParam> rows, Rows more) {
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

cCheckedVector<cCmdParam> FormationRows() {
  // The upper limit here is a stand-by: for a command with a shot part, CmdParamRange replaces it
  // by the limits that belong to the command's formation.
  return {{"フォーメーション固有1", 0, kAnyPositive, cFormationParamAt{0}},
          {"フォーメーション固有2", 0, kAnyPositive, cFormationParamAt{1}},
          {"フォーメーション固有3", 0, kAnyPositive, cFormationParamAt{2}}};
}

// The count and the offsets of the summon commands, in the shot part.
cCheckedVector<cCmdParam> SummonRows() {
  return {{"数", 1, 127, &cEdShot::count},
          {"召喚位置のズレX(dot)", -640, 640, &cEdShot::offsetX},
          {"召喚位置のズレY(dot)", -640, 640, &cEdShot::offsetY}};
}

// Positions run on across the parts in the order given, so a row added to a shared part such as
// FormationRows shifts all the rows of the parts behind it.
cCheckedVector<cCmdParam> Concat(std::initializer_list<cCheckedVector<cCmdParam>> parts) {
  cCheckedVector<cCmdParam> rows;
  for (const cCheckedVector<cCmdParam>& part : parts) rows.insert(rows.end(), part.begin(), part.end());
  return rows;
}

cCheckedVector<cCmdParam> ShotRows() {
  // The graphic and Z rows are 0 and 1, the formation rows 2 to 4, and the shot count is therefore
  // row 5.
  return Concat({{{"グラフィック", 1, 120, &cEdShot::graphic}, {"Z座標", 0, 7, &cEdShot::zOrder}},
                 FormationRows(),
                 {{"発射数", 1, 127, &cEdShot::count},
                  {"発射数に対する分身数", 0, 20, &cEdShot::extraVolleys},
                  {"角度のズレ", -7200, 7200, &cEdShot::angle},
                  {"分身値による角度のズレ", -7200, 7200, &cEdShot::anglePerVolley},
                  {"分散角度", 0, 180, &cEdShot::spread},
                  {"発射位置のズレX(dot)", -640, 640, &cEdShot::offsetX},
                  {"分身値による発射位置のズレX(dot)", -640, 640, &cEdShot::offsetXPerVolley},
                  {"発射位置のズレY(dot)", -640, 640, &cEdShot::offsetY},
                  {"分身値による発射位置のズレY(dot)", -640, 640, &cEdShot::offsetYPerVolley},
                  {"勢力", 0, 7, &cEdShot::group},
                  {"移動タイプ固有1", 0, kAnyPositive, cShotMovementParamAt{0}},
                  {"移動タイプ固有2", 0, kAnyPositive, cShotMovementParamAt{1}},
                  {"移動タイプ固有3", 0, kAnyPositive, cShotMovementParamAt{2}},
                  {"速度", -200, 200, &cEdShot::speed},
                  {"分身値による増加速度", -200, 200, &cEdShot::speedPerVolley},
                  {"加速度", -200, 200, &cEdShot::accel},
                  {"分身値による増加加速度", -200, 200, &cEdShot::accelPerVolley},
                  {"飛距離(hbl)", 0, 64, &cEdShot::range},
                  {"分身値による増加飛距離", -40, 40, &cEdShot::rangePerVolley},
                  {"存在時間(1/10s)", 1, 999, &cEdShot::lifetime},
                  {"分身値よる増加存在時間", -99, 99, &cEdShot::lifetimePerVolley},
                  {"消滅値", 1, 9, &cEdShot::strength},
                  {"威力", -999999, 999999, &cEdShot::power},
                  {"衝撃", -20, 20, &cEdShot::impact}}});
}

// Parameters of the parameter list: {label, min, max, parameter}.
struct cListRow {
  const char* label;
  int32_t min;
  int32_t max;
  // Index into the command's parameter list, which has nothing to do with the row's own position.
  int32_t param;
};
// For commands whose values lie in the plain parameter list instead of a movement or shot part.
cCheckedVector<cCmdParam> ListRows(std::initializer_list<cListRow> rows) {
  cCheckedVector<cCmdParam> params;
  for (const cListRow& row : rows) params.push_back({row.label, row.min, row.max, cParamAt{row.param}});
  return params;
}

// A summoned character or item lasts as long as the shot part's range field
// says, in tenths of a second.
constexpr cCmdParam kSummonLifetime = {"存在時間(1/10s)", 1, 9999, &cEdShot::range};

void FillTable() {
  auto& t = CmdParamTable;
  t[kCmdStraightMove] = Join(MoveTargetRows(), {{"角度", -7200, 7200, &cEdMove::angle},
                                                {"分身値による増加角度", -7200, 7200, &cEdMove::anglePerClone}});
  // Copies the finished rows, so the straight movement has to be filled before this line.
  t[kCmdChargeMove] = t[kCmdStraightMove];
  // The two homing rows come first here, which puts the target rows at 2 to 5, whereas the
  // straight movement has them at 0 to 3.
  t[kCmdHomingMove] = Concat({{{"誘導性能の悪さ", 0, 10, &cEdMove::homingLag},
                               {"分身値による増加誘導性能の悪さ", 0, 10, &cEdMove::homingLagPerClone}},
                              MoveTargetRows()});
  t[kCmdShot] = ShotRows();
  t[kCmdSword] = {{"勢力", 0, 7, &cEdShot::group},
                  {"Z座標", 0, 7, &cEdShot::zOrder},
                  {"威力", -999999, 999999, &cEdShot::power},
                  {"衝撃", -20, 20, &cEdShot::impact}};
  // The three summon kinds share their rows but not the positions: the formation rows start at 0
  // for a block, at 2 for a character and at 1 for an item.
  t[kCmdSummonBlock] = Concat({FormationRows(), SummonRows()});
  t[kCmdSummonChara] = Concat({{kSummonLifetime, {"勢力", 0, 7, &cEdShot::group}}, FormationRows(), SummonRows()});
  t[kCmdSummonItem] = Concat({{kSummonLifetime}, FormationRows(), SummonRows()});
  // Row and parameter numbers differ: a binding that names row 1 changes parameter 6.
  t[kCmdStageClear] = ListRows({{"次のステージの番号", 1, 99, 1},
                                {"次のステージの初期位置X(bl)", 0, 999, 6},
                                {"次のステージの初期位置Y(bl)", 0, 999, 7},
                                {"クリア後のワールドマップの位置X", 0, 999, 3},
                                {"クリア後のワールドマップの位置Y", 0, 999, 4}});
  t[kCmdMessage] = ListRows({{"メッセージID", 0, 999, 13},
                             {"座標X(bl)", 0, 20, 1},
                             {"座標Y(bl)", 0, 15, 2},
                             {"表示位置のズレX(dot)", -999, 999, 3},
                             {"表示位置のズレY(dot)", -999, 999, 4}});
  // Both block targets come before both dot offsets. MoveTargetRows would not do here, because it
  // would swap the meaning of rows 3 and 4.
  t[kCmdWarp] = {{"距離(hbl)", 0, 64, &cEdMove::distance},
                 {"分身値による増加距離(hbl)", -40, 40, &cEdMove::distancePerClone},
                 {"目標X(bl)", -640, 640, &cEdMove::targetXBlocks},
                 {"目標Y(bl)", -640, 640, &cEdMove::targetYBlocks},
                 {"目標Xのズレ(dot)", -640, 640, &cEdMove::targetXDots},
                 {"目標Yのズレ(dot)", -640, 640, &cEdMove::targetYDots}};
  t[kCmdSetTarget] = ListRows({{"対象勢力", 0, 7, 2},
                               {"対象キャラID", 0, 99, 10},
                               {"キャラ変数と比較する数値", -999999, 999999, 13}});
  t[kCmdStatusOp] = ListRows({{"乱数の最小値", -999999, 999999, 8}, {"乱数の最大値", -999999, 999999, 9}});
  t[kCmdVanish] = ListRows({{"対象勢力", 0, 7, 1}});
  t[kCmdChangeGraphic] = ListRows({{"グラフィック", 1, 119, 1}, {"ズレ", -999, 999, 2}});
  t[kCmdEffect] = ListRows({{"座標X(bl)", 0, 511, 2},
                            {"座標Y(bl)", 0, 511, 3},
                            {"表示位置のズレX(dot)", -999, 999, 4},
                            {"表示位置のズレY(dot)", -999, 999, 5},
                            {"表示倍率(%)", 1, 1000, 6}});
  t[kCmdShowPicture] = ListRows({{"ピクチャーID", 0, 999, 13},
                                 {"座標X(bl)", 0, 511, 2},
                                 {"座標Y(bl)", 0, 511, 3},
                                 {"表示位置のズレX(dot)", -999, 999, 4},
                                 {"表示位置のズレY(dot)", -999, 999, 5},
                                 {"表示倍率(%)", 1, 1000, 7}});
  t[kCmdScreenColor] = ListRows({{"R", 0, 255, 0}, {"G", 0, 255, 1}, {"B", 0, 255, 2}, {"%", 0, 100, 3}});
  t[kCmdChangeBack] = ListRows({{"背景番号", 1, 8, 0}});
}

// The part of `command` a field lives in; null when the command lacks it.
template <typename Part>
Part* PartOf(const cFlowCmd& command) {
  if constexpr (std::is_same_v<Part, cEdMove>)
    return command.move.get();
  else
    return command.shot.get();
}

// Calls fn(field) with the field `at` names in `command`, in its own width;
// nothing when the command lacks it.
template <typename Command, typename Fn>
void WithParamField(const cParamField& at, Command& command, Fn&& fn) {
  // The type held by the variant picks the branch at compile time, so fn must accept a reference
  // to each field type that occurs. Command is a template parameter so that reading works on a
  // const command and writing on a changeable one.
  std::visit(
      [&](auto place) {
        using Place = decltype(place);
        if constexpr (std::is_same_v<Place, cParamAt>) {
          // A negative index becomes a huge number in the cast and fails this test too, so fn is
          // not called for it.
          if (static_cast<size_t>(place.index) < command.parameters.size())
            fn(command.parameters[static_cast<size_t>(place.index)]);
        } else if constexpr (std::is_same_v<Place, cFormationParamAt>) {
          if (cEdShot* shot = command.shot.get()) fn(shot->formationParams[place.index]);
        } else if constexpr (std::is_same_v<Place, cShotMovementParamAt>) {
          if (cEdShot* shot = command.shot.get()) fn(shot->movementParams[place.index]);
        } else {
          using Part = std::conditional_t<std::is_invocable_v<Place, cEdMove&>, cEdMove, cEdShot>;
          // A member pointer that can be applied to a cEdMove belongs to the movement part;
          // otherwise it is taken as one of the shot part.
          if (Part* part = PartOf<Part>(command)) fn(part->*place);
        }
      },
      at);
}

// The row of a formation or movement parameter table for `kind`; a kind
// outside the table gives the parameter no meaning.
template <size_t N>
cValueRange RowRange(const std::array<std::array<cParamRange, 3>, N>& table, int32_t kind, int32_t index) {
  // Only the kind is checked. The index must be 0 to 2, as it is in the rows of this table.
  if (kind < 0 || static_cast<size_t>(kind) >= N) return {0, 0};
  const cParamRange& row = table[static_cast<size_t>(kind)][static_cast<size_t>(index)];
  return {row.minimum, row.maximum};
}

// The variable a binding reads; null when its index is outside the
// variables it may name (common and stage variable 0 included).
const int32_t* SourceVariable(int32_t source, int32_t index, cGameObj& object) {
  // Character variables count from 0, while common and stage variables can be read only from 1 on.
  // The result points into the live variables, so it is to be read at once and not kept. A stage
  // source needs PlayScene to be set.
  switch (source) {
    case kSourceCommon:
      return index >= 1 && static_cast<size_t>(index) < SaveData.CommonVars.size() ? &SaveData.CommonVars[index]
                                                                                    : nullptr;
    case kSourceStage:
      return index >= 1 && static_cast<size_t>(index) < PlayScene->m_StageVars.size() ? &PlayScene->m_StageVars[index]
                                                                                        : nullptr;
    case kSourceChara:
      return index >= 0 && static_cast<size_t>(index) < object.m_Vars.size() ? &object.m_Vars[index] : nullptr;
    default: return nullptr;
  }
}

}  // namespace

// Clearing first leaves the kinds that FillTable does not mention without rows, and makes a
// repeated call give the same table.
void BuildCmdParamTable() {
  for (cCheckedVector<cCmdParam>& params : CmdParamTable) params.clear();
  FillTable();
}

int32_t GetCmdParam(const cCmdParam& param, const cFlowCmd& command) {
  // Stays 0 when the command has no such field.
  int32_t value = 0;
  WithParamField(param.field, command, [&](auto& field) { value = field; });
  return value;
}

// The value is cast to the field's own type with no range check, so limits have to be applied
// beforehand; ApplyArrangeEntry does this step after ApplyOpInt has been given the range.
void SetCmdParam(const cCmdParam& param, int32_t value, cFlowCmd& command) {
  WithParamField(param.field, command,
                 [&](auto& field) { field = static_cast<std::remove_reference_t<decltype(field)>>(value); });
}

cValueRange CmdParamRange(const cCmdParam& param, const cFlowCmd& command) {
  // The limits depend on the command as well as the row: the same formation or movement row can
  // have different ranges in two commands of one kind. Other rows, and commands without a shot
  // part, use the range from the table.
  if (command.shot != nullptr) {
    if (const auto* at = std::get_if<cFormationParamAt>(&param.field))
      return RowRange(ShotFormationParamRanges, command.shot->formation, at->index);
    if (const auto* at = std::get_if<cShotMovementParamAt>(&param.field))
      return RowRange(ShotMovementParamRanges, command.shot->movement, at->index);
  }
  return {param.min, param.max};
}

void ApplyArrangeEntry(cFlowCmd& command, const cCheckedVector<int32_t>& binding, cGameObj& object) {
  // Comes before the reads below, which need all five values: kind, parameter, operation, source
  // and variable.
  if (binding.size() < kBindingSize) {
    ReportPrintf("アレンジの値が %zu 個しかありません：適用しません", binding.size());
    return;
  }
  // A command with a nonzero set has its kind shifted, so that both groups of commands share one
  // numbering in the bindings and the table.
  const int32_t kind = command.kind + (command.set != 0 ? kItemToCharaKind : 0);
  // A list may hold bindings for several kinds, so one for another kind is skipped without a
  // message. The bounds test protects the table lookup below.
  if (binding[kBindKind] != kind || kind < 0 || kind >= kCmdParamKinds) return;
  // Tested before the empty-table check: these kinds have no rows and would otherwise be skipped
  // without being logged.
  if (IsUnarrangedMovement(kind)) {
    ReportPrintf("コマンドの種類 %d はアレンジできません：適用しません", kind);
    return;
  }
  const cCheckedVector<cCmdParam>& params = CmdParamTable[static_cast<size_t>(kind)];
  if (params.empty()) return;
  const int32_t index = binding[kBindParam];
  // The cast also catches negative positions: -1 turns into the largest size_t value.
  if (static_cast<size_t>(index) >= params.size()) {
    // A bad index of the guarded table: logged, and the window closes.
    ReportVectorIndexError(index, params.size(), sizeof(cCmdParam));
    return;
  }
  const int32_t* source = SourceVariable(binding[kBindSource], binding[kBindVariable], object);
  // Nothing has been written so far, so an unknown source or a variable out of range leaves the
  // command as it was.
  if (source == nullptr) return;
  const cCmdParam& param = params[index];
  const cValueRange range = CmdParamRange(param, command);
  // The operation works on a 32-bit copy, so an intermediate result is not cut to the width of a
  // narrower field.
  int32_t value = GetCmdParam(param, command);
  ApplyOpInt(value, *source, binding[kBindOp], range.lo, range.hi);
  SetCmdParam(param, value, command);
}

void ApplyFlowArrange(cFlowCmd& command, cGameObj& object, cFlowRun* run) {
  if (run == nullptr) return;
  // Order matters: when two bindings name the same parameter, the second starts from the first
  // one's result. No row names the formation or movement kind itself, so the ranges that depend on
  // them stay the same throughout the loop.
  for (const cCheckedVector<int32_t>& binding : run->m_Arrange) ApplyArrangeEntry(command, binding, object);
}

void ApplyHeroArrange(cFlowCmd& command, cHero& hero) {
  // The hero is also the object whose character variables the bindings read.
  for (const cCheckedVector<int32_t>& binding : hero.m_ArrangeList) ApplyArrangeEntry(command, binding, hero);
}
