// The pictures of the demo project, drawn by code over the demo palette.
// Each sheet follows the layout the runtime reads it with; the comment
// above each drawing says where the runtime looks.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "bmp_writer.h"
#include "demo_content.h"
#include "demo_font.h"
#include "demo_media.h"
#include "demo_palette.h"
#include "demo_sprites.h"
#include "platform/host_path.h"

namespace demo {
namespace {

constexpr int kCell = 32;       // blocks, characters, items and marks
constexpr int kSheetRows = 15;  // graphic n lies in row n mod 15
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// ---- Shared pieces ---------------------------------------------------------

// A sprite doubled into the 32-pixel cell at (column, row) of a sheet.
void DrawCellSprite(IndexedImage& sheet, int column, int row, const Sprite& sprite) {
  DrawSprite(sheet, column * kCell, row * kCell, sprite, 2);
}

// The same sprite with a sparkle over every fourth pixel: what a character
// looks like while it is invincible.
void DrawCellSpriteSparkling(IndexedImage& sheet, int column, int row, const Sprite& sprite) {
  DrawCellSprite(sheet, column, row, sprite);
  for (int y = row * kCell; y < (row + 1) * kCell; ++y)
    for (int x = column * kCell; x < (column + 1) * kCell; ++x)
      if ((x + y) % 4 == 0 && sheet.At(x, y) != kKey) sheet.Set(x, y, kWhite);
}

// Fills `rect` with a vertical blend of two colours by ordered dithering:
// `from` at the top, `to` at the bottom.
void FillDithered(IndexedImage& image, Rect rect, uint8_t from, uint8_t to) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < rect.height; ++y) {
    const int level = rect.height > 1 ? y * 16 / rect.height : 0;
    for (int x = 0; x < rect.width; ++x) image.Set(rect.x + x, rect.y + y, kBayer[y % 4][x % 4] < level ? to : from);
  }
}

// The sky gradient over the whole height of `image`.
void DrawSky(IndexedImage& image) {
  const int band = (image.height() + kSkySteps - 1) / kSkySteps;
  for (int step = 0; step < kSkySteps; ++step)
    FillRect(image, {0, step * band, image.width(), band}, static_cast<uint8_t>(kSky + step));
}

void FillEllipse(IndexedImage& image, int centreX, int centreY, int radiusX, int radiusY, uint8_t colour) {
  for (int y = -radiusY; y <= radiusY; ++y)
    for (int x = -radiusX; x <= radiusX; ++x)
      if (x * x * radiusY * radiusY + y * y * radiusX * radiusX <= radiusX * radiusX * radiusY * radiusY)
        image.Set(centreX + x, centreY + y, colour);
}

void DrawCloud(IndexedImage& image, int x, int y) {
  FillEllipse(image, x, y, 34, 14, kCloud);
  FillEllipse(image, x - 22, y + 4, 20, 10, kCloud);
  FillEllipse(image, x + 24, y + 5, 22, 10, kCloud);
}

// Rolling hills whose outline repeats every `period` pixels, so a
// background of that width tiles without a seam.
void DrawHills(IndexedImage& image, int baseY, int height, int period, uint8_t colour) {
  for (int x = 0; x < image.width(); ++x) {
    const double phase = 2.0 * std::numbers::pi * x / period;
    const int top = baseY - static_cast<int>(height * (0.5 + 0.5 * std::sin(phase)));
    FillRect(image, {x, top, 1, image.height() - top}, colour);
  }
}

// ---- Blocks ------------------------------------------------------------------

void DrawDirt(IndexedImage& image, int x, int y) {
  FillRect(image, {x, y, kCell, kCell}, kDirt);
  for (int i = 0; i < 12; ++i) {
    const int px = (i * 11 + 5) % 28, py = (i * 7 + 3) % 28;
    FillRect(image, {x + px, y + py, 3, 2}, i % 3 == 0 ? kDirtLight : kDirtDark);
  }
}

void DrawGrassTop(IndexedImage& image, int x, int y) {
  DrawDirt(image, x, y);
  FillRect(image, {x, y, kCell, 9}, kGrass);
  FillRect(image, {x, y, kCell, 2}, kGrassLight);
  for (int i = 0; i < kCell; i += 4) FillRect(image, {x + i, y + 9, 2, 2 + (i / 4) % 3}, kGrassDark);
}

