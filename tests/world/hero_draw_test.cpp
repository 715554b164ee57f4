// The hero's overlays and sight, and a character's carried-item icon, drawn
// through DirectDraw at 32 bits.
#include <gtest/gtest.h>

#include <vector>

#include "draw/dd_blit.h"
#include "draw/dd_palette.h"
#include "flow/flow_state_keeper.h"
#include "picture_table_test_util.h"
#include "world/chara.h"
#include "world/hero.h"
#include "world/play_field.h"

namespace {

using namespace testutil;

// The field becomes the global PlayScene for the length of a test, which is how the hero finds the
// sight mask. The mask surface belongs to the fixture; the field just holds a pointer to it.
class HeroDrawTest : public PictureTableTest {
 protected:
  HeroDrawTest() { PlayScene = &field_; }
  ~HeroDrawTest() override { DDReleaseSurface(&sight_); }

  // The colour of one pixel of the target.
  uint32_t At(int x, int y) const { return Colours(target_)[static_cast<size_t>(y * target_.nWidth + x)]; }

  cPlayField field_;
  FlowStateKeeper flowState_;
  DDSURFACEDATA sight_;
};

TEST_F(HeroDrawTest, OverlaysStepThroughFourPaletteEntriesEveryEightFrames) {
  StartDrawing(64, 64);
  DDPalette[212] = {255, 0, 0, 0};
  DDPalette[213] = {0, 255, 0, 0};
  DDPalette[236] = {0, 0, 255, 0};
  cHero hero;
  // A 20 x 30 collision box at offset 6, 2 in a 32 x 32 picture. With the picture at 10, 10 on
  // screen, the box starts at 16, 12, and box C, placed relative to it by -2, -2, at 14, 10.
  hero.Init(1, kKindHero, 0, 0, 0, nullptr, 0, 6, 2, 20, 30, 32, 32, 1, 0, 0);
  hero.m_HitC.SetBase(-2, -2, 24, 34);
  hero.m_rcScreen = {10, 10, 41, 41};
  // A see-through hero draws no picture, leaving only its overlays.
  hero.m_Def.transparent = 1;
  // The collision box filled in colour 1, box C outlined in colour 7.
  hero.m_Areas = {{2, 2, 236, 0, 0, 24, 34, 0}, {0, 1, 212, 0, 0, 20, 30, 0}, {1, 0, 208, 0, 0, 20, 30, 0}};
  const uint32_t red = 0xFF0000;
  const uint32_t green = 0x00FF00;
  const uint32_t blue = 0x0000FF;
  const auto frame = [&] {
    hero.StepLook(0);
    hero.StepAreas();
    hero.Draw(&target_);
  };
  // Four entries of eight frames make a cycle of 32. The eighth frame still shows the first entry,
  // 212, and the ninth moves on to 213.
  for (int n = 0; n < 8; ++n) frame();
  EXPECT_EQ(At(16, 12), red) << "the collision box at the picture's offset";
  // One pixel left of the filled box but inside box C: white here shows that box C is outlined,
  // not filled.
  EXPECT_EQ(At(15, 12), kTestColours[kWhite]);
  EXPECT_EQ(At(14, 10), blue) << "box C's outline at its own offset";
  EXPECT_EQ(At(14 + 23, 10 + 33), blue);
  frame();
  EXPECT_EQ(At(16, 12), green) << "the ninth frame takes the next entry";
  EXPECT_EQ(hero.m_Areas[1].counter, 9);
  EXPECT_EQ(hero.m_Areas[2].counter, 0) << "a hidden overlay stands still";
  for (int n = 9; n < 32; ++n) frame();
  EXPECT_EQ(hero.m_Areas[1].counter, 0) << "wraps after 31";
}

TEST_F(HeroDrawTest, TheSightWindowFollowsTheHeroWithinTheMask) {
  StartDrawing(640, 480);
  // A 700 x 500 mask, blue but for the red pixel the window must start at.
  const auto drawAt = [&](int markX, int markY) {
    DDReleaseSurface(&sight_);
    Sheet(sight_, 700, 500, markX, markY, 1, 1, kRed, kBlue);
    field_.m_pSightSurface = &sight_;
  };
  cHero hero;
  hero.Init(1, kKindHero, 0, 0, 0, nullptr, 0, 6, 2, 20, 30, 32, 32, 1, 0, 0);
  hero.m_nSightRange = 40;
  // The window's corner is the mask's centre less the hero's centre on screen: 350 - 316 = 34 and
  // 250 - 236 = 14. Looking ahead shifts it by 40 - 16 = 24 pixels, to 10 facing right or 58
  // facing left. The last case falls far outside and is held to 60, 0, the mask being 60 wider
  // than the target.
  const struct {
    const char* name;
    int8_t mode;
    int32_t facing;
    int32_t left, top;
    int markX, markY;
  } cases[] = {
      {"centred", 1, 1, 300, 220, 350 - 16 - 300, 250 - 16 - 220},
      {"ahead, facing right", 2, 1, 300, 220, 34 + (16 - 40), 14},
      {"ahead, facing left", 4, 0, 300, 220, 34 - (16 - 40), 14},
      {"held inside the mask", 3, 1, -100, 600, 700 - 640, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hero.m_Def.sightShape = c.mode;
    hero.m_nFacing = c.facing;
    hero.m_rcScreen = {c.left, c.top, c.left + 31, c.top + 31};
    drawAt(c.markX, c.markY);
    DDClear(&target_, kWhite);
    hero.DrawSight(&target_);
    EXPECT_EQ(At(0, 0), kTestColours[kRed]);
    EXPECT_EQ(At(1, 0), kTestColours[kBlue]);
  }
  hero.m_Def.sightShape = 0;
  DDClear(&target_, kWhite);
  hero.DrawSight(&target_);
  hero.m_Def.sightShape = 1;
  hero.DrawSight(nullptr);
  field_.m_pSightSurface = nullptr;
  hero.DrawSight(&target_);
  EXPECT_EQ(At(0, 0), kTestColours[kWhite]) << "no sight, no target or no mask: nothing";
}

TEST_F(HeroDrawTest, TheCarriedItemsIconShowsInTheLastThirdOfEvery96Frames) {
  StartDrawing(48, 16);
  Sheet(42, 64, 32, 32, 16, 16, 16, kGreen);  // item graphic 16
  cChara chara;
  chara.Init(1, kKindChara, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, 0, 0);
  // With the character's top-left at 0, 16, a 16 x 16 icon centred over it covers columns 8 to 23
  // and rows 0 to 15.
  chara.m_rcScreen = {0, 16, 31, 47};
  chara.m_bOnScreen = 1;
  cItem& item = chara.m_CarriedItem;
  item.m_bCarried = 1;
  item.m_Def.graphicType = 2;
  item.m_nGraphicNo = 16;
  item.m_nPicWidth = item.m_nPicHeight = 32;
  std::vector<int> shown;
  // The counter steps before the draw, so frame n shows counter n until it wraps from 95 to 0. The
  // icon is up for counters 64 to 95, giving frames 64 to 95 and 160 to 191.
  for (int frame = 1; frame <= 200; ++frame) {
    DDClear(&target_, kWhite);
    chara.StepCarriedIcon();
    chara.DrawCarriedItem(&target_);
    if (At(8, 0) == kTestColours[kGreen]) shown.push_back(frame);
  }
  std::vector<int> expected;
  for (int frame = 64; frame < 96; ++frame) expected.push_back(frame);
  for (int frame = 64 + 96; frame < 96 + 96; ++frame) expected.push_back(frame);
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(At(7, 0), kTestColours[kWhite]) << "half size, centred over the character";

  const auto hidesIcon = [&](const char* why) {
    // 70 lies in the visible range, so the tested condition alone hides the icon; the counter must
    // also stand still meanwhile.
    chara.m_nIconCounter = 70;
    DDClear(&target_, kWhite);
    chara.StepCarriedIcon();
    chara.DrawCarriedItem(&target_);
    EXPECT_EQ(At(8, 0), kTestColours[kWhite]) << why;
    EXPECT_EQ(chara.m_nIconCounter, 70) << why;
  };
  chara.m_Def.transparent = 1;
  hidesIcon("transparent");
  // Each condition is undone before the next is set, so that no two hide the icon together.
  chara.m_Def.transparent = 0;
  item.m_Def.hidden = 1;
  hidesIcon("hidden item");
  item.m_Def.hidden = 0;
  chara.m_bOnScreen = 0;
  hidesIcon("off screen");
  chara.m_bOnScreen = 1;
  item.m_bCarried = 0;
  hidesIcon("no carried item");
}

}  // namespace
