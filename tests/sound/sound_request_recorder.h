#pragma once
// Records the sounds and music asked of the main window: while it lives,
// hWndMain is a window of the test thread whose procedure notes the
// sound-table entry of every play-sound request (WM_USER+5) and the slot
// and number of every music request (WM_USER+6).

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/messages.h"
#include "support/main_window_handle.h"
#include "support/process_state_keeper.h"

namespace testutil {

class SoundRequestRecorder {
 public:
  SoundRequestRecorder() : window_(CreateWindowHandle(&Procedure)) {
    Entries().clear();
    Music().clear();
    hWndMain = window_;
  }
  ~SoundRequestRecorder() {
    DestroyWindow(window_);
    Entries().clear();
    Music().clear();
  }
  SoundRequestRecorder(const SoundRequestRecorder&) = delete;
  SoundRequestRecorder& operator=(const SoundRequestRecorder&) = delete;

  HWND window() const { return window_; }

  // The entries asked for since the last call, in order.
  std::vector<int64_t> Take() {
    std::vector<int64_t> taken;
    taken.swap(Entries());
    return taken;
  }

  // The music requests since the last call, {slot, number} in order.
  std::vector<std::pair<int64_t, int64_t>> TakeMusic() {
    std::vector<std::pair<int64_t, int64_t>> taken;
    taken.swap(Music());
    return taken;
  }

 private:
  static std::vector<int64_t>& Entries() {
    static std::vector<int64_t> entries;
    return entries;
  }
  static std::vector<std::pair<int64_t, int64_t>>& Music() {
    static std::vector<std::pair<int64_t, int64_t>> music;
    return music;
  }
  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kReqPlaySound) {
      Entries().push_back(static_cast<int64_t>(static_cast<intptr_t>(wParam)));
      return 0;
    }
    if (message == kReqPlayMusic) {
      Music().emplace_back(static_cast<int64_t>(wParam), static_cast<int64_t>(lParam));
      return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
  }

  ProcessStateKeeper mainWindow_;  // first: it finds the handle before the recorder's window
  HWND window_;
};

}  // namespace testutil
