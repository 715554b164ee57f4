/*
 * Keeps the main window's handle and counts close requests atomically, whatever window they name;
 * no message is posted here.
 */
#include "shell/main_window_handle.h"

#include <atomic>

HWND hWndMain = nullptr;

namespace {
std::atomic<int> closeRequests{0};
}

void PostCloseMessage(HWND /*window*/) {
  closeRequests.fetch_add(1, std::memory_order_relaxed);
}

int CloseRequestCount() { return closeRequests.load(std::memory_order_relaxed); }

void ResetCloseRequestCount() { closeRequests.store(0, std::memory_order_relaxed); }
