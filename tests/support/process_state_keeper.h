#pragma once
// Puts back how the program runs as a test found it: the run flags (started
// from the editor, active, game started, windowed, timer pacing, test
// play) and the main window's handle, which a test may point at a window of
// its own. A fixture that changes any of them holds one keeper; a test that
// points the handle elsewhere for a while holds one for that while.

#include <cstdint>

#include "support/main_window_handle.h"
#include "support/process_state.h"

namespace testutil {

class ProcessStateKeeper {
 public:
  ProcessStateKeeper() = default;
  ~ProcessStateKeeper() {
    bFromEditor = fromEditor_;
    bAppActive.Set(appActive_);
    bGameStarted = gameStarted_;
    bWindowed = windowed_;
    bTimerPacing = timerPacing_;
    bTestPlay = testPlay_;
    hWndMain = mainWindow_;
  }
  ProcessStateKeeper(const ProcessStateKeeper&) = delete;
  ProcessStateKeeper& operator=(const ProcessStateKeeper&) = delete;

 private:
  int32_t fromEditor_ = bFromEditor;
  bool appActive_ = bAppActive.IsSet();
  uint8_t gameStarted_ = bGameStarted;
  int32_t windowed_ = bWindowed;
  int32_t timerPacing_ = bTimerPacing;
  int32_t testPlay_ = bTestPlay;
  HWND mainWindow_ = hWndMain;
};

}  // namespace testutil
