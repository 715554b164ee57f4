// The colour animation: the flash colours under Direct3D and the palette
// cycling of the 8-bit mode; and the colour-scheme palette.

#include "scenes/flash_colors.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "draw/dd_blend.h"
#include "draw/picture_table.h"
#include "platform/message_box.h"
#include "scenes/color_scheme.h"
#include "scenes/scene_test_util.h"
#include "world/flash_color_table.h"

namespace {

using testutil::SceneTest;

// Both fixtures watch state that survives from one AnimateFlashColors call to the next, so the
// number and order of calls decide each expected value.
class FlashColorsTest : public SceneTest {
 protected:
  // The level entry 1 used in each of `frames` frames.
  static std::vector<uint32_t> LevelsOfEntry1(int frames) {
    std::vector<uint32_t> levels;
    for (int i = 0; i < frames; ++i) {
      AnimateFlashColors();
      // Entry 1 is grey, so its lowest byte, blue, equals the level. It is read after the call,
      // yet the first reading is 0: the table gets the level as it stood before that call's step.
      levels.push_back(FlashColorTable[1].argb & 0xFF);
    }
    return levels;
  }
};

TEST_F(FlashColorsTest, LevelsRampUpAndDownKeepingTheOldValueAtATurn) {
  ASSERT_TRUE(Start({"D3D32Window", true, 32, 1}));
  SystemData.nColourCycleStep = 100;
  // 0 + 100, + 100; 300 would pass 255: 200 stays and turns; 100; 0 would
  // reach the bottom: 100 stays and turns.
  EXPECT_EQ(LevelsOfEntry1(8), (std::vector<uint32_t>{0, 100, 200, 200, 100, 100, 200, 200}));
}

TEST_F(FlashColorsTest, EachEntryHasItsColourAndOperation) {
  ASSERT_TRUE(Start({"D3D32Window", true, 32, 1}));
  SystemData.nColourCycleStep = 100;
  // This call fills the table from level 0 and then steps to 100; with this call alone the colours
  // would still be black.
  AnimateFlashColors();
  AnimateFlashColors();  // this frame's entries use level 100
  // At level 100 a full channel is 0x64. Entries 7 and 8 also carry 0x19 = 25, a quarter of the
  // level, in blue and red. Entries 1 and 2 share a colour and differ in the operation.
  const std::vector<cFlashColor> expected = {
      {0, 0},
      {0xFF646464, D3DTOP_ADD},      {0xFF646464, D3DTOP_SUBTRACT}, {0xFF640000, D3DTOP_ADD},
      {0xFF006400, D3DTOP_ADD},      {0xFF000064, D3DTOP_ADD},      {0xFF646400, D3DTOP_ADD},
      {0xFF640019, D3DTOP_ADD},      {0xFF190064, D3DTOP_ADD},      {0xFF640000, D3DTOP_ADD}};
  // The list above has ten rows, so a larger kFlashColors needs more rows here, or the index runs
  // past the vector.
  for (int32_t i = 0; i < kFlashColors; ++i) {
    EXPECT_EQ(FlashColorTable[i].argb, expected[static_cast<size_t>(i)].argb) << "entry " << i;
    EXPECT_EQ(FlashColorTable[i].colorOp, expected[static_cast<size_t>(i)].colorOp) << "entry " << i;
  }
}

// Entry 9 keeps one hue for a whole rise and fall. Frame 5 still shows red at 100; the step to 0
// is refused there, the ramp turns and the hue moves on, so frame 6 shows the same 100 in green.
// Blue follows from frame 10 and yellow from frame 14.
TEST_F(FlashColorsTest, TheRainbowMovesOnAtEachTurnAtTheBottom) {
  ASSERT_TRUE(Start({"D3D32Window", true, 32, 1}));
  SystemData.nColourCycleStep = 100;
  std::vector<uint32_t> rainbow;
  for (int frame = 0; frame < 14; ++frame) {
    AnimateFlashColors();
    rainbow.push_back(FlashColorTable[9].argb & 0xFFFFFF);
  }
  // Turns at the bottom come in frames 5, 9 and 13 (see the ramp above).
  EXPECT_EQ(rainbow, (std::vector<uint32_t>{0x000000, 0x640000, 0xC80000, 0xC80000, 0x640000, 0x006400, 0x00C800,
                                             0x00C800, 0x006400, 0x000064, 0x0000C8, 0x0000C8, 0x000064, 0x646400}));
}

TEST_F(FlashColorsTest, SpeedZeroAndANegativeSpeedLeaveEveryLevelAtZero) {
  ASSERT_TRUE(Start({"D3D32Window", true, 32, 1}));
  for (int32_t step : {0, -5}) {
    SystemData.nColourCycleStep = step;
    // 300 frames are more than a rise from 0 to 255 by ones would take. The second step value goes
    // on from the state the first one left.
    EXPECT_EQ(LevelsOfEntry1(300), std::vector<uint32_t>(300, 0)) << "step " << step;
  }
}

TEST_F(FlashColorsTest, The8BitPaletteTurnsItsCyclingGroupsEverySixthFrame) {
  ASSERT_TRUE(Start({"DD8Full", false, 8, 0}));
  SystemData.bColourCycle = 1;
  // Red holds the entry's own index, so after a turn it tells where a colour came from.
  for (int i = 0; i < 256; ++i) DDFadePalette[i] = PALETTEENTRY{BYTE(i), 0, 0, 0};
  const PALETTEENTRY black[256] = {};
  // With the display palette black, a red of 0 later means that the entry was not written.
  lpDDPal->SetEntries(0, 0, 256, black);
  for (int frame = 0; frame < 5; ++frame) AnimateFlashColors();
  EXPECT_EQ(lpDDPal->Entries()[208].peRed, 0) << "nothing before the sixth frame";
  AnimateFlashColors();
  std::vector<int> turned;
  for (int i = 204; i < 244; ++i) turned.push_back(lpDDPal->Entries()[i].peRed);
  std::vector<int> expected;
  for (int i = 204; i < 208; ++i) expected.push_back(0);  // not handed over
  // Each group of four turns by one place: 208 takes 209, 209 takes 210, 210 takes 211, and 211
  // wraps round to 208. The four entries on either side of 208 to 239 stay black, which pins both
  // ends of the range.
  for (int group = 208; group < 240; group += 4)
    for (int k : {1, 2, 3, 0}) expected.push_back(group + k);
  for (int i = 240; i < 244; ++i) expected.push_back(0);
  EXPECT_EQ(turned, expected);
  // The turn is made in DDFadePalette too, not just in the display palette.
  EXPECT_EQ(DDFadePalette[236].peRed, 237);
}

// The colour scheme is read from the project folder.
class ColorSchemeTest : public FlashColorsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start({"DD8Full", false, 8, 0}));
    std::filesystem::create_directories("bmp/hbt");
    std::filesystem::create_directories("bmp/plt");
    testutil::WriteBmp("bmp/plt/Palette.bmp", PaletteBitmap());
    // The bitmap written above must be the one the table names; otherwise the tests below would
    // fail for a missing picture and not for the scheme.
    ASSERT_STREQ(PictureTable[kPicturePalette].szFile, "bmp\\plt\\Palette.bmp");
  }

  // The palette bitmap: entry i has red i and green 255 - i.
  static testutil::BmpImage PaletteBitmap() {
    testutil::BmpImage image = testutil::PaletteBitmap();
    // RGBQUAD is ordered blue, green, red, so the third value makes red the entry's index.
    for (int i = 0; i < 256; ++i) image.colors[static_cast<size_t>(i)] = RGBQUAD{0, BYTE(255 - i), BYTE(i), 0};
    return image;
  }

  // No table is written in SetUp, so a test has a scheme's file only if it asks for it here;
  // scheme 1 becomes hbt01.dat. The 65536 equal bytes let a test check the last one to see that
  // the whole file was read.
  static void WriteBlendTable(int scheme) {
    char name[32];
    std::snprintf(name, sizeof(name), "bmp/hbt/hbt%02d.dat", scheme);
    testutil::WriteFileBytes(name, std::string(65536, '\x07'));
  }
};

