// A replay's whole way, as a player takes it, in one process: the demo
// starts at its title, a stage is opened through the title's stage-file
// entry and the open dialog, played with keys held, and its replay saved
// with F1 through the save dialog under the proposed name; back at the
// title, the replay is opened through the replay entry and its dialog, and
// it plays back to the world the live play left. The dialogs are answered
// by the headless driver as a player would answer them; the main window
// serves the game's file requests on this thread, as the window thread
// does in the program.

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/replay.h"
#include "data/save_data.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "scenes/menu.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "scenes/scene_title.h"
#include "shell/demo_start_test.h"
#include "shell/file_dialogs.h"
#include "shell/keyboard_hook.h"
#include "world/world_checksum.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDecideKey = 'Z';  // button 1 in the default key configuration
constexpr int kJumpKey = 'X';
constexpr int kMostFrames = 2000;  // any wait below is far shorter

class ReplayRoundTripTest : public testutil::DemoStartTest {
 protected:
  ~ReplayRoundTripTest() override {
    SetDialogScript(nullptr);
    cHook::UnhookAll();
  }

  // Runs frames until `done` holds; false when it never does.
  template <typename Done>
  bool StepUntil(Done done) {
    for (int frame = 0; frame < kMostFrames; ++frame) {
      if (done()) return true;
      if (SceneManager.Step() == 0) return false;
    }
    return done();
  }

  // One frame with `vKey` down, then one with it up: a press the menus see.
  void Tap(int vKey) {
    keys_.Press(vKey);
    SceneManager.Step();
    keys_.Release(vKey);
    SceneManager.Step();
  }

  static cSceneTitle* Title() {
    return SceneManager.m_nCurrentKind == kSceneTitle ? static_cast<cSceneTitle*>(SceneManager.SceneOf(kSceneTitle))
                                                      : nullptr;
  }
  static cScenePlay* PlayingScene() {
    cScenePlay* scene = SceneManager.m_nCurrentKind == kScenePlay ? SceneManager.ScenePlay() : nullptr;
    return scene != nullptr && scene->m_nState == kPlayFrame ? scene : nullptr;
  }

  // At the title's menu, moves the cursor to `entry` and decides it, the
  // dialog it opens answered by `answer`.
  void DecideAtTitle(int32_t entry, std::function<void(HWND)> answer) {
    ASSERT_TRUE(StepUntil([] { return Title() != nullptr && Title()->m_nState == kTitleMenu; }));
    for (int row = 0; row < Title()->m_nEntryCount && Title()->m_Entries[MenuCursor.Current().row] != entry; ++row)
      Tap(VK_DOWN);
    ASSERT_EQ(Title()->m_Entries[MenuCursor.Current().row], entry) << "the demo's title offers the entry";
    SetDialogScript(std::move(answer));
    Tap(kDecideKey);
    SetDialogScript(nullptr);
  }

  // Presses the default button, then cancels a dialog it leaves open, so
  // that a dialog that refuses the answer fails the test instead of waiting.
  static void PressDefault(HWND dialog) {
    DialogKeyDown(dialog, VK_RETURN);
    PostMessage(dialog, WM_COMMAND, MakeWParam(IDCANCEL, BN_CLICKED), 0);
  }

  // Opens `name` in the dialog's folder, as typed into the name box.
  static std::function<void(HWND)> OpenByName(std::string name) {
    return [name = std::move(name)](HWND dialog) {
      DialogTypeText(dialog, name);
      PressDefault(dialog);
    };
  }

  cFakeInput keys_;
};

TEST_F(ReplayRoundTripTest, AStagePlayedFromTheTitleIsSavedThroughTheDialogAndPlaysBackToTheSameWorld) {
  ASSERT_TRUE(AppInit("", SW_SHOWNORMAL));
  DecideAtTitle(kTitleStageFile, OpenByName("stage1.stg4_000"));
  ASSERT_TRUE(StepUntil([] { return PlayingScene() != nullptr; })) << "the chosen stage plays";
  ASSERT_EQ(SceneManager.m_nPlayMode, kPlayFree);

  // Live play: run right, jumping now and then.
  cScenePlay* live = PlayingScene();
  const double startX = Player[0].m_Box.x1;
  keys_.Press(VK_RIGHT);
  for (int frame = 0; frame < 240; ++frame) {
    if (frame % 40 == 0) keys_.Press(kJumpKey);
    if (frame % 40 == 20) keys_.Release(kJumpKey);
    ASSERT_NE(SceneManager.Step(), 0);
    ASSERT_EQ(PlayingScene(), live) << "the hero lives through the run";
  }
  keys_.HoldOnly({});
  SceneManager.Step();
  const int32_t playedFrames = live->m_nFrame;
  const double heroX = Player[0].m_Box.x1;
  ASSERT_GT(heroX, startX) << "the keys moved the hero";
  const uint64_t world = WorldChecksum(*live);

  std::string proposed;
  SetDialogScript([&proposed](HWND dialog) {
    GetDlgItemText(dialog, kChooserName, proposed);
    PressDefault(dialog);
  });
  keys_.Press(VK_F1);
  SceneManager.Step();
  keys_.Release(VK_F1);
  SetDialogScript(nullptr);
  ASSERT_FALSE(proposed.empty()) << "the save dialog came up";
  ASSERT_TRUE(fs::exists("user_data/rpl4/" + proposed)) << proposed;

  // Back to the title through the pause menu's last choice.
  Tap(VK_SPACE);
  ASSERT_TRUE(StepUntil([live] { return live->m_nState == kPlayPauseMenu; }));
  Tap(VK_UP);
  Tap(kDecideKey);
  ASSERT_TRUE(StepUntil([] { return Title() != nullptr; })) << "the pause menu leads back to the title";

  Replay.Clear();
  DecideAtTitle(kTitleReplay, OpenByName(proposed));
  ASSERT_TRUE(StepUntil([] { return PlayingScene() != nullptr; })) << "the replay plays";
  EXPECT_EQ(SceneManager.m_nPlayMode, kPlayReplay);
  cScenePlay* playback = PlayingScene();
  keys_.Press(VK_LEFT);  // what the keys say is not what plays back
  ASSERT_TRUE(StepUntil([playback, playedFrames] { return playback->m_nFrame >= playedFrames; }));
  EXPECT_EQ(playback->m_nFrame, playedFrames);
  EXPECT_EQ(Player[0].m_Box.x1, heroX);
  EXPECT_EQ(WorldChecksum(*playback), world);
}

}  // namespace
