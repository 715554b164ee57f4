// The stage-play presentation: the sight's darkness sheet, the background
// layers, the shown pictures, the block layer, the status bar, the time
// limit and the screen colour.

#include <algorithm>
#include <cmath>
#include <string>

#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "draw/dd_batch.h"
#include "draw/dd_blend.h"
#include "draw/dd_blit.h"
#include "draw/dd_fade.h"
#include "draw/dd_geometry.h"
#include "draw/dd_helpers.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "scenes/frame_timing.h"
#include "scenes/scene_play.h"
#include "sound/sound_requests.h"
#include "support/double_to_int.h"
#include "support/message_box.h"
#include "support/screen_size.h"
#include "world/block_map.h"
#include "world/chara_draw.h"
#include "world/hero.h"
#include "world/message_window.h"
#include "world/picture_choice.h"

namespace {

// Paints the parts of a play frame around the characters into the target the caller passes, mostly
// as sprite batches from the shared PictureSD surfaces. The sight surfaces are built ahead of time
// and made anew when the sight changes. Background offsets are moved by a step of their own and
// only read when the layers are drawn; that drawing runs once per key, and key 0 lays the base
// that key 1 goes over. The screen colour instead works on the back buffer or the palette, and
// moves its own fade on unless held.
constexpr int32_t kBlock = 32;
constexpr int32_t kBlockColumns = 21;  // blocks in view, with the one cut at each edge
constexpr int32_t kBlockRows = 16;
constexpr DWORD kEmptyBackground = 16;  // palette colour with no background drawn
constexpr int32_t kMaxTiles = 1000;     // tiles of a background row or column
constexpr int32_t kWideTile = 128;     // background tiles are made at least this wide and high

// The hero's sight reaches at most as far as a definition can set it (127
// half-blocks); a status operation may ask for any radius.
constexpr int32_t kMaxSight = 127 * 16;

constexpr int32_t kStatusBarHeight = 20;
constexpr int32_t kStatusTextY = 3;
constexpr int32_t kStatusNumberY = 6;
constexpr int32_t kIcon = 16;
constexpr int32_t kIconRow = 32;
constexpr int32_t kGaugeWidth = 50;
// Source rows in the accessory sheet: the gauge's frame, its normal fill and its low fill. The SP
// gauge uses the same rows, kSPColumn pixels to the right.
constexpr int32_t kGaugeFrameRow = 128;
constexpr int32_t kGaugeBarRow = 144;
constexpr int32_t kGaugeLowRow = 160;
constexpr int32_t kSPColumn = 64;
constexpr int32_t kTextFont = 1;   // the 16-pixel game font
constexpr int32_t kSmallFont = 0;  // the small one

constexpr int32_t kNoTint = 255;

// Either handle is enough; only when both are null is there no surface.
bool HasSurface(const DDSURFACEDATA& sd) { return sd.lpDT != nullptr || sd.lpDDS != nullptr; }

// v mod m, from 0 to m - 1.
int64_t Wrap(int64_t v, int64_t m) { return ((v % m) + m) % m; }

// A running auto-scroll offset moved by `rate` and kept within [0, size).
double ScrollOffset(double offset, double rate, int32_t size) {
  offset -= rate;
  // A picture without a size cannot wrap the offset: fmod by zero gives NaN, which would then stay
  // in the layer's offset.
  if (size <= 0) return offset;
  offset = std::fmod(offset, size);
  // fmod keeps the sign of the offset, so a negative rest is moved up by one size: -3 with size
  // 100 becomes 97.
  return offset < 0 ? offset + size : offset;
}

// `sd` as an empty w x h surface of the drawing format; false when it
// cannot be made.
bool FitSurface(DDSURFACEDATA& sd, int32_t w, int32_t h) {
  // A surface that already fits is kept with its old pixels. WidenedTile covers the whole of it
  // with opaque copies, so nothing of an earlier layer shows through.
  if (HasSurface(sd) && sd.nWidth == w && sd.nHeight == h) return true;
  DDReleaseSurface(&sd);
  return DDCreateSurface(&sd, w, h, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0);
}

// A picture narrower or lower than kWideTile repeated into `block` (a row
// of copies in `row` first, then rows of it) until it is at least that
// wide and high: the view tiled from the block is the view tiled from the
// picture, in far fewer blits (a 1-pixel picture would take some 300,000).
// The copies keep the picture's transparent pixels. The picture itself
// when it is large enough or the block cannot be made.
DDSURFACEDATA* WidenedTile(DDSURFACEDATA* picture, DDSURFACEDATA& row, DDSURFACEDATA& block) {
  const int32_t w = picture->nWidth, h = picture->nHeight;
  if (w >= kWideTile && h >= kWideTile) return picture;
  // Rounded up to whole copies: a picture 50 wide needs (128 + 49) / 50 = 3 of them, making a
  // block 150 wide.
  const int32_t across = w < kWideTile ? (kWideTile + w - 1) / w : 1;
  const int32_t down = h < kWideTile ? (kWideTile + h - 1) / h : 1;
  if (!FitSurface(row, across * w, h) || !FitSurface(block, across * w, down * h)) return picture;
  DDBeginSprite(0);
  for (int32_t i = 0; i < across; ++i) DDBlt(&row, i * w, 0, w, h, picture, 0, 0, 0);
  // The batch that fills the row is ended before the next one starts, since the row then turns
  // from target into source.
  DDEndSprite();
  DDBeginSprite(0);
  for (int32_t j = 0; j < down; ++j) DDBlt(&block, 0, j * h, across * w, h, &row, 0, 0, 0);
  DDEndSprite();
  return &block;
}

// The picture tiled over the view from (ox, oy) of its own plane: one
// sprite batch, opaque or with the colour key.
void TileBackground(DDSURFACEDATA* target, DDSURFACEDATA* picture, int64_t ox, int64_t oy, int32_t trans) {
  const int32_t w = picture->nWidth, h = picture->nHeight;
  // The point of the picture that falls on the screen's top left corner. With ox = -10 and a width
  // of 100 it is column 90, so the first tile shows only its last 10 columns.
  const int32_t firstX = static_cast<int32_t>(Wrap(ox, w)), firstY = static_cast<int32_t>(Wrap(oy, h));
  DDBeginSprite(0);
  int32_t y = 0, sy = firstY;
  for (int32_t row = 0; row < kMaxTiles && y < kScreenHeight; ++row) {
    const int32_t rowHeight = h - sy;
    // Each row starts again at the cut column; after the first tile, sx is 0 and whole widths
    // follow. As sx stays below w, every step moves on by at least one pixel.
    int32_t x = 0, sx = firstX;
    for (int32_t column = 0; column < kMaxTiles && x < kScreenWidth; ++column) {
      DDBlt(target, x, y, w - sx, rowHeight, picture, sx, sy, trans);
      x += w - sx;
      sx = 0;
    }
    y += rowHeight;
    sy = 0;
  }
  DDEndSprite();
}

// Status-bar values of items 0, 1 and 4.
int32_t StatusValue(int32_t index) {
  switch (index) {
    case kStatusRunScore: return SaveData.nRunScore;
    case kStatusScore: return SaveData.nScore;
    default: return SaveData.nLives;
  }
}

cFont& TextFont() { return GameFont[kTextFont]; }

}  // namespace

