// The replay requests of the game's threads as the main window serves
// them: saving through the save dialog under the proposed name, opening it
// again, and damaged or unwritable files that are reported without ending
// the program.

#include "shell/file_requests.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/data_state_keeper.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/input/keyboard.h"
#include "shell/file_dialogs.h"
#include "shell/keyboard_hook.h"
#include "support/main_window_handle.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

class ReplayRequestTest : public testutil::LoggedTest {
 protected:
  ReplayRequestTest() {
    fs::create_directories("user_data/rpl4");
    SaveData.StageBase = "data\\stg4\\forest.";
    Replay.Clear();
    for (int16_t i = 0; i < 40; ++i) Replay.AddFrame(ReplayFrame{static_cast<int16_t>(i / 10), 1});
  }
  ~ReplayRequestTest() override {
    SetDialogScript(nullptr);
    cHook::UnhookAll();
  }
  // Serves `request` with the dialog answered by `answer`; ReqResult comes back.
  static int Serve(void (*request)(), std::function<void(HWND)> answer) {
    SetDialogScript(std::move(answer));
    ReqDone.Set(false);
    ReqResult = -1;
    request();
    EXPECT_TRUE(ReqDone.IsSet());
    return ReqResult;
  }
  static void SaveCurrent() { RunSaveReplayRequest(0); }
  static void Press(HWND dialog) { DialogKeyDown(dialog, VK_RETURN); }

 private:
  testutil::DataStateKeeper dataState_;
};

TEST_F(ReplayRequestTest, ASavedReplayOpensAgainWithTheSameRecording) {
  const cReplay recorded = Replay;
  EXPECT_EQ(Serve(SaveCurrent, [](HWND dialog) {
              std::string proposed;
              GetDlgItemText(dialog, kChooserName, proposed);
              EXPECT_EQ(proposed, "forest_00.rpl4_785");
              Press(dialog);
            }),
            1);
  EXPECT_TRUE(fs::exists("user_data/rpl4/forest_00.rpl4_785"));
  Replay.Clear();
  EXPECT_EQ(Serve(RunOpenReplayRequest, [](HWND dialog) {
              DialogTypeText(dialog, "forest_00.rpl4_785");
              Press(dialog);
            }),
            1);
  EXPECT_EQ(Stage.FilePath, "user_data\\rpl4\\forest_00.rpl4_785");
  EXPECT_EQ(Replay.AValues, recorded.AValues);
  EXPECT_EQ(Replay.ARuns, recorded.ARuns);
  EXPECT_EQ(Replay.BValues, recorded.BValues);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(ReplayRequestTest, CancelledDialogsServeWithZero) {
  EXPECT_EQ(Serve(SaveCurrent, [](HWND dialog) { DialogKeyDown(dialog, VK_ESCAPE); }), 0);
  EXPECT_EQ(Serve(RunOpenReplayRequest, [](HWND dialog) { DialogKeyDown(dialog, VK_ESCAPE); }), 0);
  EXPECT_TRUE(fs::is_empty("user_data/rpl4"));
}

TEST_F(ReplayRequestTest, ADamagedReplayIsReportedAndChangesNothing) {
  Serve(SaveCurrent, Press);
  const std::string path = "user_data/rpl4/forest_00.rpl4_785";
  fs::resize_file(path, fs::file_size(path) / 2);
  const std::string before = testutil::ReadFileBytes(path);
  const cReplay current = Replay;
  EXPECT_EQ(Serve(RunOpenReplayRequest, [](HWND dialog) {
              DialogTypeText(dialog, "forest_00.rpl4_785");
              Press(dialog);
            }),
            0);
  EXPECT_EQ(Replay.AValues, current.AValues);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("forest_00.rpl4_785"), std::string::npos);
  EXPECT_EQ(testutil::ReadFileBytes(path), before);
  EXPECT_EQ(CloseRequestCount(), 0);
}

// A replay folder that leads outside the project cannot be written: the
// player is told, and play goes on.
TEST_F(ReplayRequestTest, AnUnwritableReplayIsReportedAndPlayGoesOn) {
  const fs::path outside = fs::path(scratch_.path()).concat("_outside");
  fs::create_directories(outside);
  fs::remove_all("user_data/rpl4");
  fs::create_directory_symlink(outside, "user_data/rpl4");
  EXPECT_EQ(Serve(SaveCurrent, Press), 1);
  EXPECT_TRUE(fs::is_empty(outside));
  fs::remove_all(outside);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
