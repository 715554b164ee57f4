/*
 * Checks the picture table as data, then loads pictures through it. The data tests compare each
 * entry, turned into text by Row, with a golden list, and check the index lists and the cutting of
 * file names. The load tests hand the global PictureSD and PictureTable to the library on one
 * Direct3D and one DirectDraw back end, load small bitmaps and judge the result by Loaded and the
 * recorded message boxes. Records are linked before they are read or loaded, and since both arrays
 * are global, the fixture's destructor releases the library and resets the table.
 */
#include "draw/picture_table.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "draw/dd_state.h"
#include "draw/draw_test_util.h"
#include "platform/message_box.h"

namespace {

using testutil::Backend;

// One row of the table: file, colour key, memory, Direct3D memory type,
// link, optional, mirror cell width, empty size, and the entry it is
// linked to.
std::string Row(int32_t i) {
  const PICTUREDATA& p = PictureTable[i];
  char numbers[128];
  // The six flags are printed without separators, so each must stay a single digit; the fifth is
  // bPalMap. For example "100100 32 0x0" is an entry with colour key 1, link 1 and mirror cells 32
  // wide. Nine ints of at most 11 characters and four separators fit the buffer.
  std::snprintf(numbers, sizeof numbers, " %d%d%d%d%d%d %d %dx%d", p.bColorKey, p.nMemory, p.nD3DMemType, p.bLinked,
                p.bPalMap, p.bOptional, p.nMirrorW, p.nWidth, p.nHeight);
  std::string out = p.szFile + std::string(numbers);
  // The difference of two pointers into PictureSD is the source's entry number, so the link must
  // point into that same array.
  if (PictureSD[i].lpMirrorSrc != nullptr) out += " -> " + std::to_string(PictureSD[i].lpMirrorSrc - PictureSD);
  // No golden row ends in this word, so the comparison also demands that nMirrorH is 0 in each
  // entry.
  if (p.nMirrorH != 0) out += " mirrorH";
  return out;
}

TEST(PictureTableTest, HoldsTheSeventyOneEntriesAndTheirLinks) {
  // Row reads the links from PictureSD, so they have to be set before the comparison.
  LinkMirrorSD();
  const char* const golden[kPictureCount] = {
      "bmp\\plt\\Palette.bmp 010000 0 0x0",
      "bmp\\Debug.bmp 100000 0 0x0",
      "bmp\\Block.bmp 100000 0 0x0",
      "bmp\\Block.bmp 110100 0 0x0 -> 2",
      "bmp\\Character1.bmp 100000 0 0x0",
      "bmp\\Character1.bmp 100100 32 0x0 -> 4",
      "bmp\\Character2.bmp 100001 0 0x0",
      "bmp\\Character2.bmp 100101 32 0x0 -> 6",
      "bmp\\Character3.bmp 100001 0 0x0",
      "bmp\\Character3.bmp 100101 32 0x0 -> 8",
      "bmp\\Character4.bmp 100001 0 0x0",
      "bmp\\Character4.bmp 100101 32 0x0 -> 10",
      "bmp\\Character5.bmp 100001 0 0x0",
      "bmp\\Character5.bmp 100101 32 0x0 -> 12",
      "bmp\\Character6.bmp 100001 0 0x0",
      "bmp\\Character6.bmp 100101 32 0x0 -> 14",
      "bmp\\Character7.bmp 100001 0 0x0",
      "bmp\\Character7.bmp 100101 32 0x0 -> 16",
      "bmp\\Character8.bmp 100001 0 0x0",
      "bmp\\Character8.bmp 100101 32 0x0 -> 18",
      "bmp\\Shot.bmp 100000 0 0x0",
      "bmp\\Shot.bmp 100100 16 0x0 -> 20",
      "bmp\\Character1.bmp 110100 0 0x0 -> 4",
      "bmp\\Character1.bmp 110100 32 0x0 -> 4",
      "bmp\\Character2.bmp 110101 0 0x0 -> 6",
      "bmp\\Character2.bmp 110101 32 0x0 -> 6",
      "bmp\\Character3.bmp 110101 0 0x0 -> 8",
      "bmp\\Character3.bmp 110101 32 0x0 -> 8",
      "bmp\\Character4.bmp 110101 0 0x0 -> 10",
      "bmp\\Character4.bmp 110101 32 0x0 -> 10",
      "bmp\\Character5.bmp 110101 0 0x0 -> 12",
      "bmp\\Character5.bmp 110101 32 0x0 -> 12",
      "bmp\\Character6.bmp 110101 0 0x0 -> 14",
      "bmp\\Character6.bmp 110101 32 0x0 -> 14",
      "bmp\\Character7.bmp 110101 0 0x0 -> 16",
      "bmp\\Character7.bmp 110101 32 0x0 -> 16",
      "bmp\\Character8.bmp 110101 0 0x0 -> 18",
      "bmp\\Character8.bmp 110101 32 0x0 -> 18",
      "bmp\\Shot.bmp 110100 0 0x0 -> 20",
      "bmp\\Shot.bmp 110100 16 0x0 -> 20",
      "bmp\\Item.bmp 100000 0 0x0",
      "bmp\\Item.bmp 110100 0 0x0 -> 40",
      "bmp\\Item_Mini.bmp 100000 0 0x0",
      "bmp\\Mark.bmp 100000 0 0x0",
      "bmp\\Mark.bmp 110100 0 0x0 -> 43",
      "bmp\\Window.bmp 000000 0 0x0",
      "bmp\\StatusWindow.bmp 100000 0 0x0",
      "bmp\\Title.bmp 000000 0 0x0",
      "bmp\\GameMode.bmp 100001 0 0x0",
      "bmp\\Accessory.bmp 100000 0 0x0",
      "bmp\\Symbol.bmp 100000 0 0x0",
      "bmp\\Word.bmp 100000 0 0x0",
      "bmp\\WorldMapChip.bmp 100000 0 0x0",
      "bmp\\WorldEvent.bmp 110000 0 0x0",
      "bmp\\WorldBack.bmp 010001 0 0x0",
      "背景その1.bmp 100001 0 0x0",
      "背景その2.bmp 100001 0 0x0",
      "背景その3.bmp 100001 0 0x0",
      "背景その4.bmp 100001 0 0x0",
      "背景その5.bmp 100001 0 0x0",
      "背景その6.bmp 100001 0 0x0",
      "背景その7.bmp 100001 0 0x0",
      "背景その8.bmp 100001 0 0x0",
      "E 110000 0 256x960",
      "E 110000 0 256x960",
      "E 110000 0 640x480",
      "E 010000 0 640x480",
      "E 100000 0 640x480",
      "E 110100 0 640x480 -> 67",
      "E 102000 0 1024x1024",
      "E 111000 0 1024x1024",
  };
  for (int32_t i = 0; i < kPictureCount; ++i) EXPECT_EQ(Row(i), golden[i]) << "entry " << i;
  for (const PICTUREDATA& number : NumberPictureTable) {
    EXPECT_STREQ(number.szFile, "");
    EXPECT_EQ(number.bColorKey, 1);
    EXPECT_EQ(number.nMemory + number.nD3DMemType + number.bLinked + number.nWidth + number.nHeight, 0);
  }
}

TEST(PictureTableTest, TheCallersListsNameTheirEntries) {
  EXPECT_EQ(kPlayPictures.front(), 2);
  // Place 0 holds entry 2 and place 45 entry 47, an offset of 2 at both ends. At place 46 the
  // offset becomes 3, as 48 (GameMode) is passed over, and at place 49 it becomes 6, as 52 to 54
  // (the world map's sheets) are too.
  EXPECT_EQ(kPlayPictures[45], 47);
  EXPECT_EQ(kPlayPictures[46], 49);
  EXPECT_EQ(kPlayPictures[48], 51);
  EXPECT_EQ(kPlayPictures[49], 55);
  EXPECT_EQ(kPlayPictures.back(), 70);
}

// Names from stage and world-map files are cut to the field, on a
// character boundary.
TEST(PictureTableTest, FileNamesAreCutToTheFieldOnACharacterBoundary) {
  PICTUREDATA picture;
  // The name grows to 4 + 148 x 2 = 300 bytes, so a plain cut at 259 would split a two-byte
  // character.
  std::string name = "bmp\\";
  while (name.size() < 300) name += "背";
  picture.SetFile(name.c_str());
  const std::string kept = picture.szFile;
  EXPECT_EQ(kept.size(), 258u);  // 4 + 127 x 2: one more character would need 260 bytes
  EXPECT_EQ(kept, name.substr(0, 258));
  picture.SetFile(nullptr);
  EXPECT_STREQ(picture.szFile, "");
}

// A project folder with every picture a stage needs but the optional
// character sheet 5, loaded into the real table.
class PictureLoadTest : public testutil::DrawTest, public ::testing::WithParamInterface<Backend> {
 protected:
  PictureLoadTest() {
    std::filesystem::create_directories("bmp");
    for (const char* name : {"Block", "Character1", "Character2", "Character3", "Character4", "Character6",
                             "Character7", "Character8", "Shot", "Item", "Item_Mini", "Mark", "Window",
                             "StatusWindow", "Title", "Accessory", "Symbol", "Word"})
      WriteBmp(std::string("bmp/") + name + ".bmp", testutil::Picture8(64, 32, std::vector<uint32_t>(64 * 32, 1)));
    LinkMirrorSD();
  }
  ~PictureLoadTest() override {
    // The base destructor calls DDRelease again, so a second call has to be harmless. The reset
    // follows the release and keeps names set by one test out of the next.
    DDRelease();
    InitPictureTable();
  }

