// The process entry in this process: the game thread's loop, the window
// thread's loop, the single-instance question, and whole runs of WinMain
// on SDL's dummy display with a frame step that stands for the scenes.

#include "shell/win_main.h"

#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "data/stage_images.h"
#include "data/stage_load_order.h"
#include "demo_project.h"
#include "draw/dd_state.h"
#include "draw/draw_test_util.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "scenes/frame_timing.h"
#include "scenes/menu.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_title.h"
#include "editor_listener.h"
#include "platform/clock.h"
#include "platform/close_signals.h"
#include "platform/editor_link.h"
#include "platform/game_window.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "project_dir.h"
#include "shell/main_window.h"
#include "shell/start_state_keeper.h"
#include "support/checked_vector.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/thread.h"

namespace {

std::atomic<int> framesStepped{0};
std::atomic<int> lastFrame{0};  // the frame that returns 0

int CountingStep() { return ++framesStepped == lastFrame ? 0 : 1; }

class GameLoopTest : public testutil::LoggedTest {
 protected:
  GameLoopTest() {
    FrameStep = CountingStep;
    framesStepped = 0;
    lastFrame = 5;
  }
  ~GameLoopTest() override { thGame.Exit(cThread::kWorkerExitPolls); }

 private:
  testutil::StartStateKeeper keeper_;
};

// An inactive loop waits (its thread idles) and runs its frames once the
// window is active again.
TEST_F(GameLoopTest, FramesRunOnlyWhileActiveAndAFailedFrameClosesTheGame) {
  ASSERT_TRUE(thGame.Start(GameLoop, nullptr));
  ASSERT_TRUE(WaitForThreadIdle(thGame.m_dwThreadId, 60000));
  EXPECT_EQ(framesStepped, 0);
  bAppActive.Set(true);
  thGame.m_hThread->WaitForEnd();
  EXPECT_EQ(framesStepped, 5);
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(GameLoopTest, AQuitRightAfterTheStartEndsTheThread) {
  const int abandoned = AbandonedThreadCount();
  ASSERT_TRUE(thGame.Start(GameLoop, nullptr));
  thGame.Exit(cThread::kWorkerExitPolls);
  EXPECT_FALSE(thGame.IsRunning());
  EXPECT_EQ(AbandonedThreadCount(), abandoned);
}

LRESULT EmptyVectorIndex(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_USER) return DefWindowProc(window, message, wParam, lParam);
  cCheckedVector<int> empty;
  return empty[0];
}

class MessageLoopTest : public testutil::LoggedTest {};

TEST_F(MessageLoopTest, AnIndexIntoAnEmptyVectorIsReportedAndClosesTheGame) {
  const HWND window = CreateWindowHandle(EmptyVectorIndex);
  LRESULT sentResult = 1;
  std::thread sender([&] { sentResult = SendMessage(window, WM_USER, 0, 0); });
  while (sentResult == 1) {
    MSG msg;
    try {
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    } catch (const std::out_of_range&) {
      break;  // the send ran here and threw
    }
    Sleep(1);
  }
  sender.join();
  EXPECT_EQ(sentResult, 0);  // the sender is released with 0
  ResetCloseRequestCount();

  // The window thread's loop catches it and goes on.
  PostMessage(window, WM_USER, 0, 0);
  PostQuitMessage(3);
  EXPECT_EQ(RunMessageLoop(), 3);
  EXPECT_NE(ReportText().find("invalid vector<T> subscript"), std::string::npos);
  EXPECT_GE(CloseRequestCount(), 1);
  DestroyWindow(window);
}

class SingleInstanceTest : public testutil::LoggedTest {
 protected:
  const std::string path_ = (scratch_ / "korvane4-test.lock").string();
};

TEST_F(SingleInstanceTest, ASecondCopyAsksAndStopsOnNo) {
  cInstanceLock first(path_);
  EXPECT_TRUE(CheckSingleInstance(first));
  EXPECT_TRUE(first.Held());
  EXPECT_TRUE(RecordedMessageBoxes().empty());

  cInstanceLock second(path_);
  EXPECT_FALSE(CheckSingleInstance(second));  // the recorder answers No
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(RecordedMessageBoxes()[0].caption, "二重起動");
  EXPECT_EQ(RecordedMessageBoxes()[0].type, MB_YESNO);
  EXPECT_FALSE(second.Held());
}

TEST_F(SingleInstanceTest, YesWithoutARunningCopyToEndGoesOn) {
  cInstanceLock first(path_);
  ASSERT_TRUE(first.TryTake());
  SetMessageBoxAnswer([](const RecordedMessageBox&) { return IDYES; });
  cInstanceLock second(path_);
  // The holder is this very process, which cannot be ended: as when the
  // running copy's window is not found, the start goes on.
  EXPECT_TRUE(CheckSingleInstance(second));
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

// WinMain in a scratch project folder. Whatever a run loads into the
// long-lived objects is put back afterwards.
class WinMainTest : public testutil::ProjectDirTest {
 protected:
  WinMainTest() : runtime_("XDG_RUNTIME_DIR", scratch_.path().c_str()) {
    FrameStep = CountingStep;
    framesStepped = 0;
    lastFrame = 20;
  }
  ~WinMainTest() override {
    ReleaseCloseSignals();  // WinMain leaves them caught for the process's end
    ResetRecordedMessageBoxes();
  }

  void SetUp() override {
    const char* error = nullptr;
    if (!OpenDisplay(&error)) GTEST_SKIP() << error;
    CloseDisplay();
  }

  std::string Report() const { return testutil::ReadFileBytes("Report_Game.txt"); }

 private:
  testutil::ScopedVariable runtime_;
  testutil::StartStateKeeper keeper_;
};

TEST_F(WinMainTest, TheDemoRunsUntilAFrameFailsAndClosesInOrder) {
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 0);
  EXPECT_EQ(framesStepped, 20);
  const std::string report = Report();
  EXPECT_EQ(report.rfind("App : ver 785\r\n", 0), 0u);
  EXPECT_NE(report.find("Mode : Window"), std::string::npos);
  EXPECT_EQ(report.find("System.ini"), std::string::npos);  // the demo's System.ini reads
  EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat"));
  EXPECT_EQ(hWndMain, nullptr);
  EXPECT_FALSE(thGame.IsRunning());
}

// The names of this process's threads, by thread id.
std::map<std::string, std::string> ProcessThreads() {
  std::map<std::string, std::string> threads;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name = testutil::ReadFileBytes(task.path() / "comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    threads[task.path().filename().string()] = name;
  }
  return threads;
}

// A run started in a process that goes on (a test) leaves no thread of its
// own behind: a later fork or exit meets none of them.
TEST_F(WinMainTest, ARunLeavesNoThreadBehind) {
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  const std::map<std::string, std::string> before = ProcessThreads();
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 0);
  ReleaseCloseSignals();  // their watcher is left for the process's end
  for (const auto& [id, name] : ProcessThreads())
    EXPECT_TRUE(before.contains(id)) << "thread " << id << " (" << name << ") is left running";
}

