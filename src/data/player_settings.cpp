#include "data/player_settings.h"

#include <algorithm>

#include "data/player_files.h"

// The same layout in every data version.
void cWindowSetting::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(x);
  r.Field(y);
  r.Field(width);
  r.Field(height);
  r.Field(maximized);
}

namespace {

// `start` moved into 0 .. limit - size where the size fits, else to 0.
int32_t PullOnScreen(int32_t start, int32_t size, int32_t limit) {
  return std::clamp(start, 0, std::max(0, limit - size));
}

// `size` within low .. high, and no larger than `room` where low allows.
int32_t FitSize(int32_t size, int32_t low, int32_t high, int32_t room) {
  return std::clamp(size, low, std::max(low, std::min(high, room)));
}

}  // namespace

bool cWindowSetting::Load(const char* path, const WindowRoom& room) {
  if (!LoadPlayerFile(*this, path, "the window opens in the middle of the screen")) return false;
  width = FitSize(width, room.minWidth, room.maxWidth, room.screenWidth - room.frameWidth);
  height = FitSize(height, room.minHeight, room.maxHeight, room.screenHeight - room.frameHeight);
  x = PullOnScreen(x, width + room.frameWidth, room.screenWidth);
  y = PullOnScreen(y, height + room.frameHeight, room.screenHeight);
  return true;
}

void cWindowSetting::Set(int32_t nX, int32_t nY, int32_t nWidth, int32_t nHeight, int32_t bMaximized) {
  x = nX;
  y = nY;
  width = nWidth;
  height = nHeight;
  maximized = bMaximized;
}

// The same layout in every data version.
void cBootSetting::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  r.Field(nDrawMode);
  r.Field(bDontAsk);
}
