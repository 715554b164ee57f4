#include "flow/command_table.h"

#include <tuple>

#include "data/command_kinds.h"
#include "support/report_log.h"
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
  // The kind byte is signed. Loading turns a kind outside the table into
  // kind 0, so one found here does nothing; it is reported once, since its
  // entry runs again every sub-step while it lasts.
  const int32_t kind = entry.m_pCmd->kind;
  if (kind < 0 || kind >= kCharaCommandKinds) [[unlikely]] {
    static bool reported = false;
    if (!reported) ReportPrintf("コマンドの種類 %d は存在しません：実行しません", kind);
    reported = true;
    return 0;
  }
  const CharaCommandExecutor executor = CharaCommandTable[static_cast<size_t>(kind)];
  return executor != nullptr ? executor(*this, entry) : 0;
}
