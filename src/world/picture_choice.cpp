/*
 * Turns a graphics kind, a graphic number and a pattern into surfaces and the pixel corner of a
 * cell. cPictureSource::Select does this with a main and a mirror pair for the caller to draw
 * from, while DrawObjectIcon works out its own cell and draws a small icon at once. Both get
 * surfaces through PictureSurface, except dedicated bitmaps, which DedicatedBitmap checks against
 * the database and CharaSpSD. SelectObjectSheets stores its choice in ObjectSheets, so a later
 * change of lpDDCon or VideoStretch does not reach it until it runs again.
 */
#include "world/picture_choice.h"

#include "data/database.h"
#include "draw/dd_blit.h"
#include "draw/dd_state.h"
#include "draw/picture_table.h"
#include "world/object.h"

int32_t VideoStretch = 0;
cObjectSheets ObjectSheets;

namespace {

// Character and shot sheets have their second variant this many entries on.
constexpr int32_t kSecondVariantOffset = kPictureCharaSystemCopies - kPictureCharaSheets;

constexpr int32_t kCell = 32;
constexpr int32_t kNumbersPerSheet = 15;
constexpr int32_t kNumbersPerThirdColumn = 30;

// A table entry can exist without a surface behind it, so both are tested.
bool IsLoaded(int32_t n) {
  const DDSURFACEDATA* picture = PictureSurface(n);
  return picture != nullptr && picture->lpDDS != nullptr;
}

void SetPair(DDSURFACEDATA* (&variants)[2], int32_t first, int32_t second) {
  variants[0] = PictureSurface(first);
  variants[1] = PictureSurface(second);
}

// A cell coordinate from int64 arithmetic; a damaged graphic number or
// pattern wraps rather than overflowing.
int32_t Px(int64_t value) { return static_cast<int32_t>(value); }

// Entry n of the dedicated bitmaps with its four surfaces, or null.
const cCharaBmpDef* DedicatedBitmap(int32_t n) {
  // Entry n uses surfaces 4n - 4 to 4n - 1, so n = 3 needs at least 12 of them. Entry 0 is
  // refused, since its first index would be -4.
  if (n < 1 || static_cast<size_t>(n) >= Database.CharaBmpList.size() || int64_t{n} * 4 > CharaSpSD.size())
    return nullptr;
  return &Database.CharaBmpList[n];
}

// The top-left of a dedicated bitmap's cell `pattern`.
void DedicatedCell(const cCharaBmpDef& bitmap, int32_t pattern, int32_t& x, int32_t& y) {
  if (bitmap.HasLargeCells()) {
    const CellPlace place = bitmap.PlaceOf(pattern);
    x = Px(int64_t{place.column} * bitmap.CellEdge());
    y = Px(int64_t{place.row} * bitmap.CellEdge());
  } else {
    // Sixteen cells make a row: pattern 37 gives x = 5 * 32 = 160 and y = 32 * 2 = 64, the third
    // row.
    x = Px(int64_t{pattern & 15} * kCell);
    y = Px(int64_t{pattern & ~15} * 2);
  }
}

bool OutsideOf(const DDSURFACEDATA* sheet, int32_t x, int32_t y) {
  return sheet == nullptr || x < 0 || y < 0 || x >= sheet->nWidth || y >= sheet->nHeight;
}

}  // namespace

DDSURFACEDATA* PictureSurface(int32_t n) {
  if (DDSurfaceArray == nullptr || n < 0 || n >= DDPictureCount) return nullptr;
  return &DDSurfaceArray[n];
}

int32_t PictureVariant() { return lpDDCon != nullptr && VideoStretch != 0 ? 0 : 1; }

