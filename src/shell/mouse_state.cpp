#include "shell/mouse_state.h"

#include "platform/input/keyboard.h"

namespace {

// Shared by every window, as the buttons are: a press seen by one window
// is not seen again by the next.
int32_t previousLeft = 0;
int32_t previousRight = 0;
int32_t leftLatch = 0;
int32_t rightLatch = 0;

// 1 on the first look that finds the button down after it was up.
int32_t Pressed(int32_t down, int32_t& latch) {
  if (down == 0) {
    latch = 0;
    return 0;
  }
  const int32_t first = latch == 0 ? 1 : 0;
  latch = 1;
  return first;
}

}  // namespace

int32_t MOUSESTATE::Update(int32_t buttons) {
  previousLeft = bLeft;
  previousRight = bRight;
  if ((buttons & kMouseDown) != 0) {
    bLeft = GetAsyncKeyState(VK_LBUTTON) < 0 ? 1 : 0;
    bRight = GetAsyncKeyState(VK_RBUTTON) < 0 ? 1 : 0;
  }
  if ((buttons & kMousePressed) != 0) {
    bLeftPressed = Pressed(bLeft, leftLatch);
    bRightPressed = Pressed(bRight, rightLatch);
  }
  if ((buttons & kMouseReleased) != 0) {
    bLeftReleased = previousLeft != 0 && bLeft == 0 ? 1 : 0;
    bRightReleased = previousRight != 0 && bRight == 0 ? 1 : 0;
  }
  return 1;
}
