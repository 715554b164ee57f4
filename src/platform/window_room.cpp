/*
 * Fits a window's client size, then its outer top-left, to a desktop, through two clamping helpers
 * that keep no state.
 */
#include "platform/window_room.h"

#include <algorithm>

namespace {

// `size` within low .. high, and no larger than `room` where low allows.
int32_t FitSize(int32_t size, int32_t low, int32_t high, int32_t room) {
  // The outer max keeps the bounds in order, as std::clamp requires: low 640 with room 600 gives
  // 640, past the room.
  return std::clamp(size, low, std::max(low, std::min(high, room)));
}

// `start` moved into low .. high - size where it fits, else to low.
int32_t PullInto(int32_t start, int32_t size, int32_t low, int32_t high) {
  // In 0 .. 1920, size 800 pulls start 1800 back to 1120; size 2000 gives 0.
  return std::clamp(start, low, std::max(low, high - size));
}

}  // namespace

WindowPlace FitWholeWindow(const WindowPlace& asked, const WindowRoom& room) {
  WindowPlace fitted = asked;
  // One bad side replaces both, so the two sides stay a pair.
  if (fitted.width < 1 || fitted.height < 1) {
    fitted.width = room.ownWidth;
    fitted.height = room.ownHeight;
  }
  const RECT& desktop = room.desktop;
  const bool hasDesktop = desktop.right > desktop.left && desktop.bottom > desktop.top;
  const int32_t roomWidth = hasDesktop ? desktop.right - desktop.left - room.frameWidth : INT32_MAX;
  const int32_t roomHeight = hasDesktop ? desktop.bottom - desktop.top - room.frameHeight : INT32_MAX;
  fitted.width = FitSize(fitted.width, room.minWidth, room.maxWidth, roomWidth);
  fitted.height = FitSize(fitted.height, room.minHeight, room.maxHeight, roomHeight);
  if (hasDesktop) {
    // Uses the width fitted above; the asked one could pull too far.
    fitted.x = PullInto(fitted.x, fitted.width + room.frameWidth, desktop.left, desktop.right);
    fitted.y = PullInto(fitted.y, fitted.height + room.frameHeight, desktop.top, desktop.bottom);
  }
  return fitted;
}
