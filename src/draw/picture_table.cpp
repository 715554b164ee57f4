/*
 * Fills the descriptors from which the game's picture surfaces are made and ties the borrowing
 * surface records to their sources. LinkSource is the one place that decides which entry borrows
 * from which: the linked flag put into a descriptor and the pointer set by LinkMirrorSD both come
 * from it, so the two agree. The descriptors must be filled before pictures are loaded, and a
 * changed entry number has to suit the arithmetic in LinkSource as well as the fill loops.
 */
#include "draw/picture_table.h"

#include <cstdio>
#include <cstring>

#include "platform/screen_size.h"
#include "support/text_format.h"

void PICTUREDATA::Set(const char* file, int32_t colorKey, int32_t memory, int32_t d3dMemType, int32_t linked,
                      int32_t palMap, int32_t optional, int32_t mirrorW, int32_t mirrorH, int32_t width,
                      int32_t height) {
  SetFile(file);
  bColorKey = colorKey;
  nMemory = memory;
  nD3DMemType = d3dMemType;
  bLinked = linked;
  bPalMap = palMap;
  bOptional = optional;
  nMirrorW = mirrorW;
  nMirrorH = mirrorH;
  nWidth = width;
  nHeight = height;
}

// A null name is stored as an empty one. The length is limited to one byte less than the buffer,
// which leaves room for the terminating 0. The copy is a memmove, so the name passed in may itself
// lie inside szFile.
void PICTUREDATA::SetFile(const char* file) {
  const size_t length = file != nullptr ? SjisCutLength(file, sizeof szFile - 1) : 0;
  if (length > 0) std::memmove(szFile, file, length);
  szFile[length] = '\0';
}

namespace {


// The entry each linked entry draws from under Direct3D; -1 for the others.
int32_t LinkSource(int32_t entry) {
  if (entry == kPictureBlocks + 1) return kPictureBlocks;
  // Relies on the first sheet having an even number: the mirrors are then the odd entries 5 to 19,
  // each borrowing from the entry just before it.
  if (entry > kPictureCharaSheets && entry < kPictureShots && entry % 2 == 1) return entry - 1;
  if (entry == kPictureShots + 1 || entry == kPictureShotSystemCopy || entry == kPictureShotSystemCopy + 1)
    return kPictureShots;
  // Dividing and multiplying by 2 drops the odd bit, so a system copy and its mirror both lead to
  // the unmirrored video sheet. Entry 27 gives (27 - 22) / 2 * 2 = 4 and so entry 8, the third
  // sheet.
  if (entry >= kPictureCharaSystemCopies && entry < kPictureShotSystemCopy)
    return kPictureCharaSheets + (entry - kPictureCharaSystemCopies) / 2 * 2;
  if (entry == kPictureItems + 1) return kPictureItems;
  if (entry == kPictureMarks + 1) return kPictureMarks;
  if (entry == kPictureWork + 1) return kPictureWork;
  return -1;
}

void SetFileEntry(int32_t entry, const char* file, int32_t colorKey, int32_t memory, int32_t optional = 0,
                  int32_t mirrorW = 0) {
  // The flag is derived here, not passed in, so a caller cannot set it against LinkSource.
  const int32_t linked = LinkSource(entry) >= 0 ? 1 : 0;
  PictureTable[entry].Set(file, colorKey, memory, 0, linked, 0, optional, mirrorW, 0, 0, 0);
}

void SetEmptyEntry(int32_t entry, int32_t colorKey, int32_t memory, int32_t d3dMemType, int32_t width,
                   int32_t height) {
  const int32_t linked = LinkSource(entry) >= 0 ? 1 : 0;
  // "E" takes the place of a file name, and the size must be given because no picture supplies it.
  PictureTable[entry].Set("E", colorKey, memory, d3dMemType, linked, 0, 0, 0, 0, width, height);
}

}  // namespace