void DrawBrick(IndexedImage& image, int x, int y) {
  FillRect(image, {x, y, kCell, kCell}, kMortar);
  for (int course = 0; course < 4; ++course) {
    const int shift = course % 2 == 0 ? 0 : -8;
    for (int brick = 0; brick < 3; ++brick) {
      const Rect face = {x + shift + brick * 16 + 1, y + course * 8 + 1, 15, 7};
      const int left = std::max(face.x, x), right = std::min(face.x + face.width, x + kCell);
      FillRect(image, {left, face.y, right - left, face.height}, kBrick);
      FillRect(image, {left, face.y + face.height - 2, right - left, 2}, kBrickDark);
    }
  }
}

void DrawSpikes(IndexedImage& image, int x, int y) {
  FillRect(image, {x, y + 26, kCell, 6}, kSteelDark);
  for (int spike = 0; spike < 4; ++spike) {
    const int left = x + spike * 8;
    for (int row = 0; row < 22; ++row) {
      const int half = 1 + row * 3 / 21;  // widens from the tip down
      FillRect(image, {left + 4 - half, y + 4 + row, 2 * half, 1}, kSteel);
      image.Set(left + 4 - half, y + 4 + row, kSteelLight);
    }
  }
}

// The block sheet: graphic n at column n / 15, row n % 15, 32-pixel cells.
IndexedImage DrawBlockSheet() {
  IndexedImage sheet(8 * kCell, kSheetRows * kCell, kKey);
  const auto at = [](int graphic) { return Rect{graphic / kSheetRows * kCell, graphic % kSheetRows * kCell}; };
  const Rect dirt = at(kBlockGraphicDirt), grass = at(kBlockGraphicGrass), brick = at(kBlockGraphicBrick),
             spikes = at(kBlockGraphicSpikes);
  DrawDirt(sheet, dirt.x, dirt.y);
  DrawGrassTop(sheet, grass.x, grass.y);
  DrawBrick(sheet, brick.x, brick.y);
  DrawSpikes(sheet, spikes.x, spikes.y);
  return sheet;
}

// ---- Characters, shots, items, marks -------------------------------------------

// A character sheet: graphic n in row n % 15; picture p (the definition's
// picture plus the animation's) in column p. Pictures 0-3 are the frames,
// 4-7 the same while invincible (the animation set's invincible offset).
IndexedImage DrawCharacterSheet() {
  IndexedImage sheet(20 * kCell, kSheetRows * kCell, kKey);
  const struct {
    int graphic;
    const CharacterFrames& frames;
  } rows[] = {
      {kCharaGraphicHero, kHeroFrames}, {kCharaGraphicWalker, kWalkerFrames}, {kCharaGraphicShooter, kShooterFrames}};
  for (const auto& row : rows) {
    const Sprite* frames[] = {&row.frames.stand, &row.frames.walkA, &row.frames.walkB, &row.frames.jump};
    for (int picture = 0; picture < kCharaPictures; ++picture) {
      DrawCellSprite(sheet, picture, row.graphic, *frames[picture]);
      DrawCellSpriteSparkling(sheet, picture + kInvincibleOffset, row.graphic, *frames[picture]);
    }
  }
  return sheet;
}

// The shot sheet: shot n has two 16-pixel frames at (32 (n / 30), 16 (n % 30))
// and 16 pixels to the right.
IndexedImage DrawShotSheet() {
  IndexedImage sheet(4 * kCell, 30 * 16, kKey);
  const int x = kShotGraphicFireball / 30 * kCell, y = kShotGraphicFireball % 30 * 16;
  DrawSprite(sheet, x, y, kFireballFrames.first);
  DrawSprite(sheet, x + 16, y, kFireballFrames.second);
  return sheet;
}

struct ItemPicture {
  int graphic;
  const SpritePair& frames;
};
constexpr ItemPicture kItemPictures[] = {
    {kItemGraphicCoin, kCoinFrames}, {kItemGraphicHeart, kHeartFrames}, {kItemGraphicFlag, kFlagFrames}};

