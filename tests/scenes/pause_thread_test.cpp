// The pause loop and the ranking display, run on the test's fake clock with
// keys scripted frame by frame from the present. Most tests call the loop
// directly on the test thread; those of the hold run it on thPause as the
// game thread does.

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/command_kinds.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/system_data.h"
#include "draw/picture_table.h"
#include "flow/command_table.h"
#include "flow/executors.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "platform/messages.h"
#include "platform/threads.h"
#include "scenes/pause_thread.h"
#include "scenes/play_steps_recorder.h"
#include "scenes/scene_test_util.h"
#include "sound/sound_requests.h"
#include "support/process_state.h"

namespace {

// The report-log line of a loop that no close reached after play was aborted.
constexpr const char* kQuitByItself = "Pause : no close came 2000 ms after play was aborted; the loop quits\r\n";

std::vector<WPARAM>& Sounds() {
  static std::vector<WPARAM> sounds;
  return sounds;
}
int& ReplaySaves() {
  static int saves = 0;
  return saves;
}
// Run when a replay is saved (a skipped frame has no present to script).
std::function<void()>& OnReplaySave() {
  static std::function<void()> action;
  return action;
}

// The main window of these tests: it notes sounds and answers replay saves.
LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReqPlaySound) {
    Sounds().push_back(wParam);
    return 0;
  }
  if (message == kReqSaveReplay) {
    ++ReplaySaves();
    if (OnReplaySave()) OnReplaySave()();
    ReqDone.Set(true);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class PauseThreadTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    Stage.SetHitLevel(1);
    SystemData.bReplay = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    steps_.Name(AddHero(), "hero");
    scene_ = &StartPlayScene(kPlayFrame);
    scene_->m_pSteps = &steps_;
    scene_->m_bTimeStopped = 1;
    Sounds().clear();
    ReplaySaves() = 0;
    bAppActive.Set(true);
    testWindow_ = CreateWindowHandle(WindowProc);
    hWndMain = testWindow_;
  }
  ~PauseThreadTest() override {
    SceneManager.Clear();
    DestroyWindow(testWindow_);
  }

  cScenePlay& scene() { return *scene_; }
  size_t DrawnFrames() const { return steps_.Starting("DrawMessages").size(); }
  // After present n the keys of the script's entry n are held.
  void At(int present, std::function<void()> action) { host_.afterPresent[present] = std::move(action); }

  testutil::RecordingSteps steps_;
  cScenePlay* scene_ = nullptr;
  cFakeInput keys_;
  HWND testWindow_ = nullptr;
};

