#include "flow/command_table.h"

#include <tuple>

#include "data/command_kinds.h"
#include "world/game_obj.h"

static_assert(kCharaCommandKinds == std::tuple_size_v<decltype(CharaCmdKinds)>);

int32_t CmdParam(const cFlowCmd& command, int32_t index) {
  const std::vector<int32_t>& params = command.parameters;
  if (static_cast<size_t>(index) < params.size()) [[likely]]
    return params[static_cast<size_t>(index)];
  ReportVectorIndexError(index, params.size(), sizeof(int32_t));
  return params[0];
}

int32_t cGameObj::ExecCommand(cFlowCmdRun& entry) {
  // The kind byte is signed; one outside the table (no file of the editing
  // tool holds one) runs as kind 0, which does nothing.
  int32_t kind = entry.m_pCmd->kind;
  if (kind < 0 || kind >= kCharaCommandKinds) kind = 0;
  const CharaCommandExecutor executor = CharaCommandTable[static_cast<size_t>(kind)];
  return executor != nullptr ? executor(*this, entry) : 0;
}
