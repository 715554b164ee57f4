// The process entry in this process: the game thread's loop, the window
// thread's loop, the single-instance question, and whole runs of WinMain
// on SDL's dummy display with a frame step that stands for the scenes.

#include "shell/win_main.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "data/data_file.h"
#include "data/player_settings.h"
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
#include "platform/dialogs/dialog_window.h"
#include "platform/message_box.h"
#include "project_dir.h"
#include "shell/boot_dialog.h"
#include "shell/main_window.h"
#include "shell/start_state_keeper.h"
#include "support/checked_vector.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/thread.h"

namespace {

std::atomic<int> framesStepped{0};
std::atomic<int> lastFrame{0};  // the frame that returns 0

// A run ended by a frame that fails closes the game as a failure: exit
// code 1.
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
  // WinMain leaves the close signals caught for the process's end.
  ~WinMainTest() override { ReleaseCloseSignals(); }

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
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 1);  // its last frame fails: a failure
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
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 1);  // its last frame fails: a failure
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
  EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 1);  // its last frame fails: a failure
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

// Where the platform put each dialog of a run, in the order they opened
// (window thread; read once the run is over).
std::vector<RECT> placedDialogs;

// The game asks for each of its dialogs in turn, as its scenes do: a stage
// file, a replay file, a replay's name, the ranking name.
int AskForEachDialog() {
  switch (++framesStepped) {
    case 1: SendFileRequest(kReqOpenStage, 0); break;
    case 2: SendFileRequest(kReqOpenReplay, 0); break;
    case 3: SendFileRequest(kReqSaveReplay, 0); break;
    case 4: SendNameEntryRequest(); break;
    default: return 0;
  }
  return 1;
}

// Notes where each dialog opened, then answers it: the start-up dialog
// starts the game with `backEnd`; the first file dialog is given a name that
// is not there, and its "not found" box shows as on a display with a
// screen; every other dialog is closed with Escape.
void NoteAndAnswer(HWND dialog, int backEnd) {
  RECT place{};
  GetWindowRect(dialog, &place);
  placedDialogs.push_back(place);
  if (GetDlgItem(dialog, kBootStart) != nullptr) {
    DialogClickItem(dialog, backEnd);
    DialogClickItem(dialog, kBootStart);
    return;
  }
  if (placedDialogs.size() == 2) {
    StartMessageBoxThread(MessageBoxBackEnd::kDisplay);
    DialogTypeText(dialog, "missing.stg4_000");
    DialogKeyDown(dialog, VK_RETURN);
    StartMessageBoxThread(MessageBoxBackEnd::kRecorded);
  }
  DialogKeyDown(dialog, VK_ESCAPE);
}

// In full screen the picture stands for the whole 640 x 480 screen: every
// dialog and box lies where its place on that screen puts it on the
// picture, 640 x 480 in the middle of the dummy display's 1024 x 768, with
// either drawing back end. The file dialogs are centred on the screen, as
// is the box, over the middle of the file dialog it answers. In a window
// (without a frame on the dummy display, centred) they lie on the same
// places, measured from the window.
TEST_F(WinMainTest, EveryDialogAndBoxLiesOnThePictureWhereItsScreenPlacePutsIt) {
  ASSERT_TRUE(OpenDisplay(nullptr));
  const RECT desktop = GetDesktopRect();
  CloseDisplay();
  if (desktop.right != 1024 || desktop.bottom != 768) GTEST_SKIP() << "needs SDL's dummy display, 1024 x 768";
  constexpr POINT kPicture{192, 144};  // the picture's top-left on the display
  constexpr int kCentred = -1;
  struct Expected {
    const char* dialog;
    int x, y;  // on the picture; kCentred: the middle of the screen
  };
  const Expected expected[] = {{"start-up", 133, 104}, {"stage file", 110, 75}, {"message box", kCentred, kCentred},
                               {"replay file", 110, 75}, {"replay save", 110, 75}, {"name", 240, 220}};
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  for (const auto& [windowMode, backEnd] : {std::pair{0, kBootDirect3D}, std::pair{0, kBootDirectDraw},
                                            std::pair{1, kBootDirect3D}, std::pair{1, kBootDirectDraw}}) {
    MakeFile("System.ini", "Direct3D=2\nWindowMode=" + std::to_string(windowMode) + "\nExit\n");
    std::filesystem::remove("user_data/Boot.dat");
    std::filesystem::remove("user_data/Window.dat");
    FrameStep = AskForEachDialog;
    framesStepped = 0;
    placedDialogs.clear();
    SetDialogScript([backEnd](HWND dialog) { NoteAndAnswer(dialog, backEnd); });
    EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 1);  // its last frame fails: a failure
    SetDialogScript(nullptr);
    const std::string run = "WindowMode " + std::to_string(windowMode) + ", back end " + std::to_string(backEnd);
    EXPECT_NE(Report().find(windowMode == 0 ? "Mode : Fullscreen" : "Mode : Window"), std::string::npos) << run;
    ASSERT_EQ(placedDialogs.size(), std::size(expected)) << run;
    for (size_t i = 0; i < std::size(expected); ++i) {
      const RECT& place = placedDialogs[i];
      const Expected& e = expected[i];
      const int x = e.x == kCentred ? 320 - (place.right - place.left) / 2 : e.x;
      const int y = e.y == kCentred ? 240 - (place.bottom - place.top) / 2 : e.y;
      EXPECT_EQ(place.left - kPicture.x, x) << e.dialog << ", " << run;
      EXPECT_EQ(place.top - kPicture.y, y) << e.dialog << ", " << run;
    }
  }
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

