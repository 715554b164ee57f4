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

bool cWindowSetting::Load(const char* path, int32_t screenWidth, int32_t screenHeight, int32_t minWidth,
                          int32_t minHeight) {
  if (!LoadPlayerFile(*this, path, "the window opens in the middle of the screen")) return false;
  x = std::clamp(x, 0, std::max(screenWidth, 0));
  y = std::clamp(y, 0, std::max(screenHeight, 0));
  width = std::clamp(width, minWidth, std::max(screenWidth, minWidth));
  height = std::clamp(height, minHeight, std::max(screenHeight, minHeight));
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