// Builds the dark sheet with the sight hole in its middle. Half the sheet is one screen plus the
// sight radius, so a sheet centred on any point of the screen still covers all of it. Hero 0 must
// exist before the call.
void cScenePlay::CreatePlaySurfaces(DDSURFACEDATA* work, DDSURFACEDATA* mask) {
  const cHero& hero = Player[0];
  // A negative radius counts as 0 and a huge one is cut to 2032, which bounds the memory the sheet
  // can ask for.
  const int32_t s = std::clamp(hero.m_nSightRange, 0, kMaxSight);
  // Both go before either is made, so the early returns below leave no mask from an earlier sight
  // behind.
  DDReleaseSurface(work);
  DDReleaseSurface(mask);
  const int32_t w = 2 * kScreenWidth + 2 * s, h = 2 * kScreenHeight + 2 * s;
  if (!DDCreateSurface(work, w, h, 1, 1, DTMEMORYTYPE_SYSTEM, 0, 0)) {
    OutOfMemoryClose();
    return;
  }
  DDClear(work, kEmptyBackground);
  // Without sight the sheet stays wholly dark, and no mask of zero size is asked for.
  if (s == 0) return;
  const int32_t mode = hero.m_Def.sightShape;
  // Shapes 1 and 2 both get the round hole; every other value gets a square with sides of 2 * s
  // and needs no mask.
  if (mode != 1 && mode != 2) {
    DDFillRect(work, w / 2 - s, h / 2 - s, 2 * s, 2 * s, 0);
    return;
  }
  if (!DDCreateSurface(mask, 2 * s, 2 * s, 1, 1, DTMEMORYTYPE_SYSTEM, 0, 0)) {
    OutOfMemoryClose();
    return;
  }
  FillTransparent(mask, 0, 0, 2 * s, 2 * s);
  // The blit is opaque, so the mask's transparent pixels replace the dark ones inside the circle
  // of radius s.
  DDCircleBlt(work, w / 2, h / 2, w, h, s, 1, mask, s, s, 0);
}

