#include "shell/win_main.h"

#include <stdexcept>
#include <string>

#include "data/record.h"
#include "platform/close_signals.h"
#include "platform/clock.h"
#include "platform/game_window.h"
#include "platform/input/key_script.h"
#include "platform/input/sdl_input.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "scenes/scene_manager.h"
#include "shell/app_init.h"
#include "shell/main_window.h"
#include "shell/system_report.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/paths.h"
#include "support/process_state.h"
#include "support/report_log.h"
#include "support/screen_size.h"
#include "support/thread.h"

namespace {

constexpr const char* kInstanceName = "ゲーム";
constexpr const char* kInstanceCaption = "二重起動";
constexpr DWORD kEndGraceMs = 2000;

// One frame of the scene manager.
int StepScenes() { return SceneManager.Step(); }

bool StartLog() {
  ECLogInit(0, "EC_Game.txt");
  std::string path = "Report_Game.txt";
  RelToAbsPath(path);
  return ReportInit(path.c_str());
}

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
    } else if (bAppActive == 0) {
      Sleep(1);
    } else if (FrameStep() == 0) {
      PostCloseMessage(hWndMain);
      return 1;
    }
  }
}

int RunMessageLoop() {
  MSG msg;
  for (;;) {
    try {
      if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
        DispatchMessage(&msg);
      } else if (bAppActive == 0) {
        WaitMessage();
      }
    } catch (const std::out_of_range& error) {
      ReportPrintf("%s", error.what());
      PostCloseMessage(hWndMain);
    }
    Sleep(1);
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
  if (!StartLog()) return 0;
  ReportPrintf("App : ver %u", CurDataVersion);
  WriteSystemReport();
  bFromEditor = nCmdShow == SW_SHOW ? 1 : 0;
  if (!StartDisplay()) return 0;
  CatchCloseSignals();

  int exitCode = 0;
  cInstanceLock lock(InstanceLockPath(kInstanceName));
  if (CheckSingleInstance(lock) && CreateMainWindow()) {
    if (bFromEditor) NotifyEditorOpen();
    if (!AppInit(lpCmdLine, nCmdShow)) {
      AppExit();
      if (bFromEditor) NotifyEditor(0);
    } else {
      bGameStarted = 1;
      // Without a game thread nothing can be played: close in order.
      if (!thGame.Start(GameLoop, nullptr)) PostCloseMessage(hWndMain);
      exitCode = RunMessageLoop();
      AppExit();
    }
  }
  ReleaseCloseSignals();
  StopDisplay();
  return exitCode;
}
