#include "shell/win_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "data/data_paths.h"
#include "data/record.h"
#include "platform/clock.h"
#include "platform/close_signals.h"
#include "platform/display_wait.h"
#include "platform/game_window.h"
#include "platform/host_path.h"
#include "platform/input/key_script.h"
#include "platform/input/sdl_input.h"
#include "platform/instance_lock.h"
#include "platform/make_failure.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/screen_size.h"
#include "platform/text/font_face.h"
#include "scenes/scene_manager.h"
#include "shell/app_init.h"
#include "shell/main_window.h"
#include "shell/system_report.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/paths.h"
#include "support/process_state.h"
#include "support/report_log.h"
#include "support/thread.h"

namespace {

constexpr const char* kInstanceName = "ゲーム";
constexpr const char* kInstanceCaption = "二重起動";
constexpr DWORD kEndGraceMs = 2000;

// The exit code of a start that failed, and of a run that a failure ended.
constexpr int kStartFailed = 1;

// One frame of the scene manager.
int StepScenes() { return SceneManager.Step(); }

constexpr const char* kWindowThreadName = "ウインドウスレッド";

// The start-up; memory that runs out in it, or a thread it cannot start,
// fails it, as does such a failure on a thread it started.
bool StartUp(const char* lpCmdLine, int nCmdShow) {
  bool started = false;
  RunSayingMakeFailures("起動処理", [&] { started = AppInit(lpCmdLine, nCmdShow); });
  return started && !ClosingForMakeFailure();
}

// The report log starts afresh; a folder it cannot be written in is said
// on standard error, since there is no log to say it in. A folder without
// the game's System.dat holds no game: the start refuses it, and it is
// left as it was.
bool StartLog() {
  ECLogInit(0, "EC_Game.txt");
  if (!StoredPathExists(DataPathTable[DataPath::kSystemDat])) return true;
  std::string path = "Report_Game.txt";
  RelToAbsPath(path);
  if (ReportInit(path.c_str())) {
    ReportPrintf("App : ver %u", CurDataVersion);
    WriteSystemReport();
    LogFailureSaidBeforeTheLog();
    return true;
  }
  const int error = errno;
  std::fprintf(stderr, "korvane4: cannot write %s (%s): the game folder must be writable\n",
               StoredPathsForTerminal(path).c_str(), std::strerror(error));
  return false;
}

// A lock that cannot be written (a full or read-only runtime folder) is
// not another copy running: the start is refused with the reason on
// standard error, as for a log that cannot be written.
int RefuseUnusableLock(const cInstanceLock& lock) {
  std::fprintf(stderr, "korvane4: cannot write %s (%s): the runtime folder must be writable\n", lock.Path().c_str(),
               std::strerror(lock.UnusableError()));
  return kStartFailed;
}

// A close asked for by a terminate or interrupt signal is said in the
// report log as the window thread takes it.
void ReportCloseSignal(const char* signalName) { ReportPrintf("App : close asked for by %s", signalName); }

// The display, its joysticks and a key script; boxes show on the display,
// or are recorded and printed on a display without a screen, where no one
// could answer them.
bool StartDisplay() {
  const char* error = nullptr;
  if (!OpenDisplay(&error)) {
    ReportPrintf("Display : %s", error);
    ErrorBox("ウインドウが生成出来ません！");
    return false;
  }
  StartMessageBoxThread(IsHeadlessDisplay() ? MessageBoxBackEnd::kRecorded : MessageBoxBackEnd::kDisplay);
  InitJoysticks();
  StartKeyScript();
  return true;
}

// The game window, hidden and centred on the desktop.
bool CreateMainWindow() {
  MainWindow.SetGeometry(kScreenWidth, kScreenHeight, kMinClientWidth, kMinClientHeight, kScreenWidth, kScreenHeight,
                         kMainWindowStyle);
  MainWindow.m_hWnd = CreateGameWindow(MainWindowProc, 100, 100, MainWindow.OuterWidth(), MainWindow.OuterHeight());
  if (MainWindow.m_hWnd == nullptr) {
    ErrorBox("ウインドウが生成出来ません！");
    return false;
  }
  SetWindowLongA(MainWindow.m_hWnd, GWL_STYLE, static_cast<LONG>(MainWindow.Style()));
  MainWindow.CenterOnDesktop();
  return true;
}

// The window of a failed start is not destroyed (that would tell the
// editor that a running game closed); its handle goes with the process.
void StopDisplay() {
  StopKeyScript();
  ShutdownJoysticks();
  ReleaseGameWindow();
  StopMessageBoxThread();
  CloseDisplay();
}

}  // namespace

int (*FrameStep)() = StepScenes;