  void SetUp() override {
    const Backend& b = GetParam();
    // A 32-bit desktop suits both back ends used here; for a windowed 16-bit one, Start chooses a
    // 16-bit desktop instead.
    output_.SetDesktopMode(DisplayMode{1920, 1080, 32, 60});
    ASSERT_TRUE(DDInit(b.d3d, nullptr, 640, 480, b.bits, 0, b.windowMode, 1, 60, 0, PictureSD, PictureTable,
                       kPictureCount, 0));
    for (int32_t slot = 0; slot < kBackgroundSlots; ++slot) PictureTable[kPictureBackground + slot].SetFile("");
  }

  // A linked Direct3D record counts as loaded by its link alone, without a look at its source: 13
  // can pass while 12, which it draws from, is empty. Under DirectDraw a link does not count and
  // the record needs its own surface.
  static bool Loaded(int32_t entry) {
    const DDSURFACEDATA& sd = PictureSD[entry];
    return sd.lpDT != nullptr ? sd.lpDT->lpTexture != nullptr || sd.lpMirrorSrc != nullptr
                              : sd.lpDDS != nullptr && sd.lpDDS->lpSurface != nullptr;
  }
};

TEST_P(PictureLoadTest, AMissingOptionalSheetLoadsAsEmpty) {
  ASSERT_TRUE(DDLoadPictures(PictureSD, kPlayPictures.data(), static_cast<int32_t>(kPlayPictures.size())));
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  // Sheets on both sides of the absent one (10 and 11, 14 and 15) show that the load went on past
  // it.
  for (const int32_t entry : {4, 5, 10, 11, 14, 15, 20, 21, 22, 23, 36, 37}) EXPECT_TRUE(Loaded(entry)) << entry;
  // Under Direct3D, 13, 30 and 31 draw from 12; under DirectDraw each has
  // a surface of its own.
  EXPECT_FALSE(Loaded(12));
  if (lpDTCon == nullptr) {
    for (const int32_t entry : {13, 30, 31}) EXPECT_FALSE(Loaded(entry)) << entry;
  }
  for (int32_t slot = 0; slot < kBackgroundSlots; ++slot) EXPECT_FALSE(Loaded(kPictureBackground + slot));
  // The width comes from the entry's empty size of 1024x1024, not from a bitmap.
  EXPECT_EQ(PictureSD[69].nWidth, 1024);
}

// Neither sheet is marked optional. Several entries share each file, yet one box is expected,
// because the load stops at the first failure.
TEST_P(PictureLoadTest, AMissingRequiredSheetStopsTheLoadWithABox) {
  for (const char* name : {"Character1", "Shot"}) {
    ResetRecordedMessageBoxes();
    const std::string file = std::string("bmp/") + name + ".bmp";
    std::filesystem::rename(file, "away.bmp");
    EXPECT_FALSE(DDLoadPictures(PictureSD, kPlayPictures.data(), static_cast<int32_t>(kPlayPictures.size())));
    const auto boxes = RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << name;
    EXPECT_EQ(boxes[0].text, std::string("bmp\\") + name + ".bmp の読み込みに失敗！");
    // Without this, the next round would fail at Character1 (entry 4) before it reached Shot
    // (entry 20).
    std::filesystem::rename("away.bmp", file);
  }
}

// A stage's own background names load from its folder; empty slots load
// nothing and show no box.
TEST_P(PictureLoadTest, BackgroundSlotsTakeTheStagesNames) {
  // At 32 pixels this picture is half as wide as the fixture's other bitmaps, so the width checked
  // below identifies it.
  WriteBmp("sky.bmp", testutil::Picture8(32, 16, std::vector<uint32_t>(32 * 16, 2)));
  PictureTable[kPictureBackground + 2].SetFile("sky.bmp");
  ASSERT_TRUE(DDLoadPictures(PictureSD, kPlayAgainPictures, kBackgroundSlots));
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  for (int32_t slot = 0; slot < kBackgroundSlots; ++slot)
    EXPECT_EQ(Loaded(kPictureBackground + slot), slot == 2) << slot;
  EXPECT_EQ(PictureSD[kPictureBackground + 2].nWidth, 32);
}

INSTANTIATE_TEST_SUITE_P(Backends, PictureLoadTest,
                         ::testing::Values(Backend{"D3D32Window", true, 32, 1}, Backend{"DD16Full", false, 16, 0}),
                         testutil::BackendName);

}  // namespace