TEST_F(ColorSchemeTest, AMissingBlendTableIsNamedInAnErrorBox) {
  EXPECT_EQ(LoadColorSchemePalette(3), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("bmp\\hbt\\hbt03.dat"), std::string::npos);
}

// No blend table exists here, so both loads fail, and the file named in each error box shows which
// scheme was chosen: 99 becomes 23 and -1 becomes 0.
TEST_F(ColorSchemeTest, SchemesOutsideTheTableTakeTheNearestOne) {
  EXPECT_EQ(LoadColorSchemePalette(99), 0);
  EXPECT_EQ(LoadColorSchemePalette(-1), 0);
  ASSERT_EQ(RecordedMessageBoxes().size(), 2u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("hbt23.dat"), std::string::npos);
  EXPECT_NE(RecordedMessageBoxes()[1].text.find("hbt00.dat"), std::string::npos);
}

TEST_F(ColorSchemeTest, SchemesUpTo11TurnTheTwelveGroups) {
  WriteBlendTable(1);
  ASSERT_EQ(LoadColorSchemePalette(1), 1);
  EXPECT_EQ(BlendTable[65535], 7);
  // The twelve groups of 16 cover entries 16 to 207. Entry 16 takes 32, 191 takes 207, and the
  // last group, from 192, wraps round to 16. Entries 15 and 208 lie just outside and keep their
  // own colours.
  EXPECT_EQ(DDPalette[16].peRed, 32) << "one group toward lower entries";
  EXPECT_EQ(DDPalette[191].peRed, 207);
  EXPECT_EQ(DDPalette[192].peRed, 16);
  EXPECT_EQ(DDPalette[15].peRed, 15);
  EXPECT_EQ(DDPalette[208].peRed, 208);
  EXPECT_EQ(DDFadePalette[16].peRed, 32);
  EXPECT_EQ(lpDDPal->Entries()[16].peRed, 32);
}

TEST_F(ColorSchemeTest, Scheme12RepeatsEntries16To31OverAllTwelveGroups) {
  WriteBlendTable(12);
  ASSERT_EQ(LoadColorSchemePalette(12), 1);
  // Entry 32 shows 16 again, and entry 207 shows 16 + 191 % 16 = 31.
  for (int i = 16; i < 208; ++i) EXPECT_EQ(DDPalette[i].peRed, 16 + (i - 16) % 16) << "entry " << i;
  EXPECT_EQ(DDPalette[208].peRed, 208);
  EXPECT_EQ(lpDDPal->Entries()[207].peRed, 31);
}

TEST_F(ColorSchemeTest, OtherModesNeedNoScheme) {
  // SetUp has already started the 8-bit mode, so it is released before the 32-bit one starts.
  // Scheme 3 has no blend table on disk, so a result of 1 without a box means the file was not
  // needed.
  DDRelease();
  ASSERT_TRUE(Start({"DD32Full", false, 32, 0}));
  EXPECT_EQ(LoadColorSchemePalette(3), 1);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

}  // namespace