void cScenePlay::OnSightChanged() { CreatePlaySurfaces(&PictureSD[kPictureSight], &PictureSD[kPictureSightMask]); }

void cScenePlay::StepBackgroundScroll() {
  if (m_nState == kPlayPauseMenu) return;
  // Layer i takes its picture from slot i, so layers beyond the slots have none and are left out.
  const int32_t slots = std::min(static_cast<int32_t>(Stage.Backgrounds.size()), kBackgroundSlots);
  for (int32_t i = 0; i < slots; ++i) {
    cBackground& layer = Stage.Backgrounds[i];
    const DDSURFACEDATA& picture = PictureSD[kPictureBackground + i];
    // The scroll factor has two meanings: for an auto-scrolling axis it is the pixels moved per
    // step, otherwise DrawBackgrounds multiplies the view's position by it.
    if (layer.AutoScrollX != 0) layer.OffsetX = ScrollOffset(layer.OffsetX, layer.ScrollFactorX, picture.nWidth);
    if (layer.AutoScrollY != 0) layer.OffsetY = ScrollOffset(layer.OffsetY, layer.ScrollFactorY, picture.nHeight);
  }
}

// Draws the layers whose Front equals `key`, in list order. Key 0 leaves no old pixel on the
// target: its first picture is opaque, and a flat fill stands in when nothing was drawn. Key 1
// only adds to what is there.
void cScenePlay::DrawBackgrounds(DDSURFACEDATA* target, int32_t key) {
  const int32_t slots = std::min(static_cast<int32_t>(Stage.Backgrounds.size()), kBackgroundSlots);
  bool anyShown = false;
  for (int32_t i = 0; i < slots; ++i) anyShown = anyShown || Stage.Backgrounds[i].Shown != 0;
  bool drawn = false;
  if (anyShown) {
    const double sx = m_ScrollX.m_dPos, sy = m_ScrollY.m_dPos;
    const int64_t marginX = int64_t{m_ScrollX.m_nMarginBlocks} * kBlock;
    const int64_t marginY = int64_t{m_ScrollY.m_nMarginBlocks} * kBlock;
    for (int32_t i = 0; i < slots; ++i) {
      const cBackground& layer = Stage.Backgrounds[i];
      if (layer.Shown == 0 || layer.Front != key) continue;
      // A colour layer needs no picture and ignores scrolling; it covers whatever this pass drew
      // before it.
      if (layer.ColorFill != 0) {
        DDFillRect(target, 0, 0, kScreenWidth, kScreenHeight, static_cast<DWORD>(layer.FillColor));
        drawn = true;
        continue;
      }
      DDSURFACEDATA* picture = &PictureSD[kPictureBackground + i];
      // Wrap divides by the picture's size, so an empty picture must not get further.
      if (!HasSurface(*picture) || picture->nWidth <= 0 || picture->nHeight <= 0) continue;
      // An auto-scrolling layer follows the view pixel for pixel plus its own offset. Otherwise
      // the distance from the margin is scaled: a position of 163.75 with one margin block and a
      // factor of 0.5 gives (164 - 32) * 0.5 = 66.
      const int64_t ox =
          layer.AutoScrollX != 0
              ? DoubleToInt(layer.OffsetX + sx - static_cast<double>(marginX))
              : DoubleToInt(static_cast<double>(DoubleToInt(sx + 0.5) - marginX) * layer.ScrollFactorX);
      const int64_t oy = layer.AutoScrollY != 0
                             ? DoubleToInt(layer.OffsetY + sy - static_cast<double>(marginY))
                             : DoubleToInt(static_cast<double>(DoubleToInt(sy) - marginY) * layer.ScrollFactorY);
      // The two tile surfaces are shared by all layers, so each layer is drawn before the next one
      // refills them. The offsets stay valid for a widened block because its size is a multiple of
      // the picture's: 170 lands on column 20 for widths 50 and 150 alike.
      TileBackground(target, WidenedTile(picture, m_TileRow, m_TileBlock), ox, oy, key == 0 && !drawn ? 0 : 1);
      drawn = true;
    }
  }
  if (key == 0 && !drawn) DDFillRect(target, 0, 0, kScreenWidth, kScreenHeight, kEmptyBackground);
}

