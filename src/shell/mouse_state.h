#pragma once
// The mouse over a window: where it is in the client area and what its
// buttons did since the last look.

#include <cstdint>

// What `MOUSESTATE::Update` refreshes.
constexpr int32_t kMouseDown = 0x1;      // left and right down
constexpr int32_t kMousePressed = 0x2;   // left and right pressed
constexpr int32_t kMouseReleased = 0x4;  // left and right released
constexpr int32_t kMouseAll = kMouseDown | kMousePressed | kMouseReleased;

struct MOUSESTATE {
  int32_t x = 0;  // in the usable client area
  int32_t y = 0;
  int32_t bLeft = 0;
  int32_t bRight = 0;
  int32_t bLeftPressed = 0;
  int32_t bRightPressed = 0;
  int32_t bLeftReleased = 0;
  int32_t bRightReleased = 0;

  // Reads the buttons. A press counts once: only the first update that
  // sees a button down after it was up reports it pressed. The previous
  // states and the press latches are shared by every window. Returns 1.
  int32_t Update(int32_t buttons);
};
