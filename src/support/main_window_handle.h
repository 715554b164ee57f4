#pragma once
// The main window's handle and the one request every subsystem may make of
// it from any thread: close the application in an orderly way.

#include <atomic>

#include "platform/win_types.h"

// The game window; null before it exists and after it is destroyed. Atomic:
// the window thread sets and clears it while worker threads read it to ask
// for the close.
extern std::atomic<HWND> hWndMain;

// Posts WM_CLOSE (wParam 0, lParam 0) to `window`. Never waits, safe from any
// thread; the window's close handling then shuts the program down.
void PostCloseMessage(HWND window);
