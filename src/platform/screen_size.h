#pragma once
// The size of the game screen: the back buffer, the window's client area
// at scale 1, and the view of the stage.

#include <cstdint>

constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
// Its middle, where centred windows, captions and placements sit.
constexpr int32_t kScreenCentreX = kScreenWidth / 2;
constexpr int32_t kScreenCentreY = kScreenHeight / 2;
