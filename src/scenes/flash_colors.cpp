#include "scenes/flash_colors.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/system_data.h"
#include "draw/dd_fade.h"
#include "draw/dd_state.h"
#include "world/flash_color_table.h"

namespace {

constexpr int kFlashChannels = kFlashColors - 1;
// The 8-bit palette's cycling groups: eight groups of four from entry 208,
// turned every sixth frame.
constexpr int32_t kCycleFirst = 208;
constexpr int32_t kCycleGroups = 8;
constexpr int32_t kCycleGroupSize = 4;
constexpr int32_t kCycleFrames = 6;

struct FlashState {
  std::array<int32_t, kFlashChannels> level{};
  std::array<int32_t, kFlashChannels> falling{};
  int32_t rainbowPhase = 0;
  int32_t cycleFrame = 0;
};

FlashState flash;

uint32_t Argb(int32_t r, int32_t g, int32_t b) {
  return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

// Moves a level by the step toward 255 or 0. A move that would reach an
// end keeps the old level and turns; true for a turn at the bottom.
bool PingPong(int32_t& level, int32_t& falling, int32_t step) {
  if (falling == 0) {
    if (level + step >= 255)
      falling = 1;
    else
      level += step;
    return false;
  }
  if (level - step > 0) {
    level -= step;
    return false;
  }
  falling = 0;
  return true;
}

cFlashColor ColourOfEntry(int entry, int32_t v, int32_t rainbowPhase) {
  const int32_t quarter = v >> 2;
  switch (entry) {
    case 1: return {Argb(v, v, v), D3DTOP_ADD};
    case 2: return {Argb(v, v, v), D3DTOP_SUBTRACT};
    case 3: return {Argb(v, 0, 0), D3DTOP_ADD};
    case 4: return {Argb(0, v, 0), D3DTOP_ADD};
    case 5: return {Argb(0, 0, v), D3DTOP_ADD};
    case 6: return {Argb(v, v, 0), D3DTOP_ADD};
    case 7: return {Argb(v, 0, quarter), D3DTOP_ADD};
    case 8: return {Argb(quarter, 0, v), D3DTOP_ADD};
    default: break;
  }
  static constexpr std::array<std::array<int32_t, 3>, 4> kRainbow = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}}};
  const auto& mask = kRainbow[static_cast<size_t>(rainbowPhase)];
  return {Argb(v * mask[0], v * mask[1], v * mask[2]), D3DTOP_ADD};
}

// The step comes from System.dat unchecked; outside 0..255 the ramp would
// run away from the byte range, so it is held there.
void AnimateDirect3D() {
  const int32_t step = std::clamp(SystemData.nColourCycleStep, 0, 255);
  for (int channel = 0; channel < kFlashChannels; ++channel) {
    const int entry = channel + 1;
    const auto c = static_cast<size_t>(channel);
    FlashColorTable[entry] = ColourOfEntry(entry, flash.level[c], flash.rainbowPhase);
    const bool turned = PingPong(flash.level[c], flash.falling[c], step);
    if (entry == kFlashColors - 1 && turned) flash.rainbowPhase = (flash.rainbowPhase + 1) % 4;
  }
}

void CyclePalette() {
  if (++flash.cycleFrame < kCycleFrames) return;
  flash.cycleFrame = 0;
  for (int32_t group = 0; group < kCycleGroups; ++group) {
    const int32_t first = kCycleFirst + group * kCycleGroupSize;
    DDPalRotate(DDFadePalette, first, first + kCycleGroupSize - 1, 1, 1, DDFadePalette);
  }
  lpDDPal->SetEntries(0, kCycleFirst, kCycleGroups * kCycleGroupSize, &DDFadePalette[kCycleFirst]);
}

}  // namespace

void AnimateFlashColors() {
  if (lpDTCon != nullptr)
    AnimateDirect3D();
  else if (lpDDCon != nullptr && DDColorBits == 8 && lpDDPal != nullptr && SystemData.bColourCycle != 0)
    CyclePalette();
}

void ResetFlashColors() {
  flash = FlashState{};
  std::fill(std::begin(FlashColorTable), std::end(FlashColorTable), cFlashColor{});
}
