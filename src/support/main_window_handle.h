#pragma once
// The main window's handle and what every subsystem may ask of it from any
// thread: close the application in an orderly way, or have work done on the
// window thread (the requests below, sent with SendMessage).

#include <atomic>
#include <cstdint>

#include "platform/messages.h"
#include "platform/win_types.h"

// The game window; null before it exists and after it is destroyed. Atomic:
// the window thread sets and clears it while worker threads read it to ask
// for the close.
extern std::atomic<HWND> hWndMain;

// Whether a close goes out, and what it does, is decided in six places;
// in the order they act:
//  1. A stage that cannot be played asks for the close, unless the thread
//     keeps its window for it (cLoadFailureClosesDropped); a load's own
//     request waits on the loader thread until the load's caller has said
//     why (cCloseRequestsHeld below) (data/stage_loader.cpp).
//  2. PostCloseMessage posts it, holds it for such a caller, or leaves it
//     to the box of a failure that closes the program (this file).
//  3. That box, shown when memory or a thread could not be had
//     (ShortOfResourcesClose), posts the close itself once it is dismissed,
//     past any hold (support/message_box.cpp).
//  4. The game window's close handling keeps the window while something
//     waits: it cancels a modal dialog (and aborts play) or ends the load a
//     request waits for, and posts the close again; or it ends the pause or
//     ranking loop and aborts play. Otherwise it ends the worker threads and
//     destroys the window (cMainWindow::OnClose, shell/main_window.cpp).
//  5. While the start-up waits for the player (the box about System.ini,
//     the start-up dialog), the close that 4 posts again is taken by the
//     start-up once the wait returns, and carried out there: the start ends
//     early with the window gone (ClosedWhileWaiting, shell/app_init.cpp).
//     A close signal that comes before the game window exists cancels the
//     boxes open then and stays noted until the window takes it and posts
//     the close (the display's message pump, platform/game_window.cpp).
//  6. Aborted play asks for the close again every frame until the game
//     thread is ended (cScenePlay::Run, scenes/scene_play.cpp).

// Posts WM_CLOSE (wParam 0, lParam 0) to `window` because something failed
// and the game cannot go on: the program's exit code then says it failed
// (ClosingForFailure), wherever the failure came from, unless the calling
// thread is being ended for a close already under way. Never waits, safe
// from any thread; the window's close handling then shuts the program down.
// While the box of a failure that closes the program waits to be
// dismissed, the box posts the close once it is, and this posts nothing.
void PostCloseMessage(HWND window);
// As PostCloseMessage for a close that is no failure: the player chose to
// end the game (the title's quit, test play's quit), a key script ended
// its run, or aborted play asks again for a close already asked for. The
// exit code stays as the run made it.
void PostOrderlyClose(HWND window);
// True once a close was asked for because something failed: the program
// ends with exit code 1.
bool ClosingForFailure();
// Forgets it, for a run that starts afresh in the same process (the tests).
void ForgetFailureClose();

// While one lives, the close requests that PostCloseMessage makes on its
// thread are held here instead of posted, for the thread that started the
// work to make once it has said why the work failed. The stage loader's
// thread holds them, so a damaged file's close never reaches the window
// ahead of the load's end. A hold made while another lives holds alone
// until it ends.
class cCloseRequestsHeld {
 public:
  cCloseRequestsHeld();
  ~cCloseRequestsHeld();
  cCloseRequestsHeld(const cCloseRequestsHeld&) = delete;
  cCloseRequestsHeld& operator=(const cCloseRequestsHeld&) = delete;

  // True once a close was asked for while this hold lived.
  bool Asked() const { return m_bAsked; }

 private:
  friend void PostCloseMessage(HWND window);
  friend void PostOrderlyClose(HWND window);
  cCloseRequestsHeld* m_pOuter;
  bool m_bAsked = false;
};

// The requests. For the four dialog requests the sender clears the done
// flag before sending and waits until it is set (or a quit is told to it);
// the window sets it when the request has been served, also when it failed.
constexpr UINT kReqNameEntry = WM_USER + 1;   // the ranking name dialog; sets NameDlgDone
constexpr UINT kReqOpenStage = WM_USER + 2;   // open a stage file and play it; ReqDone, ReqResult
constexpr UINT kReqOpenReplay = WM_USER + 3;  // open a replay file; ReqDone, ReqResult
constexpr UINT kReqSaveReplay = WM_USER + 4;  // wParam 0 the current play, 1 the previous; ReqDone, ReqResult
constexpr UINT kReqPlaySound = WM_USER + 5;   // wParam: the sound table entry
constexpr UINT kReqPlayMusic = WM_USER + 6;   // wParam 0..3 a menu screen's music, 4 stage music lParam
constexpr UINT kReqRestoreDevice = WM_USER + 100;  // restore the Direct3D device

// Done flags and the result of the last file request (1 a file was chosen
// and used, 0 cancelled). Written by the window thread; the sender waits for
// the flag.
extern MessageWaitFlag ReqDone;
extern std::atomic<int32_t> ReqResult;
extern MessageWaitFlag NameDlgDone;

// Sends one of the file requests (open stage, open replay, save replay) to
// the main window and waits until it has been served.
// ReqResult: 1 when a file was chosen and used; 0 when the dialog was
// cancelled or a quit for the calling thread ended the wait.
int32_t SendFileRequest(UINT request, WPARAM wParam);