// The item sheet: item n at (64 (n / 15), 32 (n % 15)), its second frame
// 32 pixels to the right.
IndexedImage DrawItemSheet() {
  IndexedImage sheet(2 * 2 * kCell, kSheetRows * kCell, kKey);
  for (const ItemPicture& item : kItemPictures) {
    const int x = item.graphic / kSheetRows * 2 * kCell, y = item.graphic % kSheetRows * kCell;
    DrawSprite(sheet, x, y, item.frames.first, 2);
    DrawSprite(sheet, x + kCell, y, item.frames.second, 2);
  }
  return sheet;
}

// The small item icons: item n at (32 (n / 15), 16 (n % 15)), 16 pixels.
IndexedImage DrawItemMiniSheet() {
  IndexedImage sheet(2 * kCell, kSheetRows * 16, kKey);
  for (const ItemPicture& item : kItemPictures)
    DrawSprite(sheet, item.graphic / kSheetRows * kCell, item.graphic % kSheetRows * 16, item.frames.first);
  return sheet;
}

// The mark sheet: mark n at column n / 15, row n % 15.
IndexedImage DrawMarkSheet() {
  IndexedImage sheet(2 * kCell, kSheetRows * kCell, kKey);
  DrawCellSprite(sheet, 0, 1, kExclamationMark);
  DrawCellSprite(sheet, 0, 2, kQuestionMark);
  DrawCellSprite(sheet, 0, 3, kStarIcon);
  return sheet;
}

// ---- Screens and windows -------------------------------------------------------

// The picture behind window boxes and menus; they show its top-left part.
IndexedImage DrawWindowPicture() {
  IndexedImage window(kScreenWidth, kScreenHeight, kPanel);
  FillDithered(window, {0, 0, kScreenWidth, kScreenHeight}, kPanel, kPanelLight);
  return window;
}

// The bar behind the status items, across the top of the play screen.
IndexedImage DrawStatusWindow() {
  IndexedImage bar(kScreenWidth, 20, kPanel);
  FillRect(bar, {0, 19, kScreenWidth, 1}, kFrame);
  return bar;
}

void DrawGround(IndexedImage& image, int top) {
  for (int x = 0; x < image.width(); x += kCell) {
    DrawGrassTop(image, x, top);
    for (int y = top + kCell; y < image.height(); y += kCell) DrawDirt(image, x, y);
  }
}

// The title screen: the title menu is drawn over its middle.
IndexedImage DrawTitlePicture() {
  IndexedImage title(kScreenWidth, kScreenHeight, kClear);
  DrawSky(title);
  DrawCloud(title, 110, 150);
  DrawCloud(title, 520, 190);
  DrawHills(title, 400, 60, 320, kHillDark);
  DrawHills(title, 420, 40, 213, kHill);
  DrawGround(title, 416);
  DrawSprite(title, 72, 352, kHeroFrames.stand, 4, true);
  DrawSprite(title, 504, 352, kWalkerFrames.stand, 4);
  for (int i = 0; i < 3; ++i) DrawSprite(title, 208 + i * 80, 340, kCoinFrames.first, 2);
  DrawTextCentred(title, kScreenWidth / 2 + 4, 44, kGameTitleLatin, kBlack, 5);
  DrawTextCentred(title, kScreenWidth / 2, 40, kGameTitleLatin, kTextYellow, 5);
  DrawTextCentred(title, kScreenWidth / 2, 100, "DEMO GAME", kWhite, 3);
  return title;
}

// The picture title menu: one 32-pixel row per title menu item.
IndexedImage DrawGameModePicture() {
  const std::span<const std::string_view> captions = TitleMenuCaptionsLatin();
  IndexedImage picture(192, static_cast<int>(captions.size()) * kCell, kKey);
  for (size_t row = 0; row < captions.size(); ++row)
    DrawText(picture, 0, static_cast<int>(row) * kCell + 6, captions[row], kWhite, 3);
  return picture;
}