void cScenePlay::DrawBlockLayer(DDSURFACEDATA* target, int32_t layer) {
  const int32_t x0 = DoubleToInt(m_ScrollX.m_dPos), y0 = DoubleToInt(m_ScrollY.m_dPos);
  DDBeginSprite(1);
  DDSpriteOrder(BlockMarkSheet());
  for (int32_t k = 0; k < kBlockRows; ++k) {
    for (int32_t j = 0; j < kBlockColumns; ++j) {
      // The shift and the mask below split the position into a block and the pixels cut from it:
      // 70 gives column 2 drawn from x = -6. Both round down for negative positions too, so -10
      // gives column -1 drawn from -22.
      const int32_t index = BlockMap.CellOfColumnRow((x0 >> 5) + j, (y0 >> 5) + k);
      if (index == kNoCell) continue;
      const cBlockDef& block = BlockMap.Def(index);
      if (block.graphicNo == 0 || block.frontLayer != layer || block.hidden != 0) continue;
      if (!BlockMap.ConditionsHold(index)) continue;
      DrawBlock(block, kBlock * j - (x0 & 31), kBlock * k - (y0 & 31), target);
    }
  }
  DDEndSprite();
}

void cScenePlay::DrawStatusBar(DDSURFACEDATA* target) {
  if (m_bStatusWindow == 0) return;
  const cCheckedVector<cStatusItem>& items = SystemData.StatusItems;
  const bool anyShown = std::any_of(items.begin(), items.end(), [](const cStatusItem& i) { return i.bItemShown != 0; });
  if (!anyShown) return;
  DDSURFACEDATA* sheet = &PictureSD[kPictureAccessory];
  DDBlt(target, 0, 0, kScreenWidth, kStatusBarHeight, &PictureSD[kPictureStatusBar], 0, 0, 1);
  // The same gap stands before the first item and after each one. Hidden items take neither width
  // nor gap.
  const int64_t gap = StatusBarGap(items);
  int64_t x = gap;
  for (int32_t index = 0; index < static_cast<int32_t>(items.size()); ++index) {
    const cStatusItem& item = items[index];
    if (item.bItemShown == 0) continue;
    // x is summed in 64 bits, as long labels could carry it past the range the drawing calls take.
    const int32_t at = static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
    const bool icon = item.bItemIcon != 0;
    if (index == kStatusHP || index == kStatusSP) {
      const bool hp = index == kStatusHP;
      const cHero& hero = Player[0];
      const int32_t value = hp ? hero.m_nHP : hero.m_nSP, maximum = hp ? hero.m_Def.maxHP : hero.m_Def.maxSP;
      const int32_t column = hp ? 0 : kSPColumn;
      // What is left of the item's width before the gauge, taken by the icon or the label: an item
      // 66 wide has its gauge 16 pixels in.
      const int32_t head = static_cast<int32_t>(StatusItemWidth(item, index) - kGaugeWidth);
      if (icon)
        DDBlt(target, at, kStatusTextY, kIcon, kIcon, sheet, hp ? 2 * kIcon : 3 * kIcon, kIconRow, 1);
      else
        TextFont().DrawF(target, at, kStatusTextY, "%s", item.ItemLabel.c_str());
      const int32_t gaugeX = at + head;
      DDBlt(target, gaugeX, kStatusTextY, kGaugeWidth, kIcon, sheet, column, kGaugeFrameRow, 1);
      // Multiplied in 64 bits before dividing: 30 of 80 fills 1500 / 80 = 18 pixels. A maximum of
      // 0 shows an empty gauge, and so does 1 of 80, which rounds down to 0.
      const int32_t bar = maximum == 0 ? 0 : static_cast<int32_t>(int64_t{value} * kGaugeWidth / maximum);
      if (bar > 0) {
        const int32_t row = item.IsGaugeLow(value, maximum) ? kGaugeLowRow : kGaugeBarRow;
        DDBlt(target, gaugeX, kStatusTextY, bar, kIcon, sheet, column, row, 1);
      }
      if (item.bGaugeNumber != 0) GameFont[kSmallFont].DrawF(target, gaugeX, kStatusNumberY, "%d", value);
    } else {
      const int32_t value = StatusValue(index);
      // Only the lives item may read as unlimited; a score that happens to equal the marker is
      // still shown as a number.
      const std::string text = item.ValueText(value, index == kStatusLives && value == kUnlimitedLives);
      // The item's index picks its icon, cells 0, 1 and 4; cells 2 and 3 are the HP and SP icons
      // used above.
      if (icon) DDBlt(target, at, kStatusTextY, kIcon, kIcon, sheet, kIcon * index, kIconRow, 1);
      TextFont().Draw(target, icon ? at + kIcon : at, kStatusTextY, text.c_str());
    }
    x += StatusItemWidth(item, index) + gap;
  }
}

