#pragma once
// The fixture of the executor tests: the play fixture (a hero in Player[0]
// and characters on demand) with the real executor tables installed, a
// main window that records the sounds and music asked of it, and commands
// built in code.

#include <algorithm>
#include <initializer_list>

#include "data/command_kinds.h"
#include "data/flow_cmd.h"
#include "flow/command_table.h"
#include "flow/flow_run.h"
#include "sound/sound_request_recorder.h"
#include "world/play_test_util.h"

namespace testutil {

// Installs the real executors in both tables; the fixture's flow keeper
// puts the tables back.
class ExecutorTables {
 public:
  ExecutorTables() { InstallCommandExecutors(); }
};

class ExecutorTest : public PlayTest {
 protected:
  // A character command of `kind` whose first parameters are `params`, the
  // rest of its kind's count 0.
  static cFlowCmd Command(int8_t kind, std::initializer_list<int32_t> params = {}) {
    cFlowCmd command;
    command.kind = kind;
    command.parameters.assign(static_cast<size_t>(CharaCmdKinds[static_cast<size_t>(kind)].paramCount), 0);
    std::copy(params.begin(), params.end(), command.parameters.begin());
    return command;
  }
  // The same command in the item set: item kind `kind` - 15.
  static cFlowCmd AsItem(cFlowCmd command) {
    command.set = 1;
    command.kind = static_cast<int8_t>(command.kind - kItemToCharaKind);
    return command;
  }

  // Runs `command` for `object` once, as a flow step does: through the
  // dispatcher with an entry of its own.
  static int32_t Exec(cGameObj& object, cFlowCmd& command) {
    cFlowCmdRun entry;
    entry.m_pCmd = &command;
    return object.ExecCommand(entry);
  }

  // Puts the object's box at (x, y) and refreshes its screen rectangle.
  static void Place(cGameObj& object, double x, double y) {
    object.m_Box = {x, y, x + object.m_nWidth - 1, y + object.m_nHeight - 1};
    object.UpdateScreenRect();
  }

  ExecutorTables tables_;
  SoundRequestRecorder sounds_;
};

}  // namespace testutil
