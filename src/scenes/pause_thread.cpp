#include "scenes/pause_thread.h"

#include "data/ranking.h"
#include "data/save_data.h"
#include "data/system_data.h"
#include "draw/dd_state.h"
#include "input/input_state.h"
#include "platform/messages.h"
#include "platform/threads.h"
#include "scenes/frame_timing.h"
#include "scenes/menu.h"
#include "scenes/ranking.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/report_log.h"

namespace {

// How long an aborted loop waits for the WM_QUIT of the closing window
// before it quits by itself.
constexpr DWORD kAbortGraceMs = 2000;
constexpr int16_t kButtonNextKind = 8;  // button 4
constexpr int32_t kPauseRankingX = 184;
constexpr int32_t kPauseRankingY = 64;

enum class cTurn { kQuit, kIdle, kFrame };

// One turn of a loop's message check: WM_QUIT ends the loop, any other
// message is dropped, an inactive application idles.
cTurn TakeTurn() {
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return msg.message == WM_QUIT ? cTurn::kQuit : cTurn::kIdle;
  if (!bAppActive.IsSet()) {
    WaitForFlagOrQuit(bAppActive);
    return cTurn::kIdle;
  }
  return cTurn::kFrame;
}

// While play is being aborted a loop draws nothing and waits for the WM_QUIT
// of the closing window; should it not come, the loop quits by itself
// kAbortGraceMs after it first saw the abort, and the report log says so:
// a close that missed the loop held the game that long.
class cAbortWait {
 public:
  // True when play is being aborted: the turn was spent waiting.
  bool Waiting(const cScenePlay& scene) {
    if (scene.m_bAbort == 0) return false;
    if (!seen_) {
      seen_ = true;
      seenAt_ = FrameClock();
    } else if (FrameClock() - seenAt_ >= kAbortGraceMs) {
      if (!gaveUp_) ReportPrintf("Pause : no close came %u ms after play was aborted; the loop quits", kAbortGraceMs);
      gaveUp_ = true;
      PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
    }
    FrameSleep(1);
    return true;
  }

 private:
  bool seen_ = false;
  bool gaveUp_ = false;
  DWORD seenAt_ = 0;
};

// The start of every frame of the two loops.
void BeginFrame(cCheckedVector<cInputState>& input) {
  WaitFrame();
  if (SceneManager.CheckLostSurfaces() == 0) PostCloseMessage(hWndMain);
  SceneManager.PollInput(input);
}

// Counts the job of the pause loop down by one frame; true when it has
// ended.
bool JobEnds(cScenePlay& scene, const cInputState& pad) {
  cJobRequest& job = scene.m_Job;
  if (job.nKeyDelay > 0) {
    --job.nKeyDelay;
    return false;
  }
  if (job.bWaitKey == 0) return --job.nFrames < 0;
  const bool pressed = (pad.m_wButton & kButtonDecide) != 0 &&
                       (pad.GetRunBack(cInputState::kButtonChannel, 1) & kButtonDecide) == 0;
  if (!pressed) return false;
  PlaySystemSound(job.nKind == 1 ? kSoundMessageClose : kSoundDecide);
  scene.m_bButtonLatch = 1;
  return true;
}

}  // namespace

unsigned PauseThreadProc(void* argument) {
  cScenePlay& scene = *static_cast<cScenePlay*>(argument);
  if (scene.m_bAbort != 0) return 0;
  cCheckedVector<cInputState> input = PadInput;
  cInputState& pad = input[0];
  pad.ClearRuns();
  pad.ResetEdgeLists();
  pad.ClearDir();
  pad.ClearButtons();
  cAbortWait abortWait;
  for (;;) {
    const cTurn turn = TakeTurn();
    if (turn == cTurn::kQuit) break;
    if (turn == cTurn::kIdle || abortWait.Waiting(scene)) continue;
    BeginFrame(input);
    pad.PushRun();
    pad.ApplyTrigger(0);
    if (ReplaySaveKeys() != 0) continue;
    if (JobEnds(scene, pad)) break;
    scene.Render(0, 1, 0, 1);
    SceneManager.Present();
  }
  return 1;
}

unsigned RankingThreadProc(void* argument) {
  cScenePlay& scene = *static_cast<cScenePlay*>(argument);
  const int32_t mode = SceneManager.m_nPlayMode;
  SaveData.StepRankingKind(mode, 0);
  cAbortWait abortWait;
  for (;;) {
    const cTurn turn = TakeTurn();
    if (turn == cTurn::kQuit) return 1;
    if (turn == cTurn::kIdle || abortWait.Waiting(scene)) continue;
    BeginFrame(PadInput);
    cInputState& pad = PadInput[0];
    pad.ApplyTrigger(0);
    pad.ApplyRepeat();
    if ((pad.m_wButton & kButtonDecide) != 0) break;
    if ((pad.m_wButton & kButtonNextKind) != 0 && CountEnabledKinds(SystemData, mode) > 1) {
      PlaySystemSound(kSoundRankingPanel);
      SaveData.StepRankingKind(mode, 1);
    }
    scene.Render(0, 1, 0, 1);
    const int32_t kind = SaveData.nRankingKind;
    const int32_t row = static_cast<size_t>(kind) < scene.m_RankPos.size() ? scene.m_RankPos[kind] : -1;
    DrawRankingTable(Ranking, &BackBuffer, kPauseRankingX, kPauseRankingY, kind, row);
    SceneManager.Present();
  }
  PlaySystemSound(kSoundDecide);
  return 1;
}

int32_t cScenePlay::HoldGame(const cJobRequest& job) {
  if (m_bAbort != 0) return 0;
  m_Job = job;
  return RunHoldingLoop(thPause, PauseThreadProc) ? 1 : 0;
}

// The close ends the loop by the abort flag and a WM_QUIT to the loop when
// it finds the loop running. A close that came a moment before the loop
// started found none and ends the game thread instead: its WM_QUIT, waiting
// already or coming while the loop runs, is passed on to the loop and
// aborts play, so the game thread never waits for a loop nobody ends.
bool cScenePlay::RunHoldingLoop(cThread& loop, ThreadRoutine routine) {
  if (m_bAbort != 0) return false;
  if (QuitRequested()) {
    m_bAbort = 1;
    return false;
  }
  if (loop.Start(routine, this) && !loop.WaitWhileDispatching(cThread::kWorkerExitPolls)) m_bAbort = 1;
  return m_bAbort == 0;
}
