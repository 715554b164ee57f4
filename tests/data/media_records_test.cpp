/*
 * Builds record images byte by byte for chosen file versions, loads them into picture, sound,
 * music and character bitmap records, and compares the fields, the derived cell grid and the saved
 * bytes. The two builders put a count word before the numbers and another before the strings, so
 * an older version differs only in how many numbers it stores. The grid tests need no file: they
 * set the two cell fields and ask for edge, cells per row and place.
 */
#include "data/media_records.h"

#include <memory>
#include <string>

#include "data/record_image.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;
using testutil::LoadImage;
using testutil::SaveImage;

// A picture, sound or music entry as a file of `version` stores it.
ByteBuilder FileDefImage(uint32_t version, int32_t value) {
  ByteBuilder image;
  // From 151 on the number group holds one word. Before that its count is 0 and the strings follow
  // at once.
  if (version >= 151)
    image.I32(1).I32(value);
  else
    image.I32(0);
  image.I32(2).Str("name").Str("file.bmp");
  return image;
}

// A character bitmap entry as a file of `version` stores it.
ByteBuilder CharaBmpImage(uint32_t version, int32_t value, int32_t largeCells, int32_t cellSize) {
  ByteBuilder image;
  // Three layouts: no number below 152, one from 152 to 171, three from 172. Arguments that a
  // version does not store are dropped silently.
  if (version >= 172)
    image.I32(3).I32(value).I32(largeCells).I32(cellSize);
  else if (version >= 152)
    image.I32(1).I32(value);
  else
    image.I32(0);
  image.I32(2).Str("name").Str("chara.bmp");
  return image;
}

class MediaRecordsTest : public testutil::LoggedTest {};

TEST_F(MediaRecordsTest, ValuesOfFilesBefore153ReadAsZero) {
  struct Case {
    uint32_t version;
    int32_t expected;
  };
  // The images of 151 and 152 can already hold the 5, yet it must load as 0; 153 is the first
  // version whose stored value counts.
  const Case cases[] = {{150, 0}, {151, 0}, {152, 0}, {153, 5}, {785, 5}};
  for (const Case& c : cases) {
    std::unique_ptr<cFileDef> records[] = {std::make_unique<cPictureDef>(), std::make_unique<cSoundDef>(),
                                           std::make_unique<cBgmDef>()};
    for (auto& record : records) {
      // The 9 is neither possible result, so a load that leaves the field alone fails the check.
      record->value = 9;
      ASSERT_TRUE(LoadImage(*record, FileDefImage(c.version, 5), c.version)) << c.version;
      EXPECT_EQ(record->value, c.expected) << c.version;
      EXPECT_EQ(record->name, "name");
      EXPECT_EQ(record->file, "file.bmp");
    }
    cCharaBmpDef bitmap;
    bitmap.value = 9;
    ASSERT_TRUE(LoadImage(bitmap, CharaBmpImage(c.version, 5, 0, 2), c.version)) << c.version;
    EXPECT_EQ(bitmap.value, c.expected) << c.version;
  }
}

TEST_F(MediaRecordsTest, BitmapsBefore172HaveSmallCells) {
  cCharaBmpDef bitmap;
  // An image of version 160 has no cell words, so the two zeros passed here never reach the file.
  // The size of 2 checked below is what the load itself supplies.
  ASSERT_TRUE(LoadImage(bitmap, CharaBmpImage(160, 1, 0, 0), 160));
  EXPECT_EQ(bitmap.largeCells, 0);
  EXPECT_EQ(bitmap.cellSize, 2);
  EXPECT_EQ(bitmap.CellEdge(), 32);
  EXPECT_EQ(bitmap.CellsPerRow(), 16);

  // The same record is loaded again, so the stored 1 and 4 must replace the values of the older
  // image.
  ASSERT_TRUE(LoadImage(bitmap, CharaBmpImage(172, 1, 1, 4), 172));
  EXPECT_EQ(bitmap.largeCells, 1);
  EXPECT_EQ(bitmap.cellSize, 4);
}

TEST_F(MediaRecordsTest, CellGridFollowsTheCellSize) {
  struct Case {
    int32_t largeCells, cellSize;
    int32_t edge, perRow;
    int32_t cell;
    CellPlace place;
  };
  // With large cells on, the edge is 32 times the size and a row is 512 wide: size 4 gives 128 and
  // 4 per row. Cell 5 then lies at column 5 % 4 = 1, row 5 / 4 = 1. With large cells off the size
  // is ignored, so cell 5 stays in the first row of 16.
  const Case cases[] = {
      {1, 4, 128, 4, 5, {1, 1}},  {0, 4, 32, 16, 5, {5, 0}},   {1, 1, 32, 16, 17, {1, 1}},
      {1, 16, 512, 1, 3, {0, 3}}, {1, 8, 256, 2, 3, {1, 1}},
      // Sizes that do not divide the row fall back to small cells.
      {1, 0, 32, 16, 17, {1, 1}}, {1, 3, 32, 16, 17, {1, 1}}, {1, 32, 32, 16, 17, {1, 1}},
      {1, -2, 32, 16, 17, {1, 1}},
  };
  for (const Case& c : cases) {
    cCharaBmpDef bitmap;
    bitmap.largeCells = c.largeCells;
    bitmap.cellSize = c.cellSize;
    EXPECT_EQ(bitmap.CellEdge(), c.edge) << c.largeCells << " " << c.cellSize;
    EXPECT_EQ(bitmap.CellsPerRow(), c.perRow) << c.largeCells << " " << c.cellSize;
    EXPECT_EQ(bitmap.PlaceOf(c.cell), c.place) << c.largeCells << " " << c.cellSize;
  }
}

TEST_F(MediaRecordsTest, SavesValueBeforeBothStrings) {
  cSoundDef sound;
  sound.name = "jump";
  sound.file = "se\\jump.wav";
  sound.value = 3;
  ByteBuilder expected;
  expected.I32(1).I32(3).I32(2).Str("jump").Str("se\\jump.wav");
  EXPECT_EQ(SaveImage(sound), expected.bytes());

  cCharaBmpDef bitmap;
  bitmap.name = "big";
  bitmap.file = "b.bmp";
  bitmap.value = 3;
  bitmap.largeCells = 1;
  bitmap.cellSize = 4;
  ByteBuilder bitmapExpected;
  // Reads as three numbers (value, large cells, size), then two strings. The first 3 is the count
  // and the second is the value.
  bitmapExpected.I32(3).I32(3).I32(1).I32(4).I32(2).Str("big").Str("b.bmp");
  EXPECT_EQ(SaveImage(bitmap), bitmapExpected.bytes());
  testutil::ExpectRoundTrip<cCharaBmpDef>(bitmapExpected);
}

}  // namespace
