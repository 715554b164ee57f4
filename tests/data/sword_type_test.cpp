/*
 * Checks how sword types and their frames are loaded and saved across file versions. The two
 * builders write each record as a count of numbers, the numbers, a count of strings and the
 * strings; a sword type is then followed by its frame count and frames. A record read with the
 * wrong size would therefore spoil what comes after it, which the checks on the second frame would
 * show.
 */
#include "data/sword_type.h"

#include <vector>

#include "data/record_image.h"
#include "test_util.h"

namespace {

using testutil::ByteBuilder;
using testutil::LoadImage;
using testutil::SaveImage;

// A frame with offsets 1, 2, anchor 3, source 4, 5, size 6 x 7 and time 8;
// from 138 with the mirror flags 0 and 1.
ByteBuilder& AppendFrame(ByteBuilder& image, uint32_t version) {
  // The leading 10 or 8 counts the numbers that follow, two fewer without the mirror flags, and
  // the closing 0 says that a frame has no strings.
  if (version >= 138)
    image.I32(10).I32(1).I32(2).I32(0).I32(1);
  else
    image.I32(8).I32(1).I32(2);
  return image.I32(3).I32(4).I32(5).I32(6).I32(7).I32(8).I32(0);
}

ByteBuilder SwordTypeImage(uint32_t version, int32_t value, int frameCount) {
  ByteBuilder image;
  if (version >= 151)
    image.I32(1).I32(value);
  else
    image.I32(0);
  image.I32(3).Str("sword").Str("left.bmp").Str("right.bmp").U32(static_cast<uint32_t>(frameCount));
  for (int i = 0; i < frameCount; ++i) AppendFrame(image, version);
  return image;
}

class SwordTypeTest : public testutil::LoggedTest {};

TEST_F(SwordTypeTest, FramesBefore138LoadWithDefaultMirrorsAndSaveAllTenFields) {
  cSwordFrame frame;
  ByteBuilder old;
  ASSERT_TRUE(LoadImage(frame, AppendFrame(old, 137), 137));
  EXPECT_EQ(frame.mirrorX, 1);
  EXPECT_EQ(frame.mirrorY, 0);
  EXPECT_EQ(frame.anchor, 3);
  EXPECT_EQ(frame.time, 8);

  ByteBuilder resaved;
  resaved.I32(10).I32(1).I32(2).I32(1).I32(0).I32(3).I32(4).I32(5).I32(6).I32(7).I32(8).I32(0);
  EXPECT_EQ(SaveImage(frame), resaved.bytes());

  ByteBuilder current;
  // The mirror flags 0 and 1 are the reverse of the defaults, so they can only come from the file.
  ASSERT_TRUE(LoadImage(frame, AppendFrame(current, 138), 138));
  EXPECT_EQ(frame.mirrorX, 0);
  EXPECT_EQ(frame.mirrorY, 1);
}

// Version 152 already stores the value, yet its 7 is read as 0; from 153 on the 7 counts. Version
// 150 has no number there at all.
TEST_F(SwordTypeTest, ValuesOfFilesBefore153ReadAsZero) {
  for (uint32_t version : {150u, 152u, 153u, 785u}) {
    cSwordTypeDef sword;
    ASSERT_TRUE(LoadImage(sword, SwordTypeImage(version, 7, 2), version)) << version;
    EXPECT_EQ(sword.value, version >= 153 ? 7 : 0) << version;
    EXPECT_EQ(sword.fileLeft, "left.bmp");
    EXPECT_EQ(sword.fileRight, "right.bmp");
    ASSERT_EQ(sword.frames.size(), 2u);
    EXPECT_EQ(sword.frames[1].height, 7);
    EXPECT_EQ(sword.frames[1].mirrorX, version >= 138 ? 0 : 1);
  }
}

TEST_F(SwordTypeTest, OnlyANewSwordTypeHasADefaultFrame) {
  const cSwordTypeDef fresh;
  ASSERT_EQ(fresh.frames.size(), 1u);
  EXPECT_EQ(fresh.frames.front().time, 1);
  EXPECT_EQ(fresh.frames.front().mirrorX, 1);
  EXPECT_EQ(cSwordFrame().time, 0) << "frames read from a file start with time 0";

  cSwordTypeDef sword;
  // Loading replaces the default frame, so a file without frames leaves the list empty.
  ASSERT_TRUE(LoadImage(sword, SwordTypeImage(785, 0, 0)));
  EXPECT_TRUE(sword.frames.empty());
}

TEST_F(SwordTypeTest, RoundTripsTheCurrentLayout) {
  testutil::ExpectRoundTrip<cSwordTypeDef>(SwordTypeImage(785, 7, 3));
}

}  // namespace
