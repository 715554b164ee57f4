// The screen-mode rules as a table: every row of drawing back end and
// window mode, both refusal texts, vertical sync by back end and system
// version, and depth 8 turning the scaled-picture option off.

#include "shell/screen_mode.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kWindowRefusal =
    "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";
constexpr const char* kOtherRefusal = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";

struct ModeCase {
  const char* name;
  int32_t direct3D, windowMode, bpp, vsync;
  int32_t d3dChoice, ddChoice;
  bool rgb;
  int32_t desktop;
  bool os6;
  // Expected.
  const char* refusal;  // null: accepted
  int32_t depth, effectiveVSync, windowed;
};

TEST(ScreenModeTest, RulesTable) {
  const ModeCase cases[] = {
      // Direct3D, full screen: Bpp, or the project's choice.
      {"D3D full, project 16", 1, 0, 0, 2, 1, 0, false, 32, true, nullptr, 16, 1, 0},
      {"D3D full, project 32", 1, 0, 0, 0, 0, 0, false, 16, true, nullptr, 32, 0, 0},
      {"D3D full, Bpp 16", 1, 0, 16, 1, 0, 0, false, 32, true, nullptr, 16, 1, 0},
      {"D3D full, Bpp 8", 1, 0, 8, 1, 0, 0, false, 32, true, kOtherRefusal, 8, 1, 0},
      {"D3D full, Bpp 24", 1, 0, 24, 1, 0, 0, false, 32, true, kOtherRefusal, 24, 1, 0},
      // Direct3D in a window: the desktop's depth.
      {"D3D window, desktop", 1, 1, 0, 2, 1, 0, false, 32, true, nullptr, 32, 1, 1},
      {"D3D resizable, desktop 16", 1, 2, 0, 0, 0, 0, false, 16, true, nullptr, 16, 0, 1},
      {"D3D window, Bpp 16 on 32", 1, 1, 16, 1, 0, 0, false, 32, true, kWindowRefusal, 16, 1, 1},
      {"D3D window, Bpp 24", 1, 1, 24, 1, 0, 0, false, 32, true, kOtherRefusal, 24, 1, 1},
      // DirectDraw, full screen: Bpp, or the project's choice 16 / 8 / 32.
      {"DD full, project 16", 0, 0, 0, 1, 0, 1, false, 32, true, nullptr, 16, 1, 0},
      {"DD full, project 8", 0, 0, 0, 1, 0, 2, false, 32, true, nullptr, 8, 1, 0},
      {"DD full, project 8 with RGB", 0, 0, 0, 1, 0, 2, true, 32, true, nullptr, 32, 1, 0},
      {"DD full, project 32", 0, 0, 0, 0, 0, 0, false, 32, true, nullptr, 32, 0, 0},
      {"DD full, Bpp 8 with RGB", 0, 0, 8, 1, 0, 0, true, 32, true, kOtherRefusal, 8, 1, 0},
      {"DD full, VSync auto on system 6", 0, 0, 0, 2, 0, 0, false, 32, true, nullptr, 32, 0, 0},
      {"DD full, VSync auto before 6", 0, 0, 0, 2, 0, 0, false, 32, false, nullptr, 32, 1, 0},
      // DirectDraw in a window: vertical sync always off.
      {"DD window, desktop", 0, 1, 0, 1, 0, 2, false, 32, true, nullptr, 32, 0, 1},
      {"DD window, Bpp 8", 0, 1, 8, 2, 0, 0, false, 32, true, kOtherRefusal, 8, 0, 1},
      {"DD window, Bpp 32 on 16", 0, 1, 32, 2, 0, 0, false, 16, true, kWindowRefusal, 32, 0, 1},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    cSystemIni ini;
    ini.Direct3D = c.direct3D;
    ini.WindowMode = c.windowMode;
    ini.Bpp = c.bpp;
    ini.VSync = c.vsync;
    ScreenFacts facts;
    facts.d3dDepthChoice = c.d3dChoice;
    facts.ddDepthChoice = c.ddChoice;
    facts.rgbTransparent = c.rgb;
    facts.desktopDepth = c.desktop;
    facts.osAtLeast6 = c.os6;
    const ScreenMode mode = ApplyScreenModeRules(ini, facts);
    EXPECT_EQ(mode.accepted, c.refusal == nullptr);
    EXPECT_STREQ(mode.refusal, c.refusal);
    EXPECT_EQ(ini.Bpp, c.depth);
    EXPECT_EQ(ini.VSync, c.effectiveVSync);
    EXPECT_EQ(mode.windowed, c.windowed);
  }
}

TEST(ScreenModeTest, AnAcceptedDepthOf8TurnsScaledPicturesOff) {
  for (const auto& [ddChoice, wantStretch] : {std::pair{2, 0}, std::pair{1, 1}}) {
    cSystemIni ini;
    ini.DD_VideoStretch = 1;
    ScreenFacts facts;
    facts.ddDepthChoice = ddChoice;
    ASSERT_TRUE(ApplyScreenModeRules(ini, facts).accepted);
    EXPECT_EQ(ini.DD_VideoStretch, wantStretch) << ddChoice;
  }
}

}  // namespace