// The title's frames, each with the cursor row it showed, and the keys a
// player holds.
struct TitleFrame {
  uint64_t sum;
  int32_t row;
};
std::vector<TitleFrame> titleFrames;
cFakeInput* playerKeys = nullptr;

// The real frame step, with Down held for six frames (100 ms) once the
// title's menu is up; each finished frame is summed in place of showing it.
int StepTheTitle() {
  const int frame = ++framesStepped;
  if (frame == 40) playerKeys->Press(VK_DOWN);
  if (frame == 46) playerKeys->Release(VK_DOWN);
  FrameHost.present = [] {
    uint64_t sum = 1469598103934665603ull;
    for (uint32_t pixel : testutil::RawPixels(BackBuffer)) sum = (sum ^ pixel) * 1099511628211ull;
    titleFrames.push_back({sum, MenuCursor.Current().row});
  };
  const int stepped = SceneManager.Step();
  FrameHost.present = nullptr;
  return stepped != 0 && frame < 70 ? 1 : 0;
}

TEST_F(WinMainTest, WithoutAStageTheDemoStartsAtItsTitleWhoseCursorAKeyMoves) {
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  cFakeInput keys;
  playerKeys = &keys;
  titleFrames.clear();
  FrameStep = StepTheTitle;
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 0);
  ASSERT_EQ(titleFrames.size(), 70u);
  EXPECT_EQ(titleFrames[38].row, 0);
  EXPECT_EQ(titleFrames[45].row, 1) << "Down moved the cursor one row";
  EXPECT_EQ(titleFrames[38].sum, titleFrames[35].sum) << "the menu stands still";
  EXPECT_NE(titleFrames[45].sum, titleFrames[38].sum) << "the cursor is drawn on its new row";
  const std::string report = Report();
  EXPECT_EQ(report.find("err "), std::string::npos) << report;
}

