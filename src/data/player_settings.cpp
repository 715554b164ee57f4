/*
 * Loads and saves two start-up records, the window's place and size and the choice of drawing back
 * end.
 */
#include "data/player_settings.h"

#include "data/player_files.h"

// The same layout in every data version.
void cWindowSetting::RegisterFields(FieldRegistrar& r, uint32_t /*version*/) {
  // The order of these calls is the order in the file; swapping two would load existing files into
  // the wrong members.
  r.Field(x);
  r.Field(y);
  r.Field(width);
  r.Field(height);
  r.Field(maximized);
}

bool cWindowSetting::Load(const char* path, const WindowRoom& room) {
  if (!LoadPlayerFile(*this, path, "the window opens in the middle of the screen")) return false;
  // Reached only after a successful read; maximized takes no part and stays as stored.
  const WindowPlace fitted = FitWholeWindow(WindowPlace{x, y, width, height}, room);
  x = fitted.x;
  y = fitted.y;
  width = fitted.width;
  height = fitted.height;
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
