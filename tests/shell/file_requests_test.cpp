// The file requests of the game's threads as the main window serves them:
// saving a replay through the save dialog under the proposed name, opening
// it again, opening a stage to play, and damaged or unwritable files that
// are reported without ending the program.

#include "shell/file_requests.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/record_images.h"
#include "data/stage_images.h"
#include "data/stage_load_order.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/input/keyboard.h"
#include "platform/message_box.h"
#include "shell/file_dialogs.h"
#include "shell/keyboard_hook.h"
#include "support/main_window_handle.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;

// A file request served on this thread, its dialog answered by a script.
class DialogRequestTest : public testutil::LoadContextTest {
 protected:
  ~DialogRequestTest() override {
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
  static void Press(HWND dialog) { DialogKeyDown(dialog, VK_RETURN); }
  // The dialog's answer: the file `name` of the folder it shows.
  static std::function<void(HWND)> Choose(std::string name) {
    return [name](HWND dialog) {
      DialogTypeText(dialog, name);
      Press(dialog);
    };
  }
};

class ReplayRequestTest : public DialogRequestTest {
 protected:
  ReplayRequestTest() {
    fs::create_directories("user_data/rpl4");
    SaveData.StageBase = "data\\stg4\\forest.";
    Replay.Clear();
    for (int16_t i = 0; i < 40; ++i) Replay.AddFrame(ReplayFrame{static_cast<int16_t>(i / 10), 1});
  }
  static void SaveCurrent() { RunSaveReplayRequest(0); }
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
  EXPECT_EQ(Serve(RunOpenReplayRequest, Choose("forest_00.rpl4_785")), 1);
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
  EXPECT_EQ(Serve(RunOpenReplayRequest, Choose("forest_00.rpl4_785")), 0);
  EXPECT_EQ(Replay.AValues, current.AValues);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("forest_00.rpl4_785"), std::string::npos);
  EXPECT_EQ(testutil::ReadFileBytes(path), before);
  EXPECT_EQ(CloseRequestCount(), 0);
}

// A replay saved under the name of one already there, even a damaged one,
// replaces it once the player has said yes to the question: the player
// chose it, so nothing is kept aside.
TEST_F(ReplayRequestTest, AReplaySavedOverAnExistingOneAfterTheQuestionReplacesIt) {
  const std::string path = "user_data/rpl4/forest_00.rpl4_785";
  testutil::WriteFileBytes(path, "damaged");
  SetMessageBoxAnswer([](const RecordedMessageBox& box) { return box.type == MB_YESNO ? IDYES : IDOK; });
  EXPECT_EQ(Serve(SaveCurrent,
                  [](HWND dialog) {
                    SetDlgItemText(dialog, kChooserName, "forest_00.rpl4_785");
                    Press(dialog);
                  }),
            1);
  SetMessageBoxAnswer(nullptr);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u) << "the question";
  EXPECT_EQ(RecordedMessageBoxes()[0].type, MB_YESNO);
  EXPECT_FALSE(fs::exists(path + ".bad"));
  Replay.Clear();
  EXPECT_EQ(Serve(RunOpenReplayRequest, Choose("forest_00.rpl4_785")), 1);
  EXPECT_EQ(Replay.AValues.size(), 4u);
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

using OpenStageRequestTest = DialogRequestTest;

// A stage the player picks that cannot be played is said, and the title
// stays: result 0 and no close, whichever close the load would ask for.
TEST_F(OpenStageRequestTest, AStageThatCannotBePlayedKeepsTheTitle) {
  fs::create_directories("data/stg4");
  testutil::StageImage damaged = testutil::PlayableStageImage();
  damaged.terminator = 5;
  testutil::StageImage heroless = testutil::PlayableStageImage();
  heroless.placedCharas.clear();
  testutil::WriteFileBytes("data/stg4/damaged.stg4_000", damaged.File());
  testutil::WriteFileBytes("data/stg4/bad-index.stg4_000", testutil::BadIndexStageFile());
  testutil::WriteFileBytes("data/stg4/heroless.stg4_000", heroless.File());
  testutil::WriteFileBytes("data/stg4/good.stg4_000", testutil::PlayableStageImage(33).File());
  const struct {
    const char* file;
    int result;
    const char* said;
  } cases[] = {
      {"damaged.stg4_000", 0, "が破損しています！"},
      {"bad-index.stg4_000", 0, "の読み込みに失敗しました！"},
      {"heroless.stg4_000", 0, "主人公が配置されていないのでプレイできません！"},
      {"good.stg4_000", 1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ResetRecordedMessageBoxes();
    EXPECT_EQ(Serve(RunOpenStageRequest, Choose(c.file)), c.result);
    const std::vector<RecordedMessageBox> boxes = RecordedMessageBoxes();
    if (c.said == nullptr) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].text.find(c.said), std::string::npos) << boxes[0].text;
    }
    EXPECT_TRUE(IsWindow(hWndMain));
    EXPECT_EQ(CloseRequestCount(), 0);
  }
  EXPECT_EQ(PlayStage.Width, 33);
}

// Only the load's own closes are dropped: a close that anything else asks
// for on the window thread while the load runs (a handler the load's wait
// dispatches) still reaches the window.
int closesTaken = 0;

LRESULT AskForACloseOnWmUser(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) PostCloseMessage(hWndMain);
  if (message == WM_CLOSE) ++closesTaken;
  return message == WM_CLOSE ? 0 : DefWindowProc(window, message, wParam, lParam);
}

TEST_F(OpenStageRequestTest, AnotherCloseAskedForDuringTheLoadGoesOut) {
  fs::create_directories("data/stg4");
  testutil::StageImage heroless = testutil::PlayableStageImage();
  heroless.placedCharas.clear();
  testutil::WriteFileBytes("data/stg4/heroless.stg4_000", heroless.File());
  const HWND standIn = hWndMain;
  hWndMain = CreateWindowHandle(AskForACloseOnWmUser);
  closesTaken = 0;
  {
    const testutil::CallerTakesLoadMessagesFirst dispatchedMeanwhile([] { PostMessage(hWndMain, WM_USER, 0, 0); });
    EXPECT_EQ(Serve(RunOpenStageRequest, Choose("heroless.stg4_000")), 0);
  }
  MSG msg;
  while (PeekMessage(&msg, hWndMain, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  DestroyWindow(hWndMain);
  hWndMain = standIn;
  EXPECT_EQ(closesTaken, 1);
}

}  // namespace
