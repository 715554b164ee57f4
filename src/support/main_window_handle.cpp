#include "support/main_window_handle.h"

#include "platform/clock.h"
#include "platform/messages.h"

std::atomic<HWND> hWndMain{nullptr};

void PostCloseMessage(HWND window) { PostMessage(window, WM_CLOSE, 0, 0); }

int32_t SendFileRequest(UINT request, WPARAM wParam) {
  ReqDone = 0;
  SendMessage(hWndMain, request, wParam, 0);
  while (ReqDone == 0) {
    if (QuitRequested()) return 0;
    Sleep(1);
  }
  return ReqResult;
}
