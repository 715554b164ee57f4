/*
 * Tests the screen tint: Set starts a change from a command, CurrentLevel works out the brightness
 * for the present frame, and Advance moves the frame on and ends the run. A level of 255 is
 * untinted and lower levels are darker. A fade-back rises from prevLevel to 255, so it depends on
 * the level the tint before it had reached. The rules for starting and ending differ between
 * Direct3D and DirectDraw.
 */
#include "world/screen_color.h"

#include <vector>

#include <gtest/gtest.h>

#include "data/flow.h"
#include "data/flow_cmd.h"
#include "draw/dd_state.h"
#include "draw/draw_state_keeper.h"

namespace {

// "画面の色を変更" with red, green, blue, strength, fade-back, tenths, flash
// and flash count.
cFlowCmd Command(std::vector<int32_t> parameters) {
  cFlowCmd command;
  command.parameters = std::move(parameters);
  return command;
}

// The back end the change runs on, put back afterwards.
class ScreenColorTest : public ::testing::Test {
 protected:
  ~ScreenColorTest() override { lpDTCon = nullptr; }  // the context is the fixture's own
  void UseDirect3D() { lpDTCon = &direct3D_; }

  cScreenColor color_;

 private:
  DTCONTEXT direct3D_;
  testutil::DrawStateKeeper drawState_;  // puts back the colour depth
};

TEST_F(ScreenColorTest, LevelsOverTimeInExtendedPrecision) {
  struct Case {
    int32_t strength, frame, duration;
    int32_t fadeBack, prevLevel;
    int32_t level;
  };
  // A tint loses 255 * strength / 100 * frame / duration, with the result cut to a whole number:
  // 50 percent at frame 30 of 60 gives 255 - 63.75, so 191. A fade-back closes the distance to 255
  // instead: 127 + 128 * 30 / 60 = 191. The rows that would come out whole in exact arithmetic
  // depend on the precision of the intermediate values.
  const std::vector<Case> cases = {
      {50, 0, 60, 0, 255, 255},
      {50, 30, 60, 0, 255, 191},
      {50, 60, 60, 0, 255, 127},  // 255 - 127.50000000000001
      {100, 60, 60, 0, 255, 0},   // 255 - 255.00000000000003
      {40, 3, 6, 0, 255, 203},    // 204 in double precision
      {20, 1, 1, 0, 255, 203},
      {50, 5, 0, 0, 255, 127},   // no time: the full tint at once
      {150, 60, 60, 0, 255, 0},  // beyond 100 percent
      {-10, 60, 60, 0, 255, 255},
      {50, 30, 60, 1, 127, 191},  // fading back from 127
      {50, 0, 0, 1, 127, 255},
  };
  for (const Case& c : cases) {
    color_.strength = c.strength;
    color_.frame = c.frame;
    color_.duration = c.duration;
    color_.bFadeBack = c.fadeBack;
    color_.prevLevel = c.prevLevel;
    EXPECT_EQ(color_.CurrentLevel(), c.level) << c.strength << " " << c.frame << "/" << c.duration;
  }
}

TEST_F(ScreenColorTest, SetStartsATintAndAFadeBackStartsFromIt) {
  UseDirect3D();
  color_.Set(Command({10, 20, 30, 50, 1, 10, 0, 0}));  // nothing to fade back from
  EXPECT_EQ(color_.bRunning, 0);
  EXPECT_EQ(color_.prevLevel, 255);

  color_.Set(Command({10, 20, 30, 50, 0, 10, 0, 0}));
  EXPECT_EQ(color_.bRunning, 1);
  EXPECT_EQ(color_.bColorSet, 1);
  // A tenth of a second is 6 frames, so 10 tenths last 60.
  EXPECT_EQ(color_.duration, 60);
  EXPECT_EQ(color_.level, 0);
  // Puts the tint at its end by hand, so that level holds 127 when the fade-back begins.
  color_.frame = 60;
  color_.level = color_.CurrentLevel();

  // The fade-back takes only its time from this command. Its colour 200 and strength 90 are
  // ignored in favour of the running tint's 10 and 50.
  color_.Set(Command({200, 200, 200, 90, 1, 5, 0, 0}));
  EXPECT_EQ(color_.bFadeBack, 1);
  EXPECT_EQ(color_.frame, 0);
  EXPECT_EQ(color_.duration, 30);
  EXPECT_EQ(color_.prevLevel, 127);
  EXPECT_EQ(color_.strength, 50);
  EXPECT_EQ(color_.DrawnRed(), 10);
  // At frame 0 the fade-back shows the level the tint ended on, so there is no jump.
  EXPECT_EQ(color_.CurrentLevel(), 127);
}

TEST_F(ScreenColorTest, AFadeBackIn256ColoursNeedsAColourSetBefore) {
  DDColorBits = 8;
  color_.Set(Command({0, 0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(color_.bRunning, 0);
  color_.bColorSet = 1;
  color_.Set(Command({0, 0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(color_.bRunning, 1);
  DDColorBits = 32;  // DirectDraw in direct colour: the drawing stops it
  // Clears bColorSet again, so the start below can't come from the colour set for the 256-colour
  // case.
  color_ = cScreenColor{};
  color_.Set(Command({0, 0, 0, 0, 1, 1, 0, 0}));
  EXPECT_EQ(color_.bRunning, 1);
}

TEST_F(ScreenColorTest, TheEndOfTheTime) {
  struct Case {
    const char* name;
    int32_t strength, fadeBack;
    bool direct3D;
    int32_t running;
  };
  const std::vector<Case> cases = {
      {"a tint stays under Direct3D", 50, 0, true, 1},
      {"a tint of strength 0 ends", 0, 0, true, 0},
      {"a tint ends under DirectDraw", 50, 0, false, 0},
      {"a fade-back ends", 50, 1, true, 0},
  };
  for (const Case& c : cases) {
    color_ = cScreenColor{};
    color_.strength = c.strength;
    color_.bFadeBack = c.fadeBack;
    color_.duration = 2;
    color_.bRunning = 1;
    color_.Advance(c.direct3D);
    color_.Advance(c.direct3D);
    // Reaching the duration doesn't end the run: the frame equal to the duration is still shown,
    // and the third Advance decides.
    EXPECT_EQ(color_.frame, 2) << c.name;
    EXPECT_EQ(color_.bRunning, 1) << c.name;
    color_.Advance(c.direct3D);
    EXPECT_EQ(color_.bRunning, c.running) << c.name;
  }
}

TEST_F(ScreenColorTest, AFlashStartsOverUntilItsCount) {
  color_.bFlash = 1;
  color_.flashCount = 2;
  color_.duration = 1;
  color_.bRunning = 1;
  std::vector<int32_t> frames;
  for (int i = 0; i < 4; ++i) {
    // FlashEnds is asked before Advance, as the frame is shown before it moves on. With a duration
    // of 1, a round is frame 0 and then its end, so two rounds read 0, -1, 0, -1.
    frames.push_back(color_.FlashEnds() ? -1 : color_.frame);
    color_.Advance(true);
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, -1, 0, -1}));
  EXPECT_EQ(color_.bRunning, 0);
  EXPECT_EQ(color_.flashFrame, 2);
}

}  // namespace