// The game thread sends the terminate signal to its own process midway.
int SignalOnFrame3() {
  if (++framesStepped == 3) std::raise(SIGTERM);
  return 1;
}

TEST_F(WinMainTest, ATerminateSignalClosesTheGameInOrderWithExitCode0) {
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  FrameStep = SignalOnFrame3;
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 0);
  EXPECT_GE(framesStepped, 3);
  EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat"));
}

// Only a signal ends these runs.
int EndlessStep() {
  ++framesStepped;
  Sleep(1);
  return 1;
}

// A terminate signal at a step of start-up (when the report log gains the
// line that the step writes), before the game thread exists, is noted and
// closes the game in order once its window is up: exit code 0, the window
// place saved.
class StartUpSignalTest : public WinMainTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartUpSignalTest, ClosesInOrderWithExitCode0) {
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  FrameStep = EndlessStep;
  const std::string step = GetParam();
  std::atomic<bool> raised = false;
  std::atomic<bool> ended = false;  // a start that failed before the step
  std::thread signaller([&] {
    while (!ended && Report().find(step) == std::string::npos)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    if (ended) return;
    std::raise(SIGTERM);
    raised = true;
  });
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 0);
  ended = true;
  signaller.join();
  EXPECT_TRUE(raised);
  EXPECT_EQ(Report().rfind("App : ver 785\r\n", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists("user_data/Window.dat"));
  EXPECT_EQ(hWndMain, nullptr);
  EXPECT_FALSE(thGame.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(EveryStep, StartUpSignalTest, ::testing::Values("App : ver", "OS : ", "Mode : Window"));

// A test play of a stage whose file holds a bad index fails its start and
// says so: the box, a report-log line and exit code 1, also when the window
// thread takes what the load posted before it sees the load's end.
TEST_F(WinMainTest, ATestPlayOfAStageWithABadIndexFailsSayingWhy) {
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  testutil::WriteFileBytes("data/stg4/bad.stg4_000", testutil::BadIndexStageFile());
  {
    const testutil::CallerTakesLoadMessagesFirst windowFirst;
    EXPECT_EQ(WinMain("data\\stg4\\bad.stg4_000", SW_SHOWNORMAL), 1);
  }
  EXPECT_EQ(framesStepped, 0);
  const std::vector<RecordedMessageBox> boxes = RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "ステージファイル data\\stg4\\bad.stg4_000 の読み込みに失敗しました！");
  const std::string report = Report();
  EXPECT_NE(report.find("err V["), std::string::npos) << report;
  EXPECT_NE(report.find("TestPlay : data\\stg4\\bad.stg4_000 cannot be played"), std::string::npos) << report;
  // The close the bad index asked for came after the box, and was never
  // taken: a failed start leaves its window to the process's end.
  int closes = 0;
  MSG msg;
  while (PeekMessage(&msg, MainWindow.m_hWnd, 0, 0, PM_REMOVE)) closes += msg.message == WM_CLOSE ? 1 : 0;
  EXPECT_EQ(closes, 1);
}

TEST_F(WinMainTest, AStartByTheEditorTellsItTheWindowExistsAndThatStartUpFailed) {
  testutil::EditorListener editor;
  ASSERT_TRUE(editor.Bound());
  const testutil::ScopedVariable socketVariable(kEditorSocketVariable, editor.path().c_str());

  // A folder without "data" and without "default" to make it from (it
  // holds the instance lock, so it is not empty): a failed start.
  EXPECT_EQ(WinMain("", SW_SHOW), 1);
  EXPECT_EQ(framesStepped, 0);
  const uint64_t window = reinterpret_cast<uintptr_t>(MainWindow.m_hWnd);
  EXPECT_EQ(editor.Next(), (std::vector<uint64_t>{1, 1, window}));
  EXPECT_EQ(editor.Next(), (std::vector<uint64_t>{0, 0, window}));
  EXPECT_TRUE(editor.Next().empty());
  EXPECT_EQ(Report(), "") << "a folder that holds no game gets no report log";
}

}  // namespace
