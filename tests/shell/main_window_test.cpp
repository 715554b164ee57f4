// The game window's procedure: the close protocol with the worker threads,
// the requests of the game's threads, the editor's notice at destruction
// and where Window.dat is written.

#include "shell/main_window.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <SDL.h>

#include "data/data_file.h"
#include "data/database.h"
#include "data/player_settings.h"
#include "data/save_data.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "data/stage_images.h"
#include "data/stage_load_order.h"
#include "editor_listener.h"
#include "platform/clock.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/editor_link.h"
#include "platform/game_window.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "platform/messages.h"
#include "platform/screen_size.h"
#include "platform/threads.h"
#include "project_dir.h"
#include "scenes/scene_manager_state.h"
#include "scenes/scene_play.h"
#include "shell/message_names.h"
#include "shell/sound_slots.h"
#include "shell/start_state_keeper.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/thread.h"

namespace {

// What the sound slots were asked, in order.
std::vector<std::string>& SoundCalls() {
  static std::vector<std::string> calls;
  return calls;
}

void RecordSoundCalls() {
  SoundCalls().clear();
  SoundSlots.playEffect = [](int32_t entry) { SoundCalls().push_back("effect " + std::to_string(entry)); };
  SoundSlots.stopMusic = [] { SoundCalls().push_back("stop"); };
  SoundSlots.setMusicFile = [](int32_t slot, const char* file) {
    SoundCalls().push_back("file " + std::to_string(slot) + " " + file);
  };
  SoundSlots.playMusic = [](int32_t slot, int32_t loop) {
    SoundCalls().push_back("play " + std::to_string(slot) + " loop " + std::to_string(loop));
  };
}

// The game window's procedure on a window of the test thread, without a
// display; hWndMain names it while the test runs.
class MainWindowTest : public testutil::ProjectDirTest {
 protected:
  MainWindowTest() {
    ReportInit((scratch_ / "Report_Game.txt").string().c_str());
    MainWindow.m_hWnd = CreateWindowHandle(MainWindowProc);
    MainWindow.Init();
    ResetCloseRequestCount();
    RecordSoundCalls();
  }
  ~MainWindowTest() override {
    if (IsWindow(MainWindow.m_hWnd)) {
      CloseRequestCount();
      DestroyWindow(MainWindow.m_hWnd);
    }
    TakeQuit();
    MainWindow.m_hWnd = nullptr;
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(MainWindow.m_hWnd, message, wParam, lParam);
  }

  // The WM_QUIT the window's destruction posted, taken out: its code, or
  // -1 when there is none.
  static int TakeQuit() {
    MSG msg;
    return PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) ? static_cast<int>(msg.wParam) : -1;
  }

  std::string ReportText() const { return testutil::ReadFileBytes(scratch_ / "Report_Game.txt"); }

 private:
  testutil::StartStateKeeper keeper_;
};

// Without a person the file dialogs are answered from the environment: the
// default button with no name chosen leaves them open, and they are cancelled.
TEST_F(MainWindowTest, FileRequestsWithoutAPersonAreCancelled) {
  for (UINT request : {kReqOpenStage, kReqOpenReplay, kReqSaveReplay}) {
    ReqDone.Set(false);
    ReqResult = 1;
    Send(request);
    EXPECT_TRUE(ReqDone.IsSet()) << request;
    EXPECT_EQ(ReqResult, 0) << request;
  }
}