// The accessory sheet: cursors, status and life icons, the world map's
// hero, the status-bar gauges (50 x 16 frames at y 128, bars at y 144 and
// 160 when low) and the characters' gauges (2-pixel rows from y 208:
// background, value, low value, loss, gain). HP at x 0, SP at x 64.
IndexedImage DrawAccessorySheet() {
  IndexedImage sheet(4 * kCell, 224, kKey);
  DrawSprite(sheet, 0, 0, kArrowIcon, 2);
  DrawSprite(sheet, 64, 0, kArrowIcon);
  DrawSprite(sheet, 80, 0, kSlotIcon);
  DrawSprite(sheet, 96, 0, kStarIcon, 2);
  const Sprite* statusIcons[] = {&kCoinIcon, &kStarIcon, &kHeartIcon, &kBoltIcon, &kHeadIcon};
  for (int item = 0; item < 5; ++item) DrawSprite(sheet, 16 * item, 32, *statusIcons[item]);
  DrawSprite(sheet, 0, 48, kHeadIcon);
  DrawSprite(sheet, 16, 48, kNewRecordIcon);
  // The world map's hero: facing down, up, left and right, two frames each.
  const struct {
    int x, y;
    bool mirrored;
  } mapHero[] = {{0, 64, false}, {64, 64, true}, {64, 96, false}, {0, 96, true}};
  for (const auto& facing : mapHero) {
    DrawSprite(sheet, facing.x, facing.y, kHeroFrames.stand, 2, facing.mirrored);
    DrawSprite(sheet, facing.x + kCell, facing.y, kHeroFrames.walkA, 2, facing.mirrored);
  }
  const struct {
    int x;
    uint8_t bar, low;
  } gauges[] = {{0, kFlag, kHeart}, {64, kSeaLight, kShotGlow}};
  for (const auto& gauge : gauges) {
    FillRect(sheet, {gauge.x, 128, 50, 16}, kBlack);
    DrawOutline(sheet, {gauge.x, 128 + 3, 50, 10}, kFrame);
    FillRect(sheet, {gauge.x, 144 + 4, 50, 8}, gauge.bar);
    FillRect(sheet, {gauge.x, 160 + 4, 50, 8}, gauge.low);
    FillRect(sheet, {gauge.x, 208, 50, 2}, kBlack);
    FillRect(sheet, {gauge.x, 210, 50, 2}, gauge.bar);
    FillRect(sheet, {gauge.x, 212, 50, 2}, gauge.low);
    FillRect(sheet, {gauge.x, 214, 50, 2}, kWhite);
    FillRect(sheet, {gauge.x, 216, 50, 2}, kTextYellow);
  }
  return sheet;
}

// The symbol sheet: one 16 x 16 cell per letter 'a' to 'z', drawn in
// place of those letters by a font that uses symbols.
IndexedImage DrawSymbolSheet() {
  IndexedImage sheet(26 * 16, 16, kKey);
  for (int letter = 0; letter < 26; ++letter)
    DrawGlyph(sheet, letter * 16 + 3, 1, static_cast<char>('A' + letter), kTextYellow, 2);
  return sheet;
}

// The system words of the play screen: "stage" (0, 0) 128 x 32, the start
// banner (160, 0) 80 x 32, the replay sign (0, 32), the clear banner
// (0, 64), game over (0, 96) 144 x 32, and two strips of 32 x 32 digits:
// the stage number's at y 128 and the time limit's at y 160.
IndexedImage DrawWordSheet() {
  IndexedImage sheet(10 * kCell, 6 * kCell, kKey);
  const auto word = [&sheet](int x, int y, int width, std::string_view text, uint8_t colour) {
    DrawTextCentred(sheet, x + width / 2 + 2, y + 4, text, kBlack, 4);
    DrawTextCentred(sheet, x + width / 2, y + 2, text, colour, 4);
  };
  word(0, 0, 128, "STAGE", kWhite);
  word(160, 0, 80, "GO!", kTextYellow);
  DrawTextCentred(sheet, 64, 36, "REPLAY", kTextOrange, 3);
  word(0, 64, 128, "CLEAR", kTextYellow);
  DrawText(sheet, 0, 100, "GAME", kHeart, 3);
  DrawText(sheet, 75, 100, "OVER", kHeart, 3);
  for (int digit = 0; digit < 10; ++digit) {
    const char c = static_cast<char>('0' + digit);
    DrawGlyph(sheet, digit * kCell + 6, 128 + 2, c, kWhite, 4);
    DrawGlyph(sheet, digit * kCell + 6, 160 + 2, c, kTextYellow, 4);
  }
  return sheet;
}

