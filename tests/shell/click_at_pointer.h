#pragma once
// A player's click that does not move the mouse, on a dialog that put the
// pointer somewhere when it opened. Dialogs are placed within the desktop,
// so the display (SDL's dummy driver) must be open; DisplayScope opens it.

#include "platform/dialogs/dialog_window.h"
#include "platform/game_window.h"
#include "platform/input/keyboard.h"

namespace testutil {

// A click on `dialog` where the dialog's opening put the mouse pointer, as
// a player who clicks without moving it; false when the point is outside
// the dialog. A click that misses ends the dialog with Escape, so that the
// test goes on.
inline bool ClickWherePointerWasPut(HWND dialog) {
  RECT place{};
  const POINT pointer = LastCursorWarp();
  const bool onDialog = GetWindowRect(dialog, &place) && pointer.x >= place.left && pointer.x < place.right &&
                        pointer.y >= place.top && pointer.y < place.bottom;
  if (!onDialog) {
    DialogKeyDown(dialog, VK_ESCAPE);
    return false;
  }
  return DialogClick(dialog, pointer.x - place.left, pointer.y - place.top);
}

class DisplayScope {
 public:
  DisplayScope() { open_ = OpenDisplay(nullptr); }
  ~DisplayScope() {
    if (open_) CloseDisplay();
  }
  DisplayScope(const DisplayScope&) = delete;
  DisplayScope& operator=(const DisplayScope&) = delete;
  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
};

}  // namespace testutil
