#include "support/main_window_handle.h"

#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/messages.h"

std::atomic<HWND> hWndMain{nullptr};

namespace {
thread_local cCloseRequestsHeld* closeRequestsHeld = nullptr;
std::atomic<bool> closingForFailure{false};
}  // namespace

// A close held for the caller of a load is that caller's to make, failure
// or not: its failure is noted when it makes it. Work that fails because
// the game is closing already (a WM_QUIT waits for the thread: a read
// stopped, a wait ended) does not make that close a failure.
void PostCloseMessage(HWND window) {
  if (closeRequestsHeld == nullptr && !QuitRequested()) closingForFailure.store(true);
  PostOrderlyClose(window);
}

// While the box of a failure waits to be dismissed, the close is its to
// post: a close asked for meanwhile (by the caller that met the failure)
// would take the box away before it is read.
void PostOrderlyClose(HWND window) {
  if (closeRequestsHeld != nullptr)
    closeRequestsHeld->m_bAsked = true;
  else if (!MessageBoxPosted())
    PostMessage(window, WM_CLOSE, 0, 0);
}

bool ClosingForFailure() { return closingForFailure.load(); }

void ForgetFailureClose() { closingForFailure.store(false); }

cCloseRequestsHeld::cCloseRequestsHeld() : m_pOuter(closeRequestsHeld) { closeRequestsHeld = this; }
cCloseRequestsHeld::~cCloseRequestsHeld() { closeRequestsHeld = m_pOuter; }

int32_t SendFileRequest(UINT request, WPARAM wParam) {
  ReqDone.Set(false);
  SendMessage(hWndMain, request, wParam, 0);
  return WaitForFlagOrQuit(ReqDone) == WaitEnd::kFlagSet ? ReqResult.load() : 0;
}
