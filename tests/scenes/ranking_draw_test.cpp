// Drawing the rankings: clear times as text, and the result panel's marks
// of the results that enter a ranking.

#include "scenes/ranking.h"

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "data/ranking.h"
#include "data/stage.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "draw/dd_state.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "scenes/scene_test_util.h"
#include "video_test_util.h"

namespace {

TEST(RankingDrawTest, ClearTimesAreMinutesSecondsAndHundredths) {
  struct Case {
    int32_t hundredths;
    const char* text;
  };
  for (const Case& c : {Case{6543, "01:05.43"}, Case{720000, "120:00.00"}, Case{0, "00:00.00"}, Case{5, "00:00.05"},
                        Case{6000, "01:00.00"}}) {
    std::string text;
    FormatTime(text, c.hundredths);
    EXPECT_EQ(text, c.text) << c.hundredths;
  }
}

class ResultPanelTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    std::filesystem::create_directories("bmp");
    testutil::WriteBmp("bmp/Accessory.bmp",
                       testutil::Picture8(96, 64, std::vector<uint32_t>(96 * 64, testutil::kGreen)));
    const int32_t accessory[] = {kPictureAccessory};
    ASSERT_TRUE(DDLoadPictures(PictureSD, accessory, 1));
  }
  void TearDown() override { DDReleaseSurface(&PictureSD[kPictureAccessory]); }

  // The colour of the back buffer at (x, y).
  static uint32_t PixelAt(int32_t x, int32_t y) { return testutil::Colours(BackBuffer)[y * 640 + x]; }
};

// Each mark stands beside the line of its own kind, also when a kind
// before it has no new record.
TEST_F(ResultPanelTest, ANewRecordIsMarkedOnTheLineOfItsKind) {
  bTestPlay = 1;
  Stage.RankingSwitches = {1, 1, 0, 1, 0};
  DDClear(&BackBuffer, 0);
  DrawResultPanel(&BackBuffer, 336, 224, cCheckedVector<int32_t>{-1, 3, -1, 0, -1});
  const uint32_t green = testutil::kTestColours[testutil::kGreen];
  EXPECT_NE(PixelAt(344, 232), green) << "score: no record";
  EXPECT_EQ(PixelAt(344, 248), green) << "remaining time";
  EXPECT_EQ(PixelAt(344, 264), green) << "remaining HP, the third line shown";

  Stage.RankingSwitches = {0, 0, 0, 0, 0};
  DDClear(&BackBuffer, 0);
  DrawResultPanel(&BackBuffer, 336, 224, cCheckedVector<int32_t>{0, 0, 0, 0, 0});
  EXPECT_NE(PixelAt(344, 232), green) << "nothing shown, nothing marked";
}

// The heading over the ranking panel, drawn in the game's 16-pixel font
// with the face that stands in for the project's: the panel's frame runs
// along the heading's top row, and the row under it, the panel's first,
// holds no glyph pixel ("グ" has the tallest mark of the heading).
TEST_F(ResultPanelTest, TheRankingHeadingLeavesThePanelsFirstRowClear) {
  UseTestPalette();
  DDSURFACEDATA& window = PictureSD[kPictureWindow];
  LoadPicture(window, "window.bmp", testutil::Picture8(280, 360, std::vector<uint32_t>(280 * 360, testutil::kGreen)), 0);
  cFont& font = GameFont[kTextFont];
  ASSERT_TRUE(font.Create("ＭＳ ゴシック", 0, kTextCell, kTextCell, kTextCell, testutil::kRed, &window, 1, testutil::kBlue,
                          nullptr, 0));
  SystemData.SystemTexts[kTextRankingKind] = "スコア";
  constexpr int32_t x = 100, y = 60;
  DDClear(&BackBuffer, 0);
  DrawRanking(cRankTable{}, &BackBuffer, x, y, 0, -1);
  font.Release();
  DDReleaseSurface(&window);

  const std::vector<uint32_t> screen = testutil::Colours(BackBuffer);
  const auto isGlyph = [&](int32_t column, int32_t row) {
    return screen[static_cast<size_t>(row * 640 + column)] == testutil::kTestColours[testutil::kRed];
  };
  int headingPixels = 0;
  for (int32_t column = x + 1; column < x + 1 + 270; ++column) {
    EXPECT_FALSE(isGlyph(column, y + 1)) << "a glyph pixel under the frame at x " << column;
    for (int32_t row = y + 2; row < y + kTextCell; ++row) headingPixels += isGlyph(column, row) ? 1 : 0;
  }
  EXPECT_GT(headingPixels, 100) << "the heading is drawn";
  if (HasFailure()) testutil::WritePng(testutil::MismatchPicturePath("screen"), screen, 640, 480);
}

}  // namespace