bool cPictureSource::Select(int32_t drawType, int32_t graphicKind, int32_t n, int32_t pattern, const cObject* object,
                            int32_t second) {
  *this = {};
  const bool chara = drawType == kDrawChara;
  const int32_t facing = chara && object != nullptr && object->m_nFacing != 0 ? 1 : 0;
  switch (graphicKind) {
    case 0:
      SetPair(lpMain, kPictureBlocks, kPictureBlocks + 1);
      SetPair(lpMirror, kPictureBlocks, kPictureBlocks + 1);
      // Numbers run down a column of 15, then on to the next: 17 gives x = 32, y = 64.
      nSrcX = Px(int64_t{n / kNumbersPerSheet} * kCell);
      nSrcY = (n % kNumbersPerSheet) * kCell;
      return true;
    case 1: {
      if (n < 0 || n >= kCharaSheetCount * kNumbersPerSheet) return false;
      // Each 15 numbers share two neighbouring entries, one per side: 32 gives the pair at offset
      // 4, and row 2.
      const int32_t sheet = kPictureCharaSheets + 2 * (n / kNumbersPerSheet);
      // A character draws the sheet of its facing; others the left sheet,
      // or the right one for patterns from 20.
      int32_t side = facing;
      if (!chara && pattern >= 20) {
        side = 1;
        pattern -= 20;
      }
      SetPair(lpMain, sheet + side, sheet + side + kSecondVariantOffset);
      SetPair(lpMirror, sheet + 1 - side, sheet + 1 - side + kSecondVariantOffset);
      nSrcX = Px((int64_t{pattern} + (chara ? second : 0)) * kCell);
      nSrcY = (n % kNumbersPerSheet) * kCell;
      // The test uses the variant drawn now. A missing sheet or a cell beyond its edge falls back
      // to the first cell of the first sheet, and the choice still succeeds.
      if (OutsideOf(Main(), nSrcX, nSrcY)) {
        SetPair(lpMain, kPictureCharaSheets, kPictureCharaSheets + kSecondVariantOffset);
        SetPair(lpMirror, kPictureCharaSheets, kPictureCharaSheets + kSecondVariantOffset);
        nSrcX = nSrcY = 0;
      }
      return true;
    }
    case 2:
      SetPair(lpMain, kPictureItems, kPictureItems + 1);
      SetPair(lpMirror, kPictureItems, kPictureItems + 1);
      // Columns are two cells wide, and for items `second` moves along them: number 20 gives x =
      // 64, or 96 when `second` is 1, and y = 160.
      nSrcX = Px(int64_t{n / kNumbersPerSheet} * 2 * kCell + (drawType == kDrawItem ? int64_t{second} * kCell : 0));
      nSrcY = (n % kNumbersPerSheet) * kCell;
      return true;
    case 3:
      // One entry serves as both variants here. Columns hold 30 numbers and are 64 pixels apart,
      // so 35 gives x = 64, y = 160.
      SetPair(lpMain, kPicturePaddedShots + facing, kPicturePaddedShots + facing);
      SetPair(lpMirror, kPicturePaddedShots + (chara ? 1 - facing : 0), kPicturePaddedShots + (chara ? 1 - facing : 0));
      nSrcX = Px(int64_t{n / kNumbersPerThirdColumn} * 2 * kCell);
      nSrcY = (n % kNumbersPerThirdColumn) * kCell;
      return true;
    case 4: {
      const cCharaBmpDef* bitmap = DedicatedBitmap(n);
      if (bitmap == nullptr) return false;
      const int32_t first = 4 * n - 4;
      // For n = 2 and a character facing 1, the main pair is 5 and 7 and the mirror pair 4 and 6;
      // for anything but a character both pairs are the same.
      const int32_t mirror = chara ? 1 - facing : 0;
      lpMain[0] = &CharaSpSD[first + facing];
      lpMain[1] = &CharaSpSD[first + 2 + facing];
      lpMirror[0] = &CharaSpSD[first + mirror];
      lpMirror[1] = &CharaSpSD[first + 2 + mirror];
      bLargeCells = bitmap->HasLargeCells() ? 1 : 0;
      nCellSize = bLargeCells != 0 ? bitmap->cellSize : 1;
      DedicatedCell(*bitmap, chara ? Px(int64_t{pattern} + second) : pattern, nSrcX, nSrcY);
      return true;
    }
    default:
      return false;
  }
}

void SelectObjectSheets() {
  const int32_t variant = PictureVariant();
  ObjectSheets.lpMark = PictureSurface(kPictureMarks + variant);
  ObjectSheets.lpWork = PictureSurface(kPictureWork + variant);
  ObjectSheets.lpSecondWork = PictureSurface(lpDDCon != nullptr ? kPictureWork + 1 : kPictureLargeWork);
}

int32_t SelectPictureVariant(int32_t n, int32_t second) {
  // Direct3D draws both variants from one texture.
  if (lpDDCon == nullptr) return n;
  const int32_t other = n + kSecondVariantOffset;
  // When neither is loaded, `second` = 0 still gives the other entry, so the result may have no
  // surface.
  if ((second == 0 && !IsLoaded(n)) || (second != 0 && IsLoaded(other))) return other;
  return n;
}

DDSURFACEDATA* BlockMarkSheet() { return PictureSurface(kPictureMarks); }

void DrawObjectIcon(DDSURFACEDATA* target, int32_t x, int32_t y, int32_t graphicKind, int32_t n, int32_t pattern) {
  auto stretch = [&](DDSURFACEDATA* source, int64_t sx, int64_t sy, int32_t edge) {
    if (source != nullptr) DDStretchBlt(target, x, y, kIconSize, kIconSize, source, Px(sx), Px(sy), edge, edge, 1);
  };
  switch (graphicKind) {
    case 0:
      stretch(PictureSurface(kPictureBlocks + 1), int64_t{n / kNumbersPerSheet} * 2 * kCell,
              (n % kNumbersPerSheet) * kCell, kCell);
      break;
    case 1:
      if (n < 0 || n >= kCharaSheetCount * kNumbersPerSheet) return;
      stretch(PictureSurface(kPictureCharaSheets + kSecondVariantOffset + 2 * (n / kNumbersPerSheet)),
              int64_t{pattern} * kCell, (n % kNumbersPerSheet) * kCell, kCell);
      break;
    case 2:
      // Cells are read here at icon size, in rows of 16 pixels and columns 32 apart, so a plain
      // copy is enough: number 20 lies at x = 32, y = 80.
      if (DDSURFACEDATA* sheet = PictureSurface(kPictureSmallItems))
        DDBlt(target, x, y, kIconSize, kIconSize, sheet, Px(int64_t{n / kNumbersPerSheet} * kCell),
              (n % kNumbersPerSheet) * kIconSize, 1);
      break;
    case 3:
      stretch(PictureSurface(kPicturePaddedShots), int64_t{n / kNumbersPerThirdColumn} * 2 * kCell,
              (n % kNumbersPerThirdColumn) * kCell, kCell);
      break;
    case 4:
      if (const cCharaBmpDef* bitmap = DedicatedBitmap(n)) {
        int32_t sx = 0, sy = 0;
        DedicatedCell(*bitmap, pattern, sx, sy);
        // Index 4n - 2 is the unmirrored copy in system memory; a large cell is squeezed whole
        // into the icon.
        stretch(&CharaSpSD[4 * n - 2], sx, sy, bitmap->CellEdge());
      }
      break;
    default:
      break;
  }
}
