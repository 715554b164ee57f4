#pragma once
// The 256 colours of the demo project. It is a 256-colour project: every
// bitmap is an 8-bit picture over this one palette, and bmp\plt\Palette.bmp
// hands it to the runtime. Some entries have a fixed meaning there:
//  - 0 is the transparent colour (the first pixel of the palette bitmap);
//  - 16 fills the screen where nothing is drawn;
//  - 208 to 239 are the eight ramps of four that range guides, hero
//    overlays and colour cycling step through;
//  - 240 frames windows and menus.
// Everything else is free for the drawings; the named entries below are
// the ones the drawings use.

#include <cstdint>

#include "image.h"

namespace demo {

// Palette numbers.
constexpr uint8_t kKey = 0;  // transparent
constexpr uint8_t kBlack = 1;
constexpr uint8_t kWhite = 2;
constexpr uint8_t kGreyDark = 3;
constexpr uint8_t kGrey = 4;
constexpr uint8_t kGreyLight = 5;
constexpr uint8_t kClear = 16;  // screen fill behind everything
constexpr uint8_t kSkin = 17;
constexpr uint8_t kSkinShade = 18;
constexpr uint8_t kCap = 19;
constexpr uint8_t kShirt = 20;
constexpr uint8_t kTrousers = 21;
constexpr uint8_t kShoe = 23;
constexpr uint8_t kWalkerBody = 24;  // the walking enemy
constexpr uint8_t kWalkerDark = 25;
constexpr uint8_t kWalkerFeet = 26;
constexpr uint8_t kShooterBody = 27;  // the shooting enemy
constexpr uint8_t kShooterDark = 28;
constexpr uint8_t kBarrel = 29;
constexpr uint8_t kGold = 30;  // coins
constexpr uint8_t kGoldDark = 31;
constexpr uint8_t kGoldLight = 32;
constexpr uint8_t kHeart = 33;  // the extra life
constexpr uint8_t kHeartLight = 34;
constexpr uint8_t kFlag = 35;  // the goal
constexpr uint8_t kFlagDark = 36;
constexpr uint8_t kPole = 37;
constexpr uint8_t kDirtDark = 38;  // ground
constexpr uint8_t kDirt = 39;
constexpr uint8_t kDirtLight = 40;
constexpr uint8_t kGrassDark = 41;
constexpr uint8_t kGrass = 42;
constexpr uint8_t kGrassLight = 43;
constexpr uint8_t kBrick = 44;
constexpr uint8_t kBrickDark = 45;
constexpr uint8_t kMortar = 46;
constexpr uint8_t kSteel = 47;  // spikes
constexpr uint8_t kSteelDark = 48;
constexpr uint8_t kSteelLight = 49;
constexpr uint8_t kShotCore = 50;
constexpr uint8_t kShotGlow = 51;
constexpr uint8_t kSea = 52;  // world map
constexpr uint8_t kSeaLight = 53;
constexpr uint8_t kMountain = 54;
constexpr uint8_t kMountainSnow = 55;
constexpr uint8_t kForest = 56;
constexpr uint8_t kRoad = 57;
constexpr uint8_t kRoadDark = 58;
constexpr uint8_t kRoof = 59;
constexpr uint8_t kWall = 60;
constexpr uint8_t kTextYellow = 61;
constexpr uint8_t kTextOrange = 62;
constexpr uint8_t kPanel = 63;  // window panels
constexpr uint8_t kPanelLight = 64;
constexpr uint8_t kHill = 65;  // background hills
constexpr uint8_t kHillDark = 66;
constexpr uint8_t kCloud = 67;
constexpr uint8_t kSky = 80;    // kSky + 0 (top) to kSky + kSkySteps - 1 (horizon): a gradient
constexpr uint8_t kRamp = 208;  // kRamp + 4 x hue + step: eight hues, four steps each
constexpr uint8_t kFrame = 240;

constexpr int kSkySteps = 16;
constexpr int kRampHues = 8;
constexpr int kRampSteps = 4;

const Palette& DemoPalette();

}  // namespace demo
