#pragma once
// The screen-colour change of the play field: a tint of the whole play
// screen toward a colour, faded in, held, faded back or flashed, started by
// the command "画面の色を変更". The play scene draws it once per frame, last
// (its DrawScreenColor), from the level and colour given here.

#include <cstdint>

class cFlowCmd;

// The level of no tint at all.
inline constexpr int32_t kNoTint = 255;

struct cScreenColor {
  // Starts a change from the command's parameters: red, green, blue,
  // strength in percent, fade-back, time in tenths of a second, flash,
  // flash count. A fade-back is ignored when there is nothing to fade back
  // from: under Direct3D no change running, in the 8-bit palette mode no
  // colour ever set. A fade-back starts from the tint that shows.
  void Set(const cFlowCmd& command);
  // The level of this frame, 0 (the full colour) to 255 (no tint): a tint
  // deepens with the frames toward 255 - 2.55 x strength, a fade-back
  // returns from the previous level to 255. The formula is evaluated in
  // extended precision and truncated, as the original's processor did.
  int32_t CurrentLevel() const;
  // The colour drawn: the previous one while fading back.
  uint8_t DrawnRed() const { return bFadeBack != 0 ? prevRed : red; }
  uint8_t DrawnGreen() const { return bFadeBack != 0 ? prevGreen : green; }
  uint8_t DrawnBlue() const { return bFadeBack != 0 ? prevBlue : blue; }
  // A flash frame: the end of a flash's time, drawn without the tint.
  bool FlashEnds() const { return bFlash != 0 && frame >= duration; }
  // One frame on: the counter runs up to the duration; there a tint stays
  // (only under Direct3D, and not at strength 0), a fade-back ends, and a
  // flash starts over until it has flashed its count.
  void Advance(bool direct3D);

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