// The debug character sheet: 16 columns of 8 x 16 cells; byte c in column
// c & 15, row c >> 4.
IndexedImage DrawDebugSheet() {
  IndexedImage sheet(16 * 8, 16 * 16, kKey);
  for (int c = 0x20; c < 0x7F; ++c) DrawGlyph(sheet, (c & 15) * 8 + 1, (c >> 4) * 16 + 4, static_cast<char>(c), kWhite);
  return sheet;
}

// ---- World map ---------------------------------------------------------------

// The map chips: chip picture c at ((c mod 5) x 32, (c / 5) x 32); 0 is none.
IndexedImage DrawWorldMapChips() {
  IndexedImage sheet(5 * kCell, 2 * kCell, kKey);
  const auto cell = [](int picture) { return Rect{picture % 5 * kCell, picture / 5 * kCell, kCell, kCell}; };
  const Rect sea = cell(kChipPictureSea), mountain = cell(kChipPictureMountain), forest = cell(kChipPictureForest),
             grass = cell(kChipPictureGrass), road = cell(kChipPictureRoad), bridge = cell(kChipPictureBridge);
  FillRect(sheet, sea, kSea);
  for (int i = 0; i < 3; ++i) FillRect(sheet, {sea.x + 4 + i * 9, sea.y + 8 + i * 8, 8, 2}, kSeaLight);
  for (const Rect land : {mountain, forest, grass}) FillRect(sheet, land, kGrass);
  for (int row = 0; row < 24; ++row) {
    FillRect(sheet, {mountain.x + 16 - row / 2 - 2, mountain.y + 4 + row, row + 4, 1},
             row < 6 ? kMountainSnow : kMountain);
  }
  for (const int x : {4, 18}) {
    for (int row = 0; row < 16; ++row)
      FillRect(sheet, {forest.x + x + 5 - row / 3, forest.y + 4 + row, 2 * (row / 3) + 1, 1}, kForest);
    FillRect(sheet, {forest.x + x + 4, forest.y + 20, 3, 6}, kDirtDark);
  }
  for (int i = 0; i < 4; ++i) FillRect(sheet, {grass.x + 3 + i * 8, grass.y + 6 + (i % 2) * 14, 2, 4}, kGrassDark);
  FillRect(sheet, road, kRoad);
  FillRect(sheet, {road.x, road.y, kCell, 2}, kRoadDark);
  FillRect(sheet, {road.x, road.y + 30, kCell, 2}, kRoadDark);
  FillRect(sheet, bridge, kSea);
  for (int plank = 0; plank < 4; ++plank) FillRect(sheet, {bridge.x + 2, bridge.y + plank * 8 + 1, 28, 6}, kDirtLight);
  return sheet;
}

// The map points' icons: row r for event picture r, column 0 while the
// stage is not cleared, column 1 once it is.
IndexedImage DrawWorldEvents() {
  IndexedImage sheet(2 * kCell, 4 * kCell, kKey);
  DrawCellSprite(sheet, 0, kEventPictureStage, kStageIcon);
  DrawCellSprite(sheet, 1, kEventPictureStage, kStarIcon);
  for (int column = 0; column < 2; ++column) {
    DrawCellSprite(sheet, column, kEventPictureHouse, kHouseIcon);
    DrawCellSprite(sheet, column, kEventPictureGateClosed, kGateClosedIcon);
    DrawCellSprite(sheet, column, kEventPictureGateOpen, kGateOpenIcon);
  }
  return sheet;
}

// ---- Pictures the data names ---------------------------------------------------

// The hit spark of Effect.dat: a strip of four 32 x 32 cells, a star that
// grows and fades.
IndexedImage DrawHitEffect() {
  IndexedImage strip(kHitEffectFrames * kCell, kCell, kKey);
  for (int frame = 0; frame < kHitEffectFrames; ++frame) {
    const int cx = frame * kCell + 16, cy = 16, reach = 4 + frame * 4;
    const uint8_t colour = frame < 2 ? kWhite : kTextYellow;
    for (int r = frame; r <= reach; ++r) {
      // Four straight rays and four diagonal ones, the diagonals shorter.
      for (const int sign : {-1, 1}) {
        const int d = sign * r, diagonal = sign * (r * 7 / 10);
        strip.Set(cx + d, cy, colour);
        strip.Set(cx, cy + d, colour);
        strip.Set(cx + diagonal, cy + diagonal, colour);
        strip.Set(cx + diagonal, cy - diagonal, colour);
      }
    }
  }
  return strip;
}

