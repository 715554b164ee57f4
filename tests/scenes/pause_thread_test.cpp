// The pause loop and the ranking display, run on the test's fake clock with
// keys scripted frame by frame from the present. Most tests call the loop
// directly on the test thread; those of the hold run it on thPause as the
// game thread does.

#include <atomic>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "data/replay.h"
#include "draw/picture_table.h"
#include "flow/executors.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "platform/threads.h"
#include "scenes/pause_thread.h"
#include "scenes/play_steps_recorder.h"
#include "scenes/scene_test_util.h"
#include "support/process_state.h"

namespace {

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
    ReqDone = 1;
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
    bAppActive = 1;
    testWindow_ = CreateWindowHandle(WindowProc);
    savedWindow_ = hWndMain;
    hWndMain = testWindow_;
    // After present n the keys of the script's entry n are held.
    FrameHost.present = [this] {
      ++host_.presented;
      const auto keys = script_.find(host_.presented);
      if (keys != script_.end()) keys->second();
    };
  }
  ~PauseThreadTest() override {
    bAppActive = 0;
    hWndMain = savedWindow_;
    DestroyWindow(testWindow_);
    SceneManager.Clear();
  }

  cScenePlay& scene() { return *scene_; }
  size_t DrawnFrames() const { return steps_.Starting("DrawMessages").size(); }
  void At(int present, std::function<void()> action) { script_[present] = std::move(action); }

  testutil::RecordingSteps steps_;
  cScenePlay* scene_ = nullptr;
  cFakeInput keys_;
  std::map<int, std::function<void()>> script_;
  HWND testWindow_ = nullptr;
  HWND savedWindow_ = nullptr;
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
    script_.clear();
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
  scene().PlayFrame();
  EXPECT_EQ(CloseRequestCount(), 1);
}

}  // namespace
