#include "flow/flow_run.h"

#include "flow/arrange.h"
#include "flow/command_table.h"
#include "flow/flow_local.h"
#include "support/report_log.h"
#include "world/game_obj.h"
#include "world/play_field.h"

namespace {

// A message shown for its time ("メッセージ" with neither the remove switch,
// parameter 15, nor a duration mode, parameter 6): the next such message of
// the flow continues it.
bool ChainsMessages(const cFlowCmd& command) {
  return command.kind == kCmdMessage && CmdParam(command, 15) == 0 && CmdParam(command, 6) == 0;
}

// The flow and the object a command runs for are the play field's current
// ones. They are named again before every command, since a flow walk of
// another object that a command sets off clears them at its end.
void MakeCurrent(cGameObj& object, cFlowRun& run) {
  PlayScene->m_pCurObj = &object;
  PlayScene->m_pCurFlowRun = &run;
}

void ReleaseExclusiveId(const cFlowRun& run, cGameObj& object) {
  const int32_t id = ExclusiveId(*run.m_pFlow);
  if (id == 0) return;
  object.m_EndedIds[id] = 1;
  object.m_bIdsEnded = 1;
}

// A stage-start flow that starts stage-start flows ("フローの操作") would
// run them inside each other without end; deeper starts run no commands.
constexpr int32_t kMaxStageStartNesting = 16;
thread_local int32_t stageStartNesting = 0;

// The zero-time commands of kind "フローの操作" and above, each once; an
// executor that aborts the step ends the walk. Other commands are skipped.
void RunStageStartCommands(cFlowRun& run, cGameObj& object) {
  if (stageStartNesting >= kMaxStageStartNesting) {
    ReportPrintf("ステージ開始前のフローが %d 重に開始されました：コマンドを実行しません", stageStartNesting + 1);
    return;
  }
  ++stageStartNesting;
  run.m_bAbortStep = 0;
  for (run.m_nCur = 0; run.m_nCur < static_cast<int32_t>(run.m_Cmds.size()); ++run.m_nCur) {
    cFlowCmdRun& entry = run.m_Cmds[run.m_nCur];
    const cFlowCmd& command = *entry.m_pCmd;
    if (command.kind < kCmdFlowOp || IsTimed(command)) continue;
    entry.Reset(object, run);
    MakeCurrent(object, run);
    if (entry.Run(object) == 0) ECLogPrintf("使用時間0なので、ここにくることはあり得ないはず！");
    if (run.m_bAbortStep != 0) break;
    entry.m_bDone = 1;
  }
  --stageStartNesting;
}

}  // namespace

void cFlowCmdRun::Reset(cGameObj& object, cFlowRun& run) {
  m_nRemain = m_nDuration;
  m_bDone = 0;
  // A jump or swing whose steps ran out before it could finish (a jump
  // still in the air) must act again when its command starts afresh.
  m_bStarted = 0;
  m_nMoveSteps = 0;
  m_bMoveReady = 0;
  m_dAngleX = m_dAngleY = 0;
  // Bindings of "アレンジ" wait for the command after it.
  if (m_pCmd->kind == kCmdArrange) return;
  ApplyFlowArrange(*m_pCmd, object, &run);
  run.m_Arrange.clear();
}

int32_t cFlowCmdRun::Run(cGameObj& object) {
  PlayScene->m_pCurCmd = this;
  // The result is not needed here: a command that ends the stage or the
  // hero leaves its stop code in the play field.
  object.ExecCommand(*this);
  if (m_nRemain > 1) {
    --m_nRemain;
    return 0;
  }
  m_nRemain = 0;
  return 1;
}

void cFlowRun::Start(cGameObj& object) {
  m_bRunning = 1;
  m_nCur = 0;
  m_nSteps = 0;
  m_bMsgChain = 0;
  for (cFlowCmdRun& entry : m_Cmds) entry.m_bDone = 0;
  m_bStartedNow = 1;
  const cFlow& flow = *m_pFlow;
  const int32_t id = ExclusiveId(flow);
  if (flow.trigger == kTriggerAlways && id != 0) {
    object.m_RunningIds[id] = 1;
    object.m_StartedIds[id] = 1;
  }
  if (flow.trigger == kTriggerStageStart && !m_Cmds.empty()) {
    PlayScene->m_pCurFlowRun = this;
    RunStageStartCommands(*this, object);
    Stop(object);
  }
}

int32_t cFlowRun::Step(cGameObj& object) {
  PlayScene->m_pCurFlowRun = this;
  m_bAbortStep = 0;
  const int32_t last = static_cast<int32_t>(m_Cmds.size()) - 1;
  // Every entry up to the current one that has not finished: the current
  // command and the zero-time commands still active before it.
  for (int32_t i = 0; i <= m_nCur && i <= last; ++i) {
    cFlowCmdRun& entry = m_Cmds[i];
    if (entry.m_bDone != 0) continue;
    const cFlowCmd& command = *entry.m_pCmd;
    if (entry.m_nRemain == 0) {
      entry.Reset(object, *this);
      if (IsTimed(command) && !ChainsMessages(command)) m_bMsgChain = 0;
    }
    MakeCurrent(object, *this);
    const int32_t finished = entry.Run(object);
    if (!IsTimed(command)) {
      // The flow goes on in this step; an unfinished zero-time command
      // stays active beside the commands after it.
      if (finished != 0) {
        entry.m_bDone = 1;
        if (i == last) return 1;
      }
      if (i == m_nCur) ++m_nCur;
      if (m_bAbortStep != 0) return 0;
      continue;
    }
    if (finished == 0) {
      if (m_bAbortStep != 0) return 0;
      continue;
    }
    entry.m_bDone = 1;
    if (ChainsMessages(command)) m_bMsgChain = 1;
    if (i == last) return 1;
    // The next command starts in the next step.
    ++m_nCur;
    break;
  }
  if (last >= 0 && m_Cmds[last].m_bDone != 0) return 1;
  ++m_nSteps;
  return 0;
}

void cFlowRun::Stop(cGameObj& object) {
  if (m_bRunning == 0) return;
  m_bRunning = 0;
  m_Arrange.clear();
  for (cFlowCmdRun& entry : m_Cmds) entry.m_nRemain = 0;
  ReleaseExclusiveId(*this, object);
}

void cFlowRun::End(cGameObj& object) {
  m_bEnded = 1;
  if (m_bRunning == 0) return;
  for (cFlowCmdRun& entry : m_Cmds) entry.m_nRemain = 0;
  ReleaseExclusiveId(*this, object);
}
