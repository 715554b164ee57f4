#include "support/main_window_handle.h"

#include "platform/clock.h"
#include "platform/messages.h"

std::atomic<HWND> hWndMain{nullptr};

namespace {
thread_local int closeRequestsHeld = 0;
}  // namespace

void PostCloseMessage(HWND window) {
  if (closeRequestsHeld == 0) PostMessage(window, WM_CLOSE, 0, 0);
}

cCloseRequestsHeld::cCloseRequestsHeld() { ++closeRequestsHeld; }
cCloseRequestsHeld::~cCloseRequestsHeld() { --closeRequestsHeld; }

int32_t SendFileRequest(UINT request, WPARAM wParam) {
  ReqDone.Set(false);
  SendMessage(hWndMain, request, wParam, 0);
  return WaitForFlagOrQuit(ReqDone) == WaitEnd::kFlagSet ? ReqResult.load() : 0;
}
