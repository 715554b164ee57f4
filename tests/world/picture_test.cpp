/*
 * Exercises a play field's shown pictures end to end: pictures are inserted, drawn layer by layer,
 * stepped through their time and removed. A picture's state sits in m_PictureList, its surface in
 * ShowPicSD, and ShowPicList runs alongside, so the tests check after inserting and removing that
 * the three have equal lengths. Drawing is judged by the colours left in the target, where a 4 x 4
 * red sheet gives 16 red pixels at full size.
 */
#include <vector>

#include <gtest/gtest.h>

#include "display_test_util.h"
#include "world/picture.h"

namespace {

using testutil::DisplayTest;

class PictureTest : public DisplayTest {
 protected:
  // A shown picture of a 4 x 4 red square at `index`, drawn `size` wide.
  cPicture& Add(int32_t index, int32_t size = 4, int32_t id = 0) {
    // The pair returned refers to the entry inside the field, so loading the surface and calling
    // Init below sets up the very picture that is drawn later.
    const cPlayField::cShownPicture shown = field_.InsertPicture(index);
    LoadPicture(shown.surface, "red.bmp", testutil::Picture8(4, 4, std::vector<uint32_t>(16, testutil::kRed)));
    // The percentage follows from the 4-pixel sheet: a size of 8 gives 8 * 25 = 200.
    shown.picture.Init(1, 10, 20, size, size, 0, 0, size == 4 ? 100 : size * 25, kShowUntilStageEnd, 0, 0, 1, id);
    return shown.picture;
  }

  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const cPicture& p : field_.m_PictureList) ids.push_back(p.m_nId);
    return ids;
  }

  // Compares lengths only; the order of the pictures is checked through Ids.
  void ExpectInStep() const {
    EXPECT_EQ(ShowPicSD.size(), field_.m_PictureList.size());
    EXPECT_EQ(ShowPicList.size(), field_.m_PictureList.size());
  }

  int RedPixels() {
    const std::vector<uint32_t> colours = testutil::Colours(target_);
    return static_cast<int>(std::count(colours.begin(), colours.end(), 0xFF0000u));
  }
};

TEST_F(PictureTest, TheThreeListsStayInStepThroughInsertsAndRemovals) {
  Add(-1, 4, 1);
  Add(-1, 4, 2);
  Add(0, 4, 3);   // in front
  Add(1, 4, 4);   // in the middle
  Add(99, 4, 5);  // past the end: appended
  // The list grows as 1; 1 2; 3 1 2; 3 4 1 2; 3 4 1 2 5.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 4, 1, 2, 5}));
  ExpectInStep();
  // The surface at each index is the picture's own: picture 4 was loaded
  // second-to-be-inserted at index 1.
  EXPECT_EQ(field_.FindPictureById(4), 1);
  EXPECT_EQ(field_.FindPictureById(9), -1);
  field_.ErasePicture(1);
  // Indices count in the list as it is now: with picture 4 gone it reads 3 1 2 5, so index 3 is
  // picture 5.
  field_.ErasePicture(3);
  field_.ErasePicture(7);  // no such index: nothing
  EXPECT_EQ(Ids(), (std::vector<int32_t>{3, 1, 2}));
  ExpectInStep();
  for (const DDSURFACEDATA& sd : ShowPicSD) EXPECT_EQ(sd.nWidth, 4);
  field_.ClearPictures();
  EXPECT_TRUE(field_.m_PictureList.empty());
  ExpectInStep();
}

TEST_F(PictureTest, FullSizeIsBlittedAndOtherSizesStretched) {
  Add(-1, 4);
  field_.DrawPictureLayer(&target_, 0);
  EXPECT_EQ(RedPixels(), 16);
  field_.ClearPictures();
  Wipe();
  const cPicture& big = Add(-1, 8);
  EXPECT_EQ(big.m_bScaled, 1);
  field_.DrawPictureLayer(&target_, 0);
  EXPECT_EQ(RedPixels(), 64);
  // Only the layer asked for is drawn.
  Wipe();
  field_.DrawPictureLayer(&target_, 1);
  EXPECT_EQ(RedPixels(), 0);
}

TEST_F(PictureTest, AScreenFixedPictureKeepsItsScreenPlaceWhileTheStageScrolls) {
  for (int32_t fixed : {0, 1}) {
    // The scroll is 5 at Init and 50 at Draw. A picture tied to the stage lands at 105.7 - 50 =
    // 55.7, drawn at 55; a fixed one keeps 105.7 - 5 = 100.7, drawn at 100.
    field_.m_ScrollX.m_dPos = 5;
    cPicture picture;
    picture.Init(1, 105.7, 20, 4, 4, fixed, 0, 100, kShowUntilStageEnd, 0, 0, 0, 0);
    field_.m_ScrollX.m_dPos = 50;
    DDSURFACEDATA surface;
    LoadPicture(surface, "red.bmp", testutil::Picture8(4, 4, std::vector<uint32_t>(16, testutil::kRed)));
    Wipe();
    picture.Draw(&target_, &surface);
    const std::vector<uint32_t> colours = testutil::Colours(target_);
    const int32_t x = fixed != 0 ? 100 : 55;
    EXPECT_EQ(colours[static_cast<size_t>(20 * 640 + x)], 0xFF0000u) << fixed;
    // The pixel just left of it must still be white, which pins the edge to the exact column.
    EXPECT_EQ(colours[static_cast<size_t>(20 * 640 + x - 1)], 0xFFFFFFu) << fixed;
    DDReleaseSurface(&surface);
  }
}

TEST_F(PictureTest, ATimedPictureIsShownItsFramesAndStandsStillInAPauseItDoesNotWaitFor) {
  for (int32_t waiting : {0, 1}) {
    cPicture picture;
    picture.Init(1, 0, 0, 4, 4, 0, 0, 100, kShowForTime, 6, waiting, 0, 0);
    for (int i = 0; i < 5; ++i) ASSERT_EQ(picture.StepTime(0), 0);
    // With waiting 0, these three paused steps use up none of the six frames. With waiting 1 the
    // loop is skipped, and the steps below run paused and still count.
    for (int i = 0; i < 3 && waiting == 0; ++i) ASSERT_EQ(picture.StepTime(1), 0);
    EXPECT_EQ(picture.StepTime(waiting), 0);
    EXPECT_EQ(picture.StepTime(waiting), 1) << "ends on the 7th frame";
  }
  // The play field drops an ended picture with its surface.
  Add(-1);
  field_.m_PictureList.front().m_nDurationMode = kShowForTime;
  field_.m_PictureList.front().m_nFramesLeft = 1;
  // The last frame is still shown after this step; the next step finds no time left and removes
  // the picture.
  field_.StepPictureLayer(0, 0);
  EXPECT_EQ(field_.m_PictureList.size(), 1u);
  field_.StepPictureLayer(0, 0);
  EXPECT_TRUE(field_.m_PictureList.empty());
  ExpectInStep();
}

}  // namespace