void cScenePlay::DrawTimeLimit(DDSURFACEDATA* target, int32_t sound) {
  if (m_bTimeStopped != 0) return;
  DDDrawNumber(target, 272, 24, 32, 32, &PictureSD[kPictureWords], 0, 160, 1, m_nTime, 3, 1);
  // Time 0 is silent, and a warning time of 0 turns the sound off. A caller passing `sound` as 0
  // gets the number alone.
  if (m_nTime >= 1 && m_nTime <= Stage.TimeWarning && CountEveryN(2, Stage.Fps) != 0 && sound != 0)
    PlaySystemSound(kSoundTimeWarning);
}

// Shows the running colour in one of three ways: changed directly in the back buffer, blended over
// it as a plain sheet when the back buffer is virtual, or mixed into the palette when there is no
// Direct3D. A non-zero `hold` keeps the effect at its present step.
void cScenePlay::DrawScreenColor(int32_t hold) {
  cScreenColor& colour = m_ScreenColor;
  if (colour.bRunning == 0) return;
  const bool flash = colour.FlashEnds();
  colour.level = flash ? kNoTint : colour.CurrentLevel();
  const BYTE red = colour.DrawnRed(), green = colour.DrawnGreen(), blue = colour.DrawnBlue();
  if (lpDTCon != nullptr) {
    if (lpDTCon->bVirBackBuffer == 0) {
      DDChangeColor(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, colour.level, red, green, blue);
    } else {
      DDSURFACEDATA* sheet = &PictureSD[kPictureWork];
      // Packed as alpha, red, green, blue with full alpha: 255, 128, 0 becomes 0xFFFF8000. This
      // overwrites the work picture, so nothing in it may still be needed.
      DDClearD3D(sheet, 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue);
      DDAlphaBlt(&BackBuffer, 0, 0, kScreenWidth, kScreenHeight, sheet, 0, 0, 0, BlendTable, colour.level);
    }
  } else {
    // The palette keeps the entries set last, so a held frame has nothing to draw again.
    if (hold != 0) return;
    // Without a palette to change, the effect is ended at once rather than left running unseen.
    if (DDColorBits != 8) {
      colour.bRunning = 0;
      return;
    }
    // A flash ends on an exact copy of the game's palette, with no blending.
    if (flash)
      std::copy(std::begin(DDPalette), std::end(DDPalette), DDFadePalette);
    else
      DDPalBlend(DDFadePalette, 0, 255, colour.level, red, green, blue, DDPalette);
    if (lpDDPal != nullptr) lpDDPal->SetEntries(0, 0, 256, DDFadePalette);
  }
  // Comes last, so the step just shown is the one the values above were read from.
  if (hold == 0) colour.Advance(lpDTCon != nullptr);
}
