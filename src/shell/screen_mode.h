#pragma once
// The screen-mode rules of start-up: from System.ini's drawing back end,
// window mode, depth and vertical sync, the project's depth choices and the
// desktop, decide whether the game runs in a window, which colour depth and
// vertical sync it uses, or refuse the settings with a message.

#include <cstdint>

#include "data/system_ini.h"

// What the rules read besides System.ini.
struct ScreenFacts {
  int32_t d3dDepthChoice = 0;  // System.dat: 1 = 16 bits, else 32
  int32_t ddDepthChoice = 0;   // System.dat: 1 = 16, 2 = 8, else 32
  bool rgbTransparent = false;  // System.dat: the project is 24-bit with an RGB transparent colour
  int32_t desktopDepth = 32;
  bool osAtLeast6 = true;       // the operating system reports version 6.0 or later
};

struct ScreenMode {
  bool accepted = false;
  const char* refusal = nullptr;  // the message of a refusal (Shift-JIS)
  int32_t windowed = 0;
};

// Applies the rules to `ini` (Direct3D already 0 or 1): Bpp becomes the
// depth in use, VSync the effective vertical sync, and an accepted depth of
// 8 turns DD_VideoStretch off.
ScreenMode ApplyScreenModeRules(cSystemIni& ini, const ScreenFacts& facts);