unsigned GameLoop(void* /*param*/) {
  MSG msg;
  for (;;) {
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        ECLogWrite("GameLoop WM_QUIT!");
        return 1;
      }
    } else if (!bAppActive.IsSet()) {
      WaitForFlagOrQuit(bAppActive);
    } else if (FrameStep() == 0) {
      PostCloseMessage(hWndMain);
      return 1;
    }
  }
}

// Between messages the window thread sleeps until the next one, a send or
// an event of the display arrives. Its renderer is made once the messages
// waiting at the start are served: the game thread waits for the window's
// activation among them, and draws its first frame while the renderer is
// made, part by part between the messages it sends.
int RunMessageLoop() {
  MSG msg;
  bool outputPrepared = false;
  for (;;) {
    try {
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
        DispatchMessage(&msg);
      } else if (!outputPrepared) {
        outputPrepared = PrepareGameWindowOutput();
      } else {
        WaitMessage();
      }
    } catch (const std::out_of_range& error) {
      ReportPrintf("%s", error.what());
      PostCloseMessage(hWndMain);
    } catch (const std::bad_alloc&) {
      OutOfMemoryClose(kWindowThreadName);
    } catch (const std::system_error&) {
      ThreadStartFailureClose(kWindowThreadName);
    }
  }
}

bool CheckSingleInstance(cInstanceLock& lock) {
  if (lock.TryTake()) return true;
  if (MesBox("既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nRunning this program now. Restart?",
             kInstanceCaption, MB_YESNO) != IDYES)
    return false;
  if (EndLockHolder(lock, kEndGraceMs) == EndResult::kRefused) {
    MesBox("プログラムの終了に失敗しました。", kInstanceCaption, MB_OK);
    return false;
  }
  return true;
}

void SuspendAllThreads() {
  thGame.Suspend();
  thPause.Suspend();
  thRanking.Suspend();
  thLoad.Suspend();
}

void ResumeAllThreads() {
  thGame.Resume();
  thPause.Resume();
  thRanking.Resume();
  thLoad.Resume();
}

int WinMain(const char* lpCmdLine, int nCmdShow) {
  // To the process's end, a terminate or interrupt signal is only noted
  // (the program catches them from its first initialiser on): during
  // start-up the game window takes the note once it exists and closes in
  // order; after the message loop the process is ending anyway. The
  // watcher started here wakes the window thread for a note.
  SetMakeFailureRoutine(MakeFailureClose);
  SetCloseSignalReport(ReportCloseSignal);
  CatchCloseSignals();
  // The fonts are made after the project's data and the drawing are set
  // up; fontconfig loads its configuration meanwhile.
  const cFontConfigurationLoader fontConfiguration;
  bFromEditor = nCmdShow == SW_SHOW ? 1 : 0;
  // A second copy leaves the running copy's log alone: the log starts
  // afresh only once this copy holds the lock.
  cInstanceLock lock(InstanceLockPath(kInstanceName));
  const bool alone = lock.TryTake();
  if (!alone && lock.UnusableError() != 0) return RefuseUnusableLock(lock);
  if (alone && !StartLog()) return kStartFailed;
  if (!StartDisplay()) return kStartFailed;

  int exitCode = 0;
  if (!alone && !CheckSingleInstance(lock)) {
    // The player kept the running copy, or it could not be ended.
  } else if ((!alone && !StartLog()) || !CreateMainWindow()) {
    exitCode = kStartFailed;
  } else {
    if (bFromEditor) NotifyEditorOpen();
    // A start that failed has said why, and fails whatever else happened
    // meanwhile: the window may have closed too.
    const bool started = StartUp(lpCmdLine, nCmdShow);
    if (!started) {
      AppExit();
      if (bFromEditor) NotifyEditor(0);
      exitCode = kStartFailed;
    } else if (MainWindow.m_hWnd == nullptr) {
      // The window was closed while the start-up waited for the player (a
      // box, the start-up dialog) or dispatched messages (while the stage
      // loads), by a close signal or the player: an orderly end of a start
      // the player no longer wants, not a failure.
      AppExit();
    } else {
      bGameStarted = 1;
      // Said in the log, so that a run that never came this far shows.
      ReportPrintf("Game : started");
      // Without a game thread nothing can be played: its failed start
      // closes the game in order.
      thGame.Start(GameLoop, nullptr);
      exitCode = RunMessageLoop();
      AppExit();
    }
  }
  // Memory or a thread that could not be had, or any failure that closed
  // the game, ends the run as a failure.
  if (ClosingForMakeFailure() || ClosingForFailure()) exitCode = kStartFailed;
  StopDisplay();
  return exitCode;
}