TEST_F(PauseThreadTest, ATimedJobDrawsItsFramesAndNoneForZero) {
  for (int32_t frames : {0, 1, 6}) {
    host_.presented = 0;
    steps_.log.clear();
    scene().m_Job.Set(3, 0, frames, 0);
    EXPECT_EQ(PauseThreadProc(&scene()), 1u);
    EXPECT_EQ(host_.presented, frames);
    EXPECT_EQ(DrawnFrames(), static_cast<size_t>(frames));
  }
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(PauseThreadTest, AMessageKeyWaitIgnoresTheKeyForTenFramesAndAHeldKey) {
  keys_.HoldOnly({'Z'});  // held as the message opens
  At(3, [&] { keys_.HoldOnly({}); });
  At(5, [&] { keys_.HoldOnly({'Z'}); });  // within the delay: ignored
  At(7, [&] { keys_.HoldOnly({}); });
  At(12, [&] { keys_.HoldOnly({'Z'}); });
  scene().m_Job.Set(1, 1, 0, 0);
  EXPECT_EQ(PauseThreadProc(&scene()), 1u);
  EXPECT_EQ(host_.presented, 12);
  EXPECT_EQ(Sounds(), std::vector<WPARAM>{12});
  EXPECT_EQ(scene().m_bButtonLatch, 1);
  EXPECT_EQ(PadInput[0].m_wButton, 0) << "the game's own input is not touched";
}

TEST_F(PauseThreadTest, AChainedKeyWaitTakesTheNextFreshPressAndOtherJobsPlayTheDecideSound) {
  for (int32_t kind : {1, 3}) {
    host_.presented = 0;
    Sounds().clear();
    host_.afterPresent.clear();
    keys_.HoldOnly({'Z'});
    At(2, [&] { keys_.HoldOnly({}); });
    At(3, [&] { keys_.HoldOnly({'Z'}); });
    scene().m_Job.Set(kind, 1, 0, 1);
    EXPECT_EQ(scene().m_Job.nKeyDelay, 0);
    PauseThreadProc(&scene());
    EXPECT_EQ(host_.presented, 3);
    EXPECT_EQ(Sounds(), std::vector<WPARAM>{kind == 1 ? 12u : 1u});
  }
}

TEST_F(PauseThreadTest, ReplaySaveKeysSkipTheirFrames) {
  SystemData.bReplay = 1;
  Replay.AValues.assign(4, 0);
  At(2, [&] { keys_.HoldOnly({VK_F1}); });
  OnReplaySave() = [&] { keys_.HoldOnly({}); };
  scene().m_Job.Set(3, 0, 5, 0);
  PauseThreadProc(&scene());
  OnReplaySave() = nullptr;
  Replay.AValues.clear();
  EXPECT_EQ(ReplaySaves(), 1);
  EXPECT_EQ(host_.presented, 5) << "the skipped frame did not count down either";
  EXPECT_EQ(DrawnFrames(), 5u);
}

TEST_F(PauseThreadTest, AnAbortedLoopStopsDrawingAndQuitsByItselfAfterTwoSeconds) {
  scene().m_bAbort = 1;
  EXPECT_EQ(PauseThreadProc(&scene()), 0u) << "refused at once";
  scene().m_bAbort = 0;
  At(3, [&] { scene().m_bAbort = 1; });
  scene().m_Job.Set(1, 1, 0, 0);
  const DWORD start = host_.now;
  EXPECT_EQ(PauseThreadProc(&scene()), 1u);
  EXPECT_EQ(host_.presented, 3);
  EXPECT_GE(host_.now - start, 2000u);
  EXPECT_LT(host_.now - start, 2200u);
  EXPECT_TRUE(ReportText().ends_with(kQuitByItself)) << ReportText();
}

TEST_F(PauseThreadTest, WmQuitEndsTheLoopBeforeItDraws) {
  PostThreadMessage(GetCurrentThreadId(), WM_APP, 0, 0);
  PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
  scene().m_Job.Set(1, 1, 0, 0);
  EXPECT_EQ(PauseThreadProc(&scene()), 1u);
  EXPECT_EQ(host_.presented, 0);
}

TEST_F(PauseThreadTest, AGameWaitHoldsTheGameForSixFramesATenth) {
  ASSERT_EQ(PlayScene, &scene());
  cFlowCmd wait;
  wait.kind = 18;
  wait.parameters.assign(1, 3);
  ExecGameWait(Player[0], wait);
  EXPECT_EQ(host_.presented, 18);
  EXPECT_TRUE(scene().m_MessageList.empty());
  EXPECT_FALSE(thPause.IsRunning());
}

TEST_F(PauseThreadTest, ACloseDuringAWaitEndsItAndThePlayFrameClosesAgain) {
  ResetCloseRequestCount();
  std::atomic<bool> closed{false};
  // The window thread: WM_CLOSE while the pause loop runs.
  std::thread window([&] {
    while (!thPause.IsRunning()) std::this_thread::yield();
    scene().m_bAbort = 1;
    PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
    closed = true;
  });
  cJobRequest job;
  job.Set(1, 1, 0, 0);  // a key that never comes
  EXPECT_EQ(scene().HoldGame(job), 0);
  window.join();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(thPause.IsRunning());
  // Play does nothing more but ask to close.
  ExecMessage(Player[0], cFlowCmd{}, 0);
  EXPECT_TRUE(scene().m_MessageList.empty());
  scene().Run();
  EXPECT_EQ(CloseRequestCount(), 1);
}

// A close that found no loop running (the game thread was about to start
// one) ends the game thread instead: its WM_QUIT, waiting before the hold
// or coming while the loop runs, ends the hold and aborts play, and stays
// for the game loop.
TEST_F(PauseThreadTest, TheGameThreadsQuitEndsAHoldThatTheCloseFoundNotYetRunning) {
  for (const bool beforeTheHold : {true, false}) {
    SCOPED_TRACE(beforeTheHold ? "before the hold" : "during the hold");
    scene().m_bAbort = 0;
    const DWORD game = GetCurrentThreadId();
    std::thread window;
    if (beforeTheHold) {
      PostQuitMessage(0);
    } else {
      window = std::thread([&] {
        while (!thPause.IsRunning()) std::this_thread::yield();
        PostThreadMessage(game, WM_QUIT, 0, 0);
      });
    }
    cJobRequest job;
    job.Set(1, 1, 0, 0);  // a key that never comes
    EXPECT_EQ(scene().HoldGame(job), 0);
    if (window.joinable()) window.join();
    EXPECT_EQ(scene().m_bAbort, 1);
    EXPECT_FALSE(thPause.IsRunning());
    EXPECT_TRUE(QuitRequested()) << "the game loop ends on it";
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

// The window loses the focus before a hold: its loop waits (the thread
// idles) and draws nothing until the window is active again.
TEST_F(PauseThreadTest, AnInactiveHoldWaitsAndDrawsItsFramesOnceTheWindowIsActiveAgain) {
  bAppActive.Set(false);
  std::atomic<bool> activeAtFirstFrame{false};
  At(1, [&] { activeAtFirstFrame = bAppActive.IsSet(); });
  // The window thread: activates the window once the loop waits.
  std::thread window([&] {
    while (!thPause.IsRunning()) std::this_thread::yield();
    const DWORD loop = thPause.m_dwThreadId;
    while (!PostThreadMessage(loop, WM_APP, 0, 0)) std::this_thread::yield();
    WaitForThreadIdle(loop, 60000);
    bAppActive.Set(true);
  });
  cJobRequest job;
  job.Set(3, 0, 4, 0);
  EXPECT_EQ(scene().HoldGame(job), 1);
  window.join();
  EXPECT_TRUE(activeAtFirstFrame);
  EXPECT_EQ(host_.presented, 4);
}

// As the program runs it: the game thread (the test's) holds for a message
// that waits for the key while thPause draws 200 frames, and the window
// thread plays the sounds. The thread checker's build runs this one too.
TEST_F(PauseThreadTest, AWaitingMessageHoldsTheGameThreadWhileThePauseThreadDrawsItsFrames) {
  const testutil::WindowThread windowThread(WindowProc);
  const testutil::ProcessStateKeeper backToTheTestWindow;  // before the window thread ends
  hWndMain = windowThread.window();
  At(200, [&] { keys_.HoldOnly({'Z'}); });
  cFlowCmd message;
  message.kind = kCmdMessage;
  message.parameters.assign(static_cast<size_t>(CharaCmdKinds[kCmdMessage].paramCount), 0);
  message.parameters[6] = kShowUntilKey;
  message.parameters[8] = 1;  // the game waits for it
  message.text = "wait";
  ExecMessage(Player[0], message, 0);
  EXPECT_EQ(host_.presented, 200);
  EXPECT_EQ(DrawnFrames(), 200u);
  EXPECT_EQ(Sounds(), (std::vector<WPARAM>{kSoundMessageOpen, kSoundMessageClose}));
  EXPECT_EQ(scene().m_bButtonLatch, 1);
  EXPECT_TRUE(scene().m_MessageList.empty()) << "the window goes with its wait";
  EXPECT_FALSE(thPause.IsRunning());
}

// The ranking display after a registered result, on the play mode's ranking
// kinds: button 4 shows the next enabled kind when there is more than one.
TEST_F(PauseThreadTest, TheRankingShowsItsKindsUntilTheDecideButton) {
  const struct {
    cCheckedVector<uint8_t> kinds;
    int32_t kindAfter;
    std::vector<WPARAM> sounds;
  } cases[] = {
      {{1, 0, 1, 0, 0}, 0, {kSoundRankingPanel, kSoundDecide}},  // from clear time on to score
      {{0, 0, 1, 0, 0}, 2, {kSoundDecide}},                      // one kind: button 4 does nothing
  };
  for (const auto& c : cases) {
    host_.presented = 0;
    steps_.log.clear();
    Sounds().clear();
    host_.afterPresent.clear();
    cRankingSet& set = SystemData.RankingSets[kPlayFree];
    set.bRankingOn = 1;
    set.RankingKinds = c.kinds;
    SaveData.nRankingKind = 1;  // not enabled: the display starts on the next enabled kind
    At(1, [&] { keys_.HoldOnly({'V'}); });
    At(2, [&] { keys_.HoldOnly({}); });
    At(3, [&] { keys_.HoldOnly({'Z'}); });
    EXPECT_EQ(RankingThreadProc(&scene()), 1u);
    keys_.HoldOnly({});
    EXPECT_EQ(host_.presented, 3);
    EXPECT_EQ(DrawnFrames(), 3u);
    EXPECT_EQ(SaveData.nRankingKind, c.kindAfter);
    EXPECT_EQ(Sounds(), c.sounds);
  }
}

TEST_F(PauseThreadTest, ACloseDuringTheRankingEndsItAndThePlayFrameClosesAgain) {
  ResetCloseRequestCount();
  SystemData.RankingSets[kPlayFree].bRankingOn = 1;
  // The window thread: WM_CLOSE while the ranking shows.
  std::thread window([&] {
    while (!thRanking.IsRunning()) std::this_thread::yield();
    scene().m_bAbort = 1;
    PostThreadMessage(thRanking.m_dwThreadId, WM_QUIT, 0, 0);
  });
  ASSERT_TRUE(thRanking.Start(RankingThreadProc, &scene()));
  thRanking.Wait();  // as the game thread does
  window.join();
  EXPECT_FALSE(thRanking.IsRunning());
  EXPECT_TRUE(Sounds().empty()) << "no decide sound for a close";
  scene().Run();
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(PauseThreadTest, AnAbortedRankingStopsDrawingAndQuitsByItselfAfterTwoSeconds) {
  At(2, [&] { scene().m_bAbort = 1; });
  const DWORD start = host_.now;
  EXPECT_EQ(RankingThreadProc(&scene()), 1u);
  EXPECT_EQ(host_.presented, 2);
  EXPECT_GE(host_.now - start, 2000u);
  EXPECT_LT(host_.now - start, 2200u);
  EXPECT_TRUE(Sounds().empty());
  EXPECT_TRUE(ReportText().ends_with(kQuitByItself)) << ReportText();
}

}  // namespace