void InitPictureTable() {
  SetFileEntry(0, "bmp\\plt\\Palette.bmp", 0, 1);
  SetFileEntry(1, "bmp\\Debug.bmp", 1, 0);
  SetFileEntry(kPictureBlocks, "bmp\\Block.bmp", 1, 0);
  SetFileEntry(kPictureBlocks + 1, "bmp\\Block.bmp", 1, 1);
  // Each character sheet and the shot sheet four times: the sheet and its
  // mirror in video memory, and both again in system memory for the
  // effects that read pixels. Only the first character sheet must exist.
  for (int32_t k = 1; k <= kCharaSheetCount; ++k) {
    char file[32];
    std::snprintf(file, sizeof file, "bmp\\Character%d.bmp", k);
    const int32_t optional = k > 1 ? 1 : 0;
    for (const int32_t first : {kPictureCharaSheets, kPictureCharaSystemCopies}) {
      // Sheet 3 gets entries 8 and 26 here, with its mirrors at 9 and 27. Memory 0 is video memory
      // and 1 is system memory.
      const int32_t entry = first + 2 * (k - 1), memory = first == kPictureCharaSheets ? 0 : 1;
      SetFileEntry(entry, file, 1, memory, optional);
      SetFileEntry(entry + 1, file, 1, memory, optional, 32);
    }
  }
  for (const int32_t first : {kPictureShots, kPictureShotSystemCopy}) {
    const int32_t memory = first == kPictureShots ? 0 : 1;
    SetFileEntry(first, "bmp\\Shot.bmp", 1, memory);
    SetFileEntry(first + 1, "bmp\\Shot.bmp", 1, memory, 0, 16);
  }
  SetFileEntry(kPictureItems, "bmp\\Item.bmp", 1, 0);
  SetFileEntry(kPictureItems + 1, "bmp\\Item.bmp", 1, 1);
  SetFileEntry(kPictureSmallItems, "bmp\\Item_Mini.bmp", 1, 0);
  SetFileEntry(kPictureMarks, "bmp\\Mark.bmp", 1, 0);
  SetFileEntry(kPictureMarks + 1, "bmp\\Mark.bmp", 1, 1);
  SetFileEntry(45, "bmp\\Window.bmp", 0, 0);
  SetFileEntry(kPictureStatusBar, "bmp\\StatusWindow.bmp", 1, 0);
  SetFileEntry(47, "bmp\\Title.bmp", 0, 0);
  SetFileEntry(48, "bmp\\GameMode.bmp", 1, 0, 1);
  SetFileEntry(49, "bmp\\Accessory.bmp", 1, 0);
  SetFileEntry(50, "bmp\\Symbol.bmp", 1, 0);
  SetFileEntry(51, "bmp\\Word.bmp", 1, 0);
  SetFileEntry(kPictureWorldMapChip, "bmp\\WorldMapChip.bmp", 1, 0);
  SetFileEntry(kPictureWorldEvent, "bmp\\WorldEvent.bmp", 1, 1);
  // The world map and the stages put their own names into these.
  SetFileEntry(kPictureWorldBack, "bmp\\WorldBack.bmp", 0, 1, 1);
  for (int32_t slot = 0; slot < kBackgroundSlots; ++slot) {
    char file[32];
    std::snprintf(file, sizeof file, "背景その%d.bmp", slot + 1);
    SetFileEntry(kPictureBackground + slot, file, 1, 0, 1);
  }
  SetEmptyEntry(kPicturePaddedShots, 1, 1, 0, 256, 960);
  SetEmptyEntry(kPicturePaddedShots + 1, 1, 1, 0, 256, 960);
  SetEmptyEntry(kPictureSight, 1, 1, 0, kScreenWidth, kScreenHeight);
  SetEmptyEntry(kPictureSightMask, 0, 1, 0, kScreenWidth, kScreenHeight);
  // Entry 68 borrows from 67 through LinkSource, so the two keep the same size.
  SetEmptyEntry(kPictureWork, 1, 0, 0, kScreenWidth, kScreenHeight);
  SetEmptyEntry(kPictureWork + 1, 1, 1, 0, kScreenWidth, kScreenHeight);
  SetEmptyEntry(69, 1, 0, DTMEMORYTYPE_VIDEO_NORT, 1024, 1024);
  SetEmptyEntry(kPictureLargeWork, 1, 1, DTMEMORYTYPE_SYSTEM, 1024, 1024);
}

void InitNumberPictures() {
  for (PICTUREDATA& picture : NumberPictureTable) picture.Set("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void LinkMirrorSD() {
  // Only the pointer is set, into an array that never moves, so the source need not be loaded yet.
  for (int32_t entry = 0; entry < kPictureCount; ++entry)
    if (const int32_t source = LinkSource(entry); source >= 0) PictureSD[entry].lpMirrorSrc = &PictureSD[source];
}
