#pragma once
// The screen-colour change of the play field: a tint of the whole play
// screen toward a colour, faded in, held, faded back or flashed, started by
// the command "画面の色を変更".

#include <cstdint>

struct cScreenColor {
  int32_t bColorSet = 0;  // a change has been started since the stage began
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  int32_t strength = 0;  // percent 0..100
  int32_t bFadeBack = 0;
  int32_t duration = 0;  // frames
  int32_t bFlash = 0;
  int32_t flashCount = 0;
  int32_t bRunning = 0;
  int32_t frame = 0;
  int32_t flashFrame = 0;
  int32_t level = 0;  // 0..255; 255 no tint
  uint8_t prevRed = 0;
  uint8_t prevGreen = 0;
  uint8_t prevBlue = 0;
  int32_t prevStrength = 0;
  int32_t prevLevel = 255;
};