TEST_F(MainWindowTest, SoundAndMusicRequestsCallTheSoundCode) {
  Database.BgmList.resize(4);
  Database.BgmList[0].file = "bgm\\none.ogg";
  Database.BgmList[2].file = "bgm\\Title.mid";
  Database.BgmList[3].file = "bgm\\Stage.ogg";
  SystemData.ScreenBgm = {2, 0, 3, 2};
  SystemData.ScreenBgmLoop = {1, 1, 0, 1};
  SaveData.nBgmLoop = 0;

  struct Case {
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0, 0, {"file 0 bgm\\Title.mid", "play 0 loop 1"}},
      {1, 0, {"stop"}},  // no music on that screen
      {2, 0, {"file 2 bgm\\Stage.ogg", "play 2 loop 0"}},
      {4, 3, {"file 4 bgm\\Stage.ogg", "play 4 loop 0"}},
      {4, 0, {"file 4 bgm\\none.ogg", "stop"}},  // stage music 0: slot 4 still gets entry 0's file
      {5, 2, {}},
      {1000, 2, {}},
  };
  for (const Case& c : cases) {
    SoundCalls().clear();
    SaveData.nBgm = -1;
    Send(kReqPlayMusic, c.wParam, c.lParam);
    EXPECT_EQ(SoundCalls(), c.calls) << c.wParam << " " << c.lParam;
    EXPECT_EQ(SaveData.nBgm, c.wParam == 4 ? c.lParam : -1) << c.wParam;
  }

  SoundCalls().clear();
  Send(kReqPlaySound, 17);
  EXPECT_EQ(SoundCalls(), std::vector<std::string>{"effect 17"});
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(MainWindowTest, ABadMusicNumberIsReportedClosesAndUsesEntryZero) {
  Database.BgmList.resize(2);
  Database.BgmList[0].file = "bgm\\none.ogg";
  Send(kReqPlayMusic, 4, 99);
  EXPECT_EQ(SoundCalls(), (std::vector<std::string>{"file 4 bgm\\none.ogg", "play 4 loop 0"}));
  EXPECT_NE(ReportText().find("err V[99]"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(MainWindowTest, WithoutSoundTheRequestsDoNothing) {
  SoundSlots = {};
  Send(kReqPlaySound, 3);
  Send(kReqPlayMusic, 0);
  Send(kReqPlayMusic, 4, 1);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(MainWindowTest, ActivationAndTheEscapeKey) {
  Send(WM_ACTIVATEAPP, 1);
  EXPECT_TRUE(bAppActive.IsSet());
  Send(WM_ACTIVATEAPP, 0);
  EXPECT_FALSE(bAppActive.IsSet());
  Send(WM_KEYDOWN, 'A');
  EXPECT_EQ(CloseRequestCount(), 0);
  Send(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_EQ(CloseRequestCount(), 1);
}

// A thread routine that waits for WM_QUIT and then notes its name.
struct Worker {
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::vector<std::string>& Ended() {
    static std::vector<std::string> ended;
    return ended;
  }
  static unsigned Run(void* name) {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
    }
    std::lock_guard lock(Mutex());
    Ended().push_back(static_cast<const char*>(name));
    return 0;
  }
};

// The game thread waits for the pause loop and for the ranking display:
// the first close only ends the loop and marks play as aborted, and the
// close the play frame then sends ends the program.
TEST_F(MainWindowTest, TheFirstCloseWhileTheGameThreadWaitsOnlyStopsTheLoop) {
  for (auto [loop, name] : {std::pair{&thPause, "pause"}, std::pair{&thRanking, "ranking"}}) {
    SCOPED_TRACE(name);
    if (!IsWindow(MainWindow.m_hWnd)) {  // the window the last case closed
      MainWindow.m_hWnd = CreateWindowHandle(MainWindowProc);
      MainWindow.Init();
    }
    Worker::Ended().clear();
    SceneManager.Switch(kScenePlay);
    ASSERT_TRUE(loop->Start(Worker::Run, const_cast<char*>(name)));
    Send(WM_CLOSE);
    EXPECT_TRUE(IsWindow(MainWindow.m_hWnd));
    EXPECT_EQ(SceneManager.ScenePlay()->m_bAbort, 1) << "the play the loop returns to closes";
    testutil::ResetSceneManager();
    loop->Wait();  // as the game thread does; the loop has its WM_QUIT
    EXPECT_EQ(Worker::Ended(), std::vector<std::string>{name});

    Send(WM_CLOSE);
    EXPECT_FALSE(IsWindow(MainWindow.m_hWnd));
    EXPECT_EQ(hWndMain, nullptr);
    EXPECT_EQ(TakeQuit(), 0);
  }
}

// A close (a terminate signal, the window's close box) while a dialog is
// up: the dialog holds the worker threads, so it is cancelled first and the
// threads end once it has returned. Play is aborted, so the game thread
// that asked for the dialog (a ranking name) does nothing with the answer.
TEST_F(MainWindowTest, ACloseWhileADialogIsUpCancelsItAndThenEndsTheThreads) {
  Worker::Ended().clear();
  SceneManager.Switch(kScenePlay);
  ASSERT_TRUE(thGame.Start(Worker::Run, const_cast<char*>("game")));
  SetDialogScript([](HWND) { PostMessage(MainWindow.m_hWnd, WM_CLOSE, 0, 0); });
  NameDlgDone.Set(false);
  Send(kReqNameEntry);
  SetDialogScript({});
  EXPECT_TRUE(NameDlgDone.IsSet()) << "the dialog returned";
  EXPECT_EQ(SceneManager.ScenePlay()->m_bAbort, 1);
  testutil::ResetSceneManager();
  EXPECT_TRUE(IsWindow(MainWindow.m_hWnd)) << "the close waits for the dialog";
  EXPECT_TRUE(Worker::Ended().empty());

  MSG msg;
  while (IsWindow(MainWindow.m_hWnd) && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  EXPECT_FALSE(IsWindow(MainWindow.m_hWnd));
  EXPECT_EQ(Worker::Ended(), std::vector<std::string>{"game"});
  EXPECT_EQ(TakeQuit(), 0);
}

// A close the player asks for while the open-stage request loads the
// chosen stage (Esc here; the close box and a terminate signal post the same
// close) ends the game in order: the game thread waits in its request, so
// the load stops, the request returns, and the close that comes again ends
// the threads and the window. None is given up.
TEST_F(MainWindowTest, EscapeWhileTheOpenStageRequestLoadsEndsTheGameInOrder) {
  MakeFile("data/stg4/chosen.stg4_000", testutil::PlayableStageImage().File());
  SetDialogScript([](HWND dialog) {
    DialogTypeText(dialog, "chosen.stg4_000");
    DialogKeyDown(dialog, VK_RETURN);
  });
  const auto askToOpenAStage = [](void* name) -> unsigned {
    SendFileRequest(kReqOpenStage, 0);
    return Worker::Run(name);
  };
  Worker::Ended().clear();
  const int abandoned = AbandonedThreadCount();
  {
    const testutil::CallerTakesLoadMessagesFirst escapeMeanwhile(
        [] { PostMessage(MainWindow.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0); });
    ASSERT_TRUE(thGame.Start(askToOpenAStage, const_cast<char*>("game")));
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  }
  SetDialogScript({});
  EXPECT_TRUE(ReqDone.IsSet());
  EXPECT_FALSE(IsWindow(MainWindow.m_hWnd));
  EXPECT_EQ(Worker::Ended(), std::vector<std::string>{"game"});
  EXPECT_EQ(AbandonedThreadCount(), abandoned);
}

TEST_F(MainWindowTest, CloseEndsTheThreadsInOrderStopsTheMusicAndDestroysTheWindow) {
  Worker::Ended().clear();
  // Started in another order than they end.
  ASSERT_TRUE(thGame.Start(Worker::Run, const_cast<char*>("game")));
  ASSERT_TRUE(thLoad.Start(Worker::Run, const_cast<char*>("load")));
  Send(WM_CLOSE);
  EXPECT_EQ(Worker::Ended(), (std::vector<std::string>{"load", "game"}));
  EXPECT_FALSE(thGame.IsRunning());
  EXPECT_EQ(SoundCalls(), std::vector<std::string>{"stop"});
  EXPECT_FALSE(IsWindow(MainWindow.m_hWnd));
  EXPECT_EQ(TakeQuit(), 0);
}

// A game thread setting up a stage looks at no messages for a while, and
// any worker may wait long for the processor; none can be killed, so the
// close waits for them rather than freeing the world under them.
TEST_F(MainWindowTest, CloseWaitsForAWorkerBusyLongerThanTheUsualExitPolls) {
  const auto busyThenRun = [](void* name) -> unsigned {
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue, for the start handshake
    Sleep(4 * cThread::kExitPolls);
    return Worker::Run(name);
  };
  Worker::Ended().clear();
  const int abandoned = AbandonedThreadCount();
  ASSERT_TRUE(thGame.Start(busyThenRun, const_cast<char*>("game")));
  ASSERT_TRUE(thLoad.Start(busyThenRun, const_cast<char*>("load")));
  Send(WM_CLOSE);
  EXPECT_EQ(Worker::Ended(), (std::vector<std::string>{"load", "game"}));
  EXPECT_EQ(AbandonedThreadCount(), abandoned);
  EXPECT_EQ(ReportText(), "");
}

TEST_F(MainWindowTest, TheEditorHearsOfTheDestructionWithoutAWindow) {
  testutil::EditorListener editor;
  ASSERT_TRUE(editor.Bound());
  const testutil::ScopedVariable socketVariable(kEditorSocketVariable, editor.path().c_str());

  bFromEditor = 1;
  const uint64_t window = reinterpret_cast<uintptr_t>(MainWindow.m_hWnd);
  NotifyEditorOpen();
  Send(WM_CLOSE);
  EXPECT_EQ(editor.Next(), (std::vector<uint64_t>{1, 1, window}));
  EXPECT_EQ(editor.Next(), (std::vector<uint64_t>{0, 1, 0}));  // the handle is cleared first
}

// The display's minimize event for the one SDL window, taken by the pump.
void Minimize() {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_MINIMIZED;
  for (Uint32 id = 1; id < 1000 && event.window.windowID == 0; ++id)
    if (SDL_GetWindowFromID(id) != nullptr) event.window.windowID = id;
  SDL_PushEvent(&event);
  MSG msg;
  while (PeekMessage(&msg, MainWindow.m_hWnd, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// The window position is kept only for a started game in window mode that
// is not minimized, on a real (dummy) display window.
TEST_F(MainWindowTest, WindowDatIsWrittenOnlyForAStartedVisibleWindow) {
  DestroyWindow(MainWindow.m_hWnd);
  TakeQuit();
  const char* error = nullptr;
  if (!OpenDisplay(&error)) GTEST_SKIP() << error;
  MakeFolder("user_data");
  struct Case {
    int32_t windowMode;
    uint8_t started;
    bool minimized;
    bool written;
  };
  for (const Case& c : {Case{1, 1, false, true}, Case{0, 1, false, false}, Case{1, 0, false, false},
                        Case{1, 1, true, false}}) {
    std::filesystem::remove("user_data/Window.dat");
    SystemIni.WindowMode = c.windowMode;
    bGameStarted = c.started;
    MainWindow.SetGeometry(kScreenWidth, kScreenHeight, kMinClientWidth, kMinClientHeight, kScreenWidth, kScreenHeight,
                           kMainWindowStyle);
    MainWindow.m_hWnd = CreateGameWindow(MainWindowProc, 0, 0, kScreenWidth, kScreenHeight);
    ASSERT_NE(MainWindow.m_hWnd, nullptr);
    MainWindow.Init();
    MainWindow.MoveTo(20, 30);
    if (c.minimized) Minimize();
    Send(WM_CLOSE);
    EXPECT_EQ(std::filesystem::exists("user_data/Window.dat"), c.written) << c.windowMode << c.started << c.minimized;
    if (c.written) {
      cWindowSetting stored;
      ASSERT_TRUE(LoadFile(stored, "user_data\\Window.dat"));
      EXPECT_EQ(stored.x, 20);
      EXPECT_EQ(stored.y, 30);
      EXPECT_EQ(stored.width, kScreenWidth);
      EXPECT_EQ(stored.height, kScreenHeight);
    }
    TakeQuit();
    ReleaseGameWindow();
  }
  CloseDisplay();
}

// Every message, the requests among them, first reads the mouse: a pointer
// over the client area moves the window's mouse state and counts a press
// once; a pointer outside leaves the state as it was.
TEST_F(MainWindowTest, EveryMessageReadsTheMouseOverTheClientArea) {
  DestroyWindow(MainWindow.m_hWnd);
  TakeQuit();
  const char* error = nullptr;
  if (!OpenDisplay(&error)) GTEST_SKIP() << error;
  MainWindow.SetGeometry(kScreenWidth, kScreenHeight, kMinClientWidth, kMinClientHeight, kScreenWidth, kScreenHeight,
                         kMainWindowStyle);
  MainWindow.m_hWnd = CreateGameWindow(MainWindowProc, 100, 50, kScreenWidth, kScreenHeight);
  ASSERT_NE(MainWindow.m_hWnd, nullptr);
  MainWindow.Init();
  cFakeInput input;
  struct Step {
    UINT message;
    int x, y;  // the pointer on the screen
    bool left;
    int clientX, clientY, down, pressed, released;
  };
  const Step steps[] = {
      {WM_MOUSEMOVE, 150, 90, false, 50, 40, 0, 0, 0},
      {WM_LBUTTONDOWN, 151, 91, true, 51, 41, 1, 1, 0},
      {kReqPlaySound, 152, 92, true, 52, 42, 1, 0, 0},  // still down: no second press
      {WM_NULL, 99, 49, false, 52, 42, 1, 0, 0},        // outside: nothing changes
      {WM_NULL, 740, 530, false, 52, 42, 1, 0, 0},
      {WM_NULL, 739, 529, false, 639, 479, 0, 0, 1},  // the last pixel inside: let go
  };
  for (const Step& s : steps) {
    input.MoveCursor(s.x, s.y);
    if (s.left)
      input.Press(VK_LBUTTON);
    else
      input.Release(VK_LBUTTON);
    Send(s.message);
    const MOUSESTATE& mouse = MainWindow.Mouse();
    EXPECT_EQ((std::vector<int>{mouse.x, mouse.y, mouse.bLeft, mouse.bLeftPressed, mouse.bLeftReleased}),
              (std::vector<int>{s.clientX, s.clientY, s.down, s.pressed, s.released}))
        << GetMessageName(s.message) << " at " << s.x << "," << s.y;
  }
  DestroyWindow(MainWindow.m_hWnd);
  TakeQuit();
  ReleaseGameWindow();
  CloseDisplay();
}

}  // namespace