// Shown by the picture command: how to play.
IndexedImage DrawHelpPicture() {
  IndexedImage help(320, 96, kPanel);
  FillDithered(help, {0, 0, 320, 96}, kPanel, kPanelLight);
  DrawOutline(help, {0, 0, 320, 96}, kFrame);
  DrawTextCentred(help, 160, 14, "LEFT / RIGHT : WALK", kWhite, 2);
  DrawTextCentred(help, 160, 40, "BUTTON 1 : JUMP", kWhite, 2);
  DrawTextCentred(help, 160, 66, "REACH THE FLAG!", kTextYellow, 2);
  return help;
}

// The stages' background: sky, clouds and hills, 640 pixels wide so that
// it tiles as the stage scrolls.
IndexedImage DrawSkyBackground() {
  IndexedImage back(kScreenWidth, kScreenHeight, kClear);
  DrawSky(back);
  DrawCloud(back, 120, 90);
  DrawCloud(back, 400, 150);
  DrawCloud(back, 560, 70);
  DrawHills(back, 380, 90, 320, kHillDark);
  DrawHills(back, 420, 50, 160, kHill);
  return back;
}

// The palette bitmap: entry 16r + c at (c, 8 + r), the grid a direct-colour
// screen reads its palette from, between rows of entry 0, so that its first
// pixel, read from the top or from the bottom row, is the transparent
// colour.
IndexedImage DrawPaletteBitmap() {
  constexpr int kGridTop = 8;
  IndexedImage swatches(16, kGridTop + 16 + 1, kKey);
  for (int i = 0; i < 256; ++i) swatches.Set(i % 16, kGridTop + i / 16, static_cast<uint8_t>(i));
  return swatches;
}

// A character sheet the demo leaves empty: one transparent cell, so that
// the sheet exists and its mirrored copy has a whole cell.
IndexedImage DrawSpareCharacterSheet() { return IndexedImage(kCell, kCell, kKey); }

// A small sky: the picture behind the default background names, which the
// world map and the stages replace with their own.
IndexedImage DrawSmallSky() {
  IndexedImage sky(64, 48, kClear);
  DrawSky(sky);
  return sky;
}

struct PictureFile {
  std::string_view path;
  IndexedImage (*draw)();
};

constexpr PictureFile kPictureFiles[] = {
    {media::kPaletteBmp, DrawPaletteBitmap},    {media::kDebugBmp, DrawDebugSheet},
    {media::kBlockBmp, DrawBlockSheet},         {media::kCharacterBmp, DrawCharacterSheet},
    {media::kShotBmp, DrawShotSheet},           {media::kItemBmp, DrawItemSheet},
    {media::kItemMiniBmp, DrawItemMiniSheet},   {media::kMarkBmp, DrawMarkSheet},
    {media::kWindowBmp, DrawWindowPicture},     {media::kStatusWindowBmp, DrawStatusWindow},
    {media::kTitleBmp, DrawTitlePicture},       {media::kGameModeBmp, DrawGameModePicture},
    {media::kAccessoryBmp, DrawAccessorySheet}, {media::kSymbolBmp, DrawSymbolSheet},
    {media::kWordBmp, DrawWordSheet},           {media::kWorldMapChipBmp, DrawWorldMapChips},
    {media::kWorldEventBmp, DrawWorldEvents},   {media::kHitEffectBmp, DrawHitEffect},
    {media::kHelpPictureBmp, DrawHelpPicture},  {media::kSkyBackBmp, DrawSkyBackground},
};

}  // namespace

bool WriteDemoPictures() {
  const auto write = [](std::string_view path, const IndexedImage& image) {
    const std::string host = ResolveHostPathForWrite(path);
    return !host.empty() && WriteBmp8(host, image, DemoPalette());
  };
  for (const PictureFile& picture : kPictureFiles)
    if (!write(picture.path, picture.draw())) return false;
  for (std::string_view path : media::kSpareCharacterBmps)
    if (!write(path, DrawSpareCharacterSheet())) return false;
  if (!write(media::kWorldBackBmp, DrawSmallSky())) return false;
  for (std::string_view path : media::kBackgroundSlotBmps)
    if (!write(path, DrawSmallSky())) return false;
  return true;
}

}  // namespace demo
