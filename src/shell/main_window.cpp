#include "shell/main_window.h"

#include <initializer_list>

#include "data/data_paths.h"
#include "data/database.h"
#include "data/player_files.h"
#include "data/player_settings.h"
#include "data/save_data.h"
#include "data/system_data.h"
#include "data/system_ini.h"
#include "draw/dd_dialog.h"
#include "draw/dd_restore.h"
#include "draw/dd_state.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/editor_link.h"
#include "platform/game_window.h"
#include "platform/input/keyboard.h"
#include "platform/messages.h"
#include "platform/video/video_output.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "shell/file_requests.h"
#include "shell/name_dialog.h"
#include "shell/sound_slots.h"
#include "sound/sound_requests.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/report_log.h"
#include "support/thread.h"

namespace {

uint64_t WindowId(HWND window) { return reinterpret_cast<uintptr_t>(window); }

}  // namespace

void cMainWindow::Init() {
  RefreshStyle();
  hWndMain = m_hWnd;
}

// The handle is taken first, so that the messages that come before the
// window's creation has returned already see it.
LRESULT cMainWindow::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  m_hWnd = hwnd;
  UpdateMouse(false, kMouseAll);
  switch (msg) {
    case WM_CREATE:
      m_bCreated = 1;
      return 0;
    case WM_DESTROY:
      ECLogWrite("WM_DESTROY");
      m_hWnd = nullptr;
      hWndMain = nullptr;
      if (bFromEditor) NotifyEditor(1);
      PostQuitMessage(0);
      return 0;
    case WM_MOVE:
      rcClient = VideoOutput().ClientRectOnScreen();
      return 0;
    case WM_SIZE:
      RefreshStyle();
      return 0;
    case WM_ACTIVATEAPP:
      // A full-screen Direct3D device comes back before the game draws again.
      if (!bAppActive.IsSet() && wParam != 0 && lpDTCon != nullptr && DDWindowMode == 0)
        SendMessage(hWndMain, kReqRestoreDevice, 0, 0);
      bAppActive.Set(wParam != 0);
      return 0;
    case WM_GETMINMAXINFO:
      if (lpDTCon != nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
      FillMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_COMMAND:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case kReqNameEntry:
      RunNameEntryRequest();
      return 0;
    case kReqOpenStage:
      RunOpenStageRequest();
      return 0;
    case kReqOpenReplay:
      RunOpenReplayRequest();
      return 0;
    case kReqSaveReplay:
      RunSaveReplayRequest(wParam);
      return 0;
    case kReqPlaySound:
      if (SoundSlots.playEffect) SoundSlots.playEffect(static_cast<int32_t>(wParam));
      return 0;
    case kReqPlayMusic:
      OnMusicRequest(wParam, lParam);
      return 0;
    case kReqRestoreDevice:
      DDRestoreSurface();
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

POINT cMainWindow::ScreenPoint(int32_t x, int32_t y) const {
  if (DDIsFullScreen()) return GameScreenToDisplay(x, y);
  int32_t left = 0;
  int32_t top = 0;
  GetWindowPos(left, top);
  return POINT{left + x, top + y};
}

// The window's client area may be the display's size in full screen; the
// game's screen is the picture's.
POINT cMainWindow::AnchorCentre() const {
  if (DDIsFullScreen()) return ScreenPoint(kScreenCentreX, kScreenCentreY);
  return cWindow::AnchorCentre();
}

// The first close while the pause loop or the ranking display runs only
// stops that loop, which the game thread waits for: the play frame it
// returns to sees the abort flag and closes again. Otherwise the worker
// threads end in the order load, pause, ranking, game, and the window goes;
// its WM_DESTROY ends the message loop.
void cMainWindow::OnClose() {
  // A modal dialog holds the worker threads still, and a worker may wait for
  // its answer: the dialog is cancelled and the close comes again once the
  // dialog's loop has returned and the threads run. Play is aborted, so
  // that the game thread does nothing with the cancelled answer (a ranking
  // name) and waits for no loop meanwhile.
  if (IsModalDialogRunning()) {
    AbortPlayScene();
    CancelOpenDialogs();
    PostMessage(m_hWnd, WM_CLOSE, 0, 0);
    return;
  }
  // A request of a worker is being served and takes the window's messages
  // meanwhile (the open-stage request's load): its sender waits for it and
  // cannot end yet. The load is ended, the request returns, and the close
  // comes again.
  if (InSendMessage()) {
    thLoad.Exit(cThread::kWorkerExitPolls);
    PostMessage(m_hWnd, WM_CLOSE, 0, 0);
    return;
  }
  SaveWindowPlace();
  for (cThread* loop : {&thPause, &thRanking}) {
    if (!loop->IsRunning()) continue;
    ECLogWrite(loop == &thPause ? "WM_CLOSE thPause.m_hThread" : "WM_CLOSE thRanking.m_hThread");
    AbortPlayScene();
    PostThreadMessage(loop->m_dwThreadId, WM_QUIT, 0, 0);
    return;
  }
  ECLogWrite("WM_CLOSE 成功！");
  if (SoundSlots.stopMusic) SoundSlots.stopMusic();
  thLoad.Exit(cThread::kWorkerExitPolls);
  thPause.Exit(cThread::kWorkerExitPolls);
  thRanking.Exit(cThread::kWorkerExitPolls);
  ECLogWrite("thPause.Exit()");
  thGame.Exit(cThread::kWorkerExitPolls);
  ECLogWrite("thGame.Exit()");
  DestroyWindow(m_hWnd);
}

void cMainWindow::SaveWindowPlace() {
  if (SystemIni.WindowMode == 0 || bGameStarted != 1 || IsIconic(m_hWnd)) return;
  RECT window{};
  GetWindowRect(m_hWnd, &window);
  WindowSetting.Set(window.left, window.top, ClientWidth(), ClientHeight(), IsZoomed(m_hWnd) ? 1 : 0);
  SavePlayerFile(WindowSetting, DataPathTable[DataPath::kWindow].c_str());
}

void cMainWindow::OnMusicRequest(WPARAM wParam, LPARAM lParam) {
  if (wParam > WPARAM{kStageMusicSlot}) return;
  const int32_t slot = static_cast<int32_t>(wParam);
  int32_t bgm;
  int32_t loop;
  if (slot == kStageMusicSlot) {
    bgm = static_cast<int32_t>(lParam);
    SaveData.nBgm = bgm;
    loop = SaveData.nBgmLoop;
    if (SoundSlots.setMusicFile) SoundSlots.setMusicFile(slot, Database.BgmList[bgm].file.c_str());
  } else {
    bgm = SystemData.ScreenBgm[slot];
    loop = SystemData.ScreenBgmLoop[slot];
    if (bgm != 0 && SoundSlots.setMusicFile) SoundSlots.setMusicFile(slot, Database.BgmList[bgm].file.c_str());
  }
  if (bgm == 0) {
    if (SoundSlots.stopMusic) SoundSlots.stopMusic();
  } else if (SoundSlots.playMusic) {
    SoundSlots.playMusic(slot, loop);
  }
}

LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return MainWindow.WndProc(hwnd, msg, wParam, lParam);
}

void AbortPlayScene() {
  if (cScenePlay* play = SceneManager.ScenePlay()) play->m_bAbort = 1;
}

void NotifyEditorOpen() { SendEditorNotice(1, 1, WindowId(MainWindow.m_hWnd)); }

void NotifyEditor(int32_t value) { SendEditorNotice(0, value, WindowId(MainWindow.m_hWnd)); }
