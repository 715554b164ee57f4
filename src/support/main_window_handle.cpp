#include "support/main_window_handle.h"

#include "platform/messages.h"

std::atomic<HWND> hWndMain{nullptr};

void PostCloseMessage(HWND window) { PostMessage(window, WM_CLOSE, 0, 0); }
