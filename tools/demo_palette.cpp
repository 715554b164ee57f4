/*
 * Builds the demo's one 256-entry colour table and hands it out by reference. A grey ramp fills
 * the table first, then the named colours, the sky gradient and the hue ramps are written over it.
 * The last three use separate index ranges, so only the grey fill has to come first.
 */
#include "demo_palette.h"

#include <array>

namespace demo {
namespace {

struct NamedColour {
  uint8_t index;
  Rgb rgb;
};

// Each row carries its own palette index, so the order of rows is free; if two rows shared an
// index, the later one would win. An index without a row, such as 22, keeps its grey.
constexpr NamedColour kNamedColours[] = {
    {kKey, {255, 0, 255}},         {kBlack, {0, 0, 0}},           {kWhite, {255, 255, 255}},
    {kGreyDark, {64, 64, 72}},     {kGrey, {128, 128, 136}},      {kGreyLight, {192, 192, 200}},
    {kClear, {8, 8, 24}},          {kSkin, {252, 200, 152}},      {kSkinShade, {216, 152, 104}},
    {kCap, {32, 168, 176}},        {kShirt, {240, 136, 40}},      {kTrousers, {64, 64, 128}},
    {kShoe, {104, 56, 24}},        {kWalkerBody, {136, 64, 184}}, {kWalkerDark, {80, 32, 112}},
    {kWalkerFeet, {232, 176, 64}}, {kShooterBody, {56, 152, 72}}, {kShooterDark, {24, 96, 40}},
    {kBarrel, {48, 48, 56}},       {kGold, {248, 200, 32}},       {kGoldDark, {184, 120, 8}},
    {kGoldLight, {255, 244, 168}}, {kHeart, {232, 40, 88}},       {kHeartLight, {255, 168, 192}},
    {kFlag, {40, 200, 80}},        {kFlagDark, {16, 120, 48}},    {kPole, {200, 200, 208}},
    {kDirtDark, {96, 56, 24}},     {kDirt, {152, 96, 48}},        {kDirtLight, {192, 136, 80}},
    {kGrassDark, {32, 120, 40}},   {kGrass, {64, 176, 56}},       {kGrassLight, {144, 224, 96}},
    {kBrick, {184, 72, 40}},       {kBrickDark, {120, 40, 24}},   {kMortar, {224, 200, 176}},
    {kSteel, {176, 184, 200}},     {kSteelDark, {88, 96, 112}},   {kSteelLight, {240, 244, 255}},
    {kShotCore, {255, 255, 200}},  {kShotGlow, {255, 136, 32}},   {kSea, {32, 88, 184}},
    {kSeaLight, {96, 152, 232}},   {kMountain, {136, 112, 88}},   {kMountainSnow, {240, 240, 248}},
    {kForest, {24, 104, 48}},      {kRoad, {224, 200, 136}},      {kRoadDark, {176, 144, 88}},
    {kRoof, {200, 48, 48}},        {kWall, {240, 232, 208}},      {kTextYellow, {255, 232, 64}},
    {kTextOrange, {255, 152, 32}}, {kPanel, {24, 40, 112}},       {kPanelLight, {56, 88, 176}},
    {kHill, {88, 168, 72}},        {kHillDark, {56, 128, 56}},    {kCloud, {248, 248, 255}},
    {kFrame, {208, 224, 255}},
};

// The hues of the eight ramps: red, orange, yellow, green, cyan, blue,
// violet and white, each from dark to bright.
constexpr std::array<Rgb, kRampHues> kRampHueColours = {{
    {255, 48, 48},
    {255, 144, 32},
    {255, 240, 64},
    {64, 240, 64},
    {64, 232, 240},
    {64, 112, 255},
    {200, 80, 255},
    {255, 255, 255},
}};

// The product is computed as int, so 255 * 4 does not overflow, and multiplying before dividing
// keeps the precision; the result is cut down, not rounded. The numerator must not exceed the
// denominator, or a bright channel would wrap.
uint8_t Scaled(uint8_t channel, int numerator, int denominator) {
  return static_cast<uint8_t>(channel * numerator / denominator);
}

Palette BuildPalette() {
  Palette palette{};
  // Unnamed entries hold a grey ramp, so that no entry but 0 has the
  // transparent colour.
  for (size_t i = 0; i < palette.size(); ++i) {
    const auto grey = static_cast<uint8_t>(i);
    palette[i] = {grey, grey, grey};
  }
  for (const NamedColour& named : kNamedColours) palette[named.index] = named.rgb;
  // Fills entries 80 to 95, ending at {190, 231, 245}. With more than 18 steps the green channel
  // would pass 255 and wrap.
  for (int step = 0; step < kSkySteps; ++step) {
    // From a deep blue at the top to a pale blue at the horizon.
    palette[kSky + step] = {static_cast<uint8_t>(40 + step * 10), static_cast<uint8_t>(96 + step * 9),
                            static_cast<uint8_t>(200 + step * 3)};
  }
  for (int hue = 0; hue < kRampHues; ++hue) {
    for (int step = 0; step < kRampSteps; ++step) {
      const Rgb base = kRampHueColours[hue];
      // Using step + 1 makes the darkest step a quarter of the hue instead of black, and the last
      // one the full hue. Hue 5 at step 2 goes to entry 208 + 20 + 2 = 230 as {48, 84, 191}.
      palette[kRamp + hue * kRampSteps + step] = {Scaled(base.r, step + 1, kRampSteps),
                                                  Scaled(base.g, step + 1, kRampSteps),
                                                  Scaled(base.b, step + 1, kRampSteps)};
    }
  }
  return palette;
}

}  // namespace

const Palette& DemoPalette() {
  // Built on the first call only; the reference stays valid for later callers, who all share this
  // one table.
  static const Palette palette = BuildPalette();
  return palette;
}

}  // namespace demo