// What the window thread saw of the game window at a look the game thread
// asked for.
struct WindowLook {
  RECT client{};  // the client area on the screen
  int maxWidth = 0, maxHeight = 0;  // the largest client the display allows
  bool pictureFills = false;
};
std::vector<WindowLook> windowLooks;

constexpr UINT kLookAtTheWindow = WM_USER;
constexpr UINT kEnlargeTheWindow = WM_USER + 1;

SDL_Window* GameSdlWindow() {
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

// Whether the window shows the frame drawn last stretched over its whole
// client area: each point of a grid over the client shows the frame's pixel
// at the same place in the frame, or one of the frame pixels that a window
// pixel spans or touches, as sampling may round.
bool PictureFillsTheClient(SDL_Window* window, const std::vector<uint32_t>& frame) {
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(window), SDL_PIXELFORMAT_RGB888, 0);
  if (surface == nullptr || frame.size() != size_t{kScreenWidth} * kScreenHeight) return false;
  bool fills = true;
  for (int row = 0; row <= 24; ++row) {
    for (int column = 0; column <= 32; ++column) {
      const int x = column * (surface->w - 1) / 32, y = row * (surface->h - 1) / 24;
      uint32_t shown;
      std::memcpy(&shown, static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x, 4);
      const int frameX = x * kScreenWidth / surface->w, frameY = y * kScreenHeight / surface->h;
      const int spanX = 1 + kScreenWidth / surface->w, spanY = 1 + kScreenHeight / surface->h;
      bool found = false;
      for (int dy = -spanY; dy <= spanY; ++dy)
        for (int dx = -spanX; dx <= spanX; ++dx)
          found |= frame[static_cast<size_t>(std::clamp(frameY + dy, 0, kScreenHeight - 1)) * kScreenWidth +
                         static_cast<size_t>(std::clamp(frameX + dx, 0, kScreenWidth - 1))] == (shown & 0xFFFFFF);
      fills &= found;
    }
  }
  SDL_FreeSurface(surface);
  return fills;
}

// Runs on the window thread while the game thread waits: a look at the game
// window (once it has shown the frame handed over last), or the player
// dragging its frame out to 1500 x 1000, as far as the display lets it.
LRESULT WindowWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SDL_Window* sdl = GameSdlWindow();
  if (message == kEnlargeTheWindow && sdl != nullptr) {
    SDL_SetWindowSize(sdl, 1500, 1000);
  } else if (message == kLookAtTheWindow && sdl != nullptr) {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the display's events, the frame among them
    WindowLook look;
    POINT origin{0, 0};
    ScreenToClient(hWndMain, &origin);
    RECT size{};
    GetClientRect(hWndMain, &size);
    look.client = RECT{-origin.x, -origin.y, size.right - origin.x, size.bottom - origin.y};
    SDL_GetWindowMaximumSize(sdl, &look.maxWidth, &look.maxHeight);
    const DDSURFACEDATA& drawn = lpDTCon != nullptr && lpDTCon->bVirBackBuffer != 0 ? VirBackBuffer : BackBuffer;
    look.pictureFills = PictureFillsTheClient(sdl, testutil::Colours(drawn));
    windowLooks.push_back(look);
  }
  return DefWindowProc(window, message, wParam, lParam);
}

HWND windowWatcher = nullptr;

// The title's frames, with a look at the window once the title stands
// still, the player enlarging it, and another look.
int StepTheTitleWhileTheWindowIsLookedAt() {
  const int frame = ++framesStepped;
  if (frame == 40 || frame == 50) SendMessage(windowWatcher, kLookAtTheWindow, 0, 0);
  if (frame == 41) SendMessage(windowWatcher, kEnlargeTheWindow, 0, 0);
  return SceneManager.Step() != 0 && frame < 50 ? 1 : 0;
}

