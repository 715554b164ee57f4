#include "support/main_window_handle.h"

#include "platform/clock.h"
#include "platform/messages.h"

std::atomic<HWND> hWndMain{nullptr};

namespace {
thread_local cCloseRequestsHeld* closeRequestsHeld = nullptr;
}  // namespace

void PostCloseMessage(HWND window) {
  if (closeRequestsHeld != nullptr)
    closeRequestsHeld->m_bAsked = true;
  else
    PostMessage(window, WM_CLOSE, 0, 0);
}

cCloseRequestsHeld::cCloseRequestsHeld() : m_pOuter(closeRequestsHeld) { closeRequestsHeld = this; }
cCloseRequestsHeld::~cCloseRequestsHeld() { closeRequestsHeld = m_pOuter; }

int32_t SendFileRequest(UINT request, WPARAM wParam) {
  ReqDone.Set(false);
  SendMessage(hWndMain, request, wParam, 0);
  return WaitForFlagOrQuit(ReqDone) == WaitEnd::kFlagSet ? ReqResult.load() : 0;
}
