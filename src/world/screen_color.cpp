/*
 * Runs a tint on a frame counter: Set restarts it, CurrentLevel interpolates by its share of the
 * duration, and Advance moves it and ends the change. A fade-back starts from the stored level,
 * not from a fresh CurrentLevel result.
 */
#include "world/screen_color.h"

#include <algorithm>
#include <cmath>

#include "data/anime_step.h"
#include "data/flow_cmd.h"
#include "draw/dd_state.h"

namespace {

// 2.55 per percent of strength, as the double one step above 2.55 that
// the original computed with (0x4004666666666667).
constexpr double kLevelPerPercent = 2.5500000000000003;

// The command's parameters: red, green, blue, strength, fade-back, time,
// flash, flash count.
enum : size_t { kRed, kGreen, kBlue, kStrength, kFadeBack, kTime, kFlash, kFlashCount };

}  // namespace

void cScreenColor::Set(const cFlowCmd& command) {
  auto param = [&](size_t i) { return i < command.parameters.size() ? command.parameters[i] : 0; };
  const bool fadeBack = param(kFadeBack) != 0;
  if (fadeBack && lpDTCon != nullptr && bRunning == 0) return;
  if (fadeBack && lpDTCon == nullptr && DDColorBits == 8 && bColorSet == 0) return;
  // Saved before the command's values overwrite them; a fade-back puts them back below, ignoring
  // the command's colour and strength.
  prevRed = red;
  prevGreen = green;
  prevBlue = blue;
  prevStrength = strength;
  prevLevel = level;
  red = static_cast<uint8_t>(param(kRed));
  green = static_cast<uint8_t>(param(kGreen));
  blue = static_cast<uint8_t>(param(kBlue));
  strength = param(kStrength);
  bFadeBack = fadeBack ? 1 : 0;
  duration = FramesOfTenths(param(kTime));
  bFlash = param(kFlash);
  flashCount = param(kFlashCount);
  bRunning = 1;
  frame = 0;
  flashFrame = 0;
  if (fadeBack) {
    red = prevRed;
    green = prevGreen;
    blue = prevBlue;
    strength = prevStrength;
    level = prevLevel;
  } else {
    level = 0;
    bColorSet = 1;
  }
}

int32_t cScreenColor::CurrentLevel() const {
  // A zero duration counts as complete, which also avoids dividing by zero.
  const long double share = duration == 0 ? 1.0L : static_cast<long double>(frame) / duration;
  long double value = 0;
  if (bFadeBack != 0)
    value = duration == 0 ? kNoTint : share * (kNoTint - prevLevel) + prevLevel;
  else
    value = kNoTint - share * (static_cast<long double>(strength) * static_cast<long double>(kLevelPerPercent));
  // A strength beyond 0..100 would leave the range.
  return static_cast<int32_t>(std::clamp<long double>(std::trunc(value), 0, kNoTint));
}

void cScreenColor::Advance(bool direct3D) {
  if (frame < duration) {
    frame += 1;
    return;
  }
  // Reached only once frame equals duration, so a flash of duration 3 takes four calls: three to
  // count and one to restart.
  if (bFlash != 0) {
    frame = 0;
    flashFrame += 1;
    if (flashFrame >= flashCount) bRunning = 0;
    return;
  }
  // A tint held under Direct3D keeps bRunning set, which lets a later fade-back pass the check in
  // Set.
  if (bFadeBack != 0 || !direct3D || strength == 0) bRunning = 0;
}
