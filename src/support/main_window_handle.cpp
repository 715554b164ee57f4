#include "support/main_window_handle.h"

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/messages.h"

std::atomic<HWND> hWndMain{nullptr};

namespace {
thread_local int closeRequestsHeld = 0;
}  // namespace

// While the box of a failure waits to be dismissed, the close is its to
// post: a close asked for meanwhile (by the caller that met the failure)
// would take the box away before it is read.
void PostCloseMessage(HWND window) {
  if (closeRequestsHeld == 0 && !MessageBoxPosted()) PostMessage(window, WM_CLOSE, 0, 0);
}

cCloseRequestsHeld::cCloseRequestsHeld() { ++closeRequestsHeld; }
cCloseRequestsHeld::~cCloseRequestsHeld() { --closeRequestsHeld; }

int32_t SendFileRequest(UINT request, WPARAM wParam) {
  ReqDone.Set(false);
  SendMessage(hWndMain, request, wParam, 0);
  return WaitForFlagOrQuit(ReqDone) == WaitEnd::kFlagSet ? ReqResult.load() : 0;
}
