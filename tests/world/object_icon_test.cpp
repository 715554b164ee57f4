#include "picture_table_test_util.h"
#include "world/picture_choice.h"

namespace {

using namespace testutil;

// Icons drawn through DirectDraw at 32 bits from pictures of the table,
// each a red sheet with one cell of its own colour.
class ObjectIconTest : public PictureTableTest {
 protected:
  void SetUp() override { StartDrawing(48, 16); }
};

TEST_F(ObjectIconTest, IconsComeFromTheCellOfEachKind) {
  Sheet(42, 64, 32, 32, 16, 16, 16, kGreen);   // small item sheet: graphic 16 at (32, 16), unscaled
  Sheet(24, 96, 64, 32, 32, 32, 32, kBlue);    // second character sheet: graphic 16, pattern 1
  Sheet(3, 128, 64, 64, 32, 32, 32, kYellow);  // block sheet: graphic 16 at (64, 32)
  DrawObjectIcon(&target_, 0, 0, 2, 16, 0);
  DrawObjectIcon(&target_, 16, 0, 1, 16, 1);
  DrawObjectIcon(&target_, 32, 0, 0, 16, 0);
  EXPECT_EQ(Colours(target_), Squares(kGreen, kBlue, kYellow));
}

TEST_F(ObjectIconTest, MissingGraphicsDrawNothing) {
  DrawObjectIcon(&target_, 0, 0, 4, 5, 0);     // no dedicated bitmap 5
  DrawObjectIcon(&target_, 16, 0, 1, 200, 0);  // no ninth character sheet
  DrawObjectIcon(&target_, 32, 0, 2, 16, 0);   // the sheet is not loaded
  DrawObjectIcon(&target_, 32, 0, 7, 0, 0);
  EXPECT_EQ(Colours(target_), Squares(kWhite, kWhite, kWhite));
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
