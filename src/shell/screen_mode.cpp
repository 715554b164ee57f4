/*
 * Settles vertical sync and colour depth, writes both into the settings and then judges the depth,
 * so a refused mode has changed them too.
 */
#include "shell/screen_mode.h"

namespace {

constexpr const char* kWindowDepthRefusal =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
constexpr const char* kModeRefusal = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";

int32_t EffectiveVSync(const cSystemIni& ini, bool windowed, bool osAtLeast6) {
  if (ini.Direct3D != 0) return ini.VSync >= 2 ? 1 : ini.VSync;
  if (windowed) return 0;
  if (ini.VSync >= 2) return osAtLeast6 ? 0 : 1;
  return ini.VSync;
}

int32_t ChosenDepth(const cSystemIni& ini, bool windowed, const ScreenFacts& facts) {
  if (ini.Bpp != 0) return ini.Bpp;
  if (windowed) return facts.desktopDepth;
  if (ini.Direct3D != 0) return facts.d3dDepthChoice == 1 ? 16 : 32;
  if (facts.ddDepthChoice == 1) return 16;
  // An RGB transparent colour rules out a palette, so the 8-bit choice becomes 32 bits.
  if (facts.ddDepthChoice == 2) return facts.rgbTransparent ? 32 : 8;
  return 32;
}

}  // namespace

ScreenMode ApplyScreenModeRules(cSystemIni& ini, const ScreenFacts& facts) {
  ScreenMode mode;
  const bool windowed = ini.WindowMode != 0;
  mode.windowed = windowed ? 1 : 0;
  ini.VSync = EffectiveVSync(ini, windowed, facts.osAtLeast6);
  const int32_t depth = ChosenDepth(ini, windowed, facts);
  ini.Bpp = depth;

  const bool highColour = depth == 16 || depth == 32;
  const bool paletted = depth == 8 && ini.Direct3D == 0 && !facts.rgbTransparent;
  // A 16-bit window on a 32-bit desktop gets this message. A depth of 24, or of 8 in a window, is
  // no high colour and falls to the general refusal below.
  if (windowed && highColour && depth != facts.desktopDepth) {
    mode.refusal = kWindowDepthRefusal;
  } else if ((!highColour && !paletted) || (windowed && !highColour)) {
    mode.refusal = kModeRefusal;
  } else {
    mode.accepted = true;
    if (depth == 8) ini.DD_VideoStretch = 0;
  }
  return mode;
}
