#pragma once
// The picture table: every fixed picture of the game (block, character,
// shot and item sheets, windows, title and world-map pictures, the eight
// background slots of a stage) and every off-screen work surface is one of
// its 71 entries. Entry i tells how to make the surface record PictureSD[i];
// DDLoadPictures makes the entries a scene names in one of the lists below.
// Under Direct3D the linked entries (mirrored sheets and system-memory
// copies) draw from another entry's record, to which LinkMirrorSD points
// them.

#include <array>
#include <cstdint>

#include "draw/dd_surface_data.h"

constexpr int32_t kPictureCount = 71;

// Entries other parts of the program name. A sheet's second variant (the
// system-memory copy the effects read pixels from, or the mirror) lies
// where its comment says.
constexpr int32_t kPicturePalette = 0;
constexpr int32_t kPictureBlocks = 2;      // second variant 3
constexpr int32_t kPictureCharaSheets = 4;  // sheet k (1..8) at 4 + 2 (k - 1), mirrored after it
constexpr int32_t kCharaSheetCount = 8;
constexpr int32_t kPictureShots = 20;               // mirrored at 21
constexpr int32_t kPictureCharaSystemCopies = 22;  // sheet k at 22 + 2 (k - 1), mirrored after it
constexpr int32_t kPictureShotSystemCopy = 38;     // mirrored at 39
constexpr int32_t kPictureItems = 40;              // second variant 41
constexpr int32_t kPictureSmallItems = 42;
constexpr int32_t kPictureMarks = 43;  // second variant 44
constexpr int32_t kPictureWindow = 45;
constexpr int32_t kPictureStatusBar = 46;
constexpr int32_t kPictureTitle = 47;
constexpr int32_t kPictureGameMode = 48;   // the title menu's rows as pictures
constexpr int32_t kPictureAccessory = 49;  // cursor icons and gauges
constexpr int32_t kPictureSymbol = 50;
constexpr int32_t kPictureWords = 51;  // the play screen's banners and digits
constexpr int32_t kPictureWorldMapChip = 52;  // the map's chips, 5 of 32 x 32 per row
constexpr int32_t kPictureWorldEvent = 53;    // the points' icons: a row each, uncleared then cleared
constexpr int32_t kPictureWorldBack = 54;
constexpr int32_t kPictureBackground = 55;  // the first of the eight background slots
constexpr int32_t kBackgroundSlots = 8;
// The shot sheet and its mirror with an 8-pixel margin around every cell,
// drawn by the play scene; the third picture source of characters.
constexpr int32_t kPicturePaddedShots = 63;  // the mirror's at 64
constexpr int32_t kPictureSight = 65;        // the darkness around the hero's sight
constexpr int32_t kPictureSightMask = 66;
constexpr int32_t kPictureWork = 67;  // work sheet, second variant 68
constexpr int32_t kPictureLargeWork = 70;

extern PICTUREDATA PictureTable[kPictureCount];
extern DDSURFACEDATA PictureSD[kPictureCount];

// The descriptors of the fonts' three digit strips: no file, colour key,
// every other field 0.
constexpr int32_t kNumberPictureCount = 3;
extern PICTUREDATA NumberPictureTable[kNumberPictureCount];

// Fills the 71 entries (before the program starts).
void InitPictureTable();
// Fills the three number-picture entries.
void InitNumberPictures();
// Points each linked record at the record it draws from; once, after the
// drawing library has started and before any picture is loaded.
void LinkMirrorSD();

// The entries each caller loads, in loading order.
inline constexpr int32_t kStartUpPictures[] = {1};
inline constexpr int32_t kTitlePictures[] = {47, 48, 49, 45};
inline constexpr int32_t kWorldMapPictures[] = {54, 52, 53, 49, 45, 67};
inline constexpr int32_t kSaveSlotPictures[] = {45, 50, 49};
inline constexpr int32_t kChallengePictures[] = {49, 45};
inline constexpr int32_t kOptionsPictures[] = {49, 45};
// A fresh start of stage play: 2..47, 49, 50, 51 and 55..70.
inline constexpr std::array<int32_t, 65> kPlayPictures = [] {
  std::array<int32_t, 65> list{};
  size_t n = 0;
  for (int32_t i = 2; i <= 47; ++i) list[n++] = i;
  for (int32_t i : {49, 50, 51}) list[n++] = i;
  for (int32_t i = 55; i <= 70; ++i) list[n++] = i;
  return list;
}();
// Stage play coming from another play: the background slots only.
inline constexpr int32_t kPlayAgainPictures[] = {55, 56, 57, 58, 59, 60, 61, 62};