// A desktop of 1920 x 1080 in place of the dummy display's.
class StandInDesktop {
 public:
  StandInDesktop(int width, int height) { SetStandInDesktop(width, height); }
  ~StandInDesktop() { SetStandInDesktop(0, 0); }
  StandInDesktop(const StandInDesktop&) = delete;
  StandInDesktop& operator=(const StandInDesktop&) = delete;
};

// In a resizable window (WindowMode=2) on a 1920 x 1080 desktop, Direct3D
// opens at the size Window.dat holds, a small one the window takes among
// them, shows its picture over the whole client at any size, lets the
// player enlarge it and keeps the size for the next start; DirectDraw keeps
// a client of at most 640 x 480. A damaged Window.dat, or one written on a
// larger display, opens wholly within the desktop; a stored size no window
// has opens the window at its own 640 x 480.
TEST_F(WinMainTest, AResizableWindowOpensAtItsStoredSizeAndKeepsTheSizeThePlayerGaveIt) {
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  const StandInDesktop desktop(1920, 1080);
  struct Case {
    const char* name;
    const char* ini;
    RECT stored;  // x, y, width, height
    RECT opened;  // the client area on the screen
    int maxWidth, maxHeight;
    int enlargedWidth, enlargedHeight;
  };
  const Case cases[] = {
      {"Direct3D", "Direct3D=1\n", {40, 30, 1280, 960}, {40, 30, 1320, 990}, 1920, 1080, 1500, 1000},
      {"DirectDraw", "Direct3D=0\n", {40, 30, 1280, 960}, {40, 30, 680, 510}, 640, 480, 640, 480},
      {"Direct3D, small", "Direct3D=1\n", {1800, 1000, 60, 40}, {1800, 1000, 1860, 1040}, 1920, 1080, 1500, 1000},
      {"Direct3D, too large", "Direct3D=1\n", {-300, -200, 100000, 100000}, {0, 0, 1920, 1080}, 1920, 1080, 1500, 1000},
      {"Direct3D, negative", "Direct3D=1\n", {-300, -200, -640, -480}, {0, 0, 640, 480}, 1920, 1080, 1500, 1000},
      {"Direct3D, no size", "Direct3D=1\n", {40, 30, 0, 0}, {40, 30, 680, 510}, 1920, 1080, 1500, 1000},
      {"Direct3D, a larger display's place", "Direct3D=1\n", {2000, 1100, 1280, 960}, {640, 120, 1920, 1080}, 1920, 1080,
       1500, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeFile("System.ini", std::string(c.ini) + "WindowMode=2\nExit\n");
    cWindowSetting stored;
    stored.Set(c.stored.left, c.stored.top, c.stored.right, c.stored.bottom, 0);
    MakeFolder("user_data");
    ASSERT_TRUE(SaveFile(stored, "user_data\\Window.dat"));
    framesStepped = 0;
    windowLooks.clear();
    FrameStep = StepTheTitleWhileTheWindowIsLookedAt;
    windowWatcher = CreateWindowHandle(WindowWatcher);
    EXPECT_EQ(WinMain("", SW_SHOWNORMAL), 1);  // its last frame fails: a failure
    DestroyWindow(windowWatcher);
    ASSERT_EQ(windowLooks.size(), 2u);

    const WindowLook& opened = windowLooks[0];
    EXPECT_EQ((std::vector<int>{opened.client.left, opened.client.top, opened.client.right, opened.client.bottom}),
              (std::vector<int>{c.opened.left, c.opened.top, c.opened.right, c.opened.bottom}));
    EXPECT_EQ(opened.maxWidth, c.maxWidth);
    EXPECT_EQ(opened.maxHeight, c.maxHeight);
    EXPECT_TRUE(opened.pictureFills);
    const WindowLook& enlarged = windowLooks[1];
    EXPECT_EQ(enlarged.client.right - enlarged.client.left, c.enlargedWidth);
    EXPECT_EQ(enlarged.client.bottom - enlarged.client.top, c.enlargedHeight);
    EXPECT_TRUE(enlarged.pictureFills);

    cWindowSetting kept;
    ASSERT_TRUE(LoadFile(kept, "user_data\\Window.dat"));
    EXPECT_EQ((std::vector<int>{kept.x, kept.y, kept.width, kept.height}),
              (std::vector<int>{c.opened.left, c.opened.top, c.enlargedWidth, c.enlargedHeight}));
  }
}

}  // namespace
