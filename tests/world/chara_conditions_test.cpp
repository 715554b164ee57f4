/*
 * Asks a character's range, state and switch conditions directly, with positions and flags set by
 * hand, and checks the answers against worked cases. Range conditions read screen rectangles, so
 * objects are moved through a helper that renews them along with the box. Subject 0 is the hero
 * for a range but the asking object for states and switches. Other subjects count target slots
 * from 1, so subject 1 is slot 0, while switches also know subject 5, the stage's scroll modes.
 */
#include "world/chara_conditions.h"

#include "data/replay.h"
#include "data/system_data.h"
#include "play_test_util.h"

namespace {

class CharaCondTest : public testutil::PlayTest {
 protected:
  // `object` with its 32 x 32 box and picture at x, y (the view stands at
  // the map's origin, so its screen rectangle is its box).
  static void Place(cGameObj& object, double x, double y) {
    // The corners are the last pixels inside, so an object 32 wide at 100 ends at 131. The cases
    // that turn on a single pixel rest on this.
    object.m_Box = {x, y, x + object.m_nWidth - 1, y + object.m_nHeight - 1};
    object.UpdateScreenRect();
  }

  // A range condition about the hero (subject 0) or a target slot.
  static cCond Range(int8_t shape, int32_t halfBlocks, int16_t pixels = 0, int8_t op = 0, int8_t subject = 0) {
    cCond c;
    c.kind = kCondDistance;
    c.shape = shape;
    // Counted in units of 16 pixels, to which `pixels` is added: 3 and 2 make 50.
    c.value = halfBlocks;
    c.rightIndex = pixels;
    c.op = op;
    c.subject = subject;
    return c;
  }

  static cCond Cond(int8_t kind, int8_t item, int8_t op, int16_t value = 0, int8_t subject = 0) {
    cCond c;
    c.kind = kind;
    c.item = item;
    c.op = op;
    // Unlike in Range, the number to compare with goes into `index` and not into `value`.
    c.index = value;
    c.subject = subject;
    return c;
  }
};

// A side with a reach is measured from the picture's edge, 100 - 10 = 90 or 132 + 10 = 142. A side
// without one ends at the middle, 100 + 32 / 2 = 116, unless the whole picture is asked for.
TEST(RangeIntervalTest, ReachesFromTheMiddleOrCoversThePicture) {
  struct Case {
    int64_t before, after;
    bool whole;
    int64_t low, high;
  };
  // A picture from 100, 32 long: its middle is 116.
  const Case cases[] = {
      {0, 0, false, 116, 116},  // no reach: the centre line
      {0, 0, true, 100, 132},   // the picture itself
      {10, 0, false, 90, 116},  // toward lower coordinates from the picture's start
      {0, 10, false, 116, 142},
      {10, 10, true, 90, 142},
  };
  for (const Case& c : cases) {
    const cRangeSpan span = RangeInterval(100, 32, c.before, c.after, c.whole);
    EXPECT_EQ(span.low, c.low) << c.before << " " << c.after << " " << c.whole;
    EXPECT_EQ(span.high, c.high) << c.before << " " << c.after << " " << c.whole;
  }
}

TEST_F(CharaCondTest, FrontWithNoLengthIsTheCentreLine) {
  cChara& chara = AddChara();
  chara.m_nFacing = 0;
  Place(chara, 100, 200);
  struct Case {
    double heroX;
    bool holds;
  };
  // The line lies at 116. The hero covers 32 pixels, so from 85 it ends at 116 and still touches,
  // while from 84 it ends at 115.
  const Case cases[] = {{116, true}, {117, false}, {85, true}, {84, false}};
  for (const Case& c : cases) {
    Place(hero(), c.heroX, 200);
    EXPECT_EQ(chara.CheckRangeCond(Range(1, 0)), c.holds) << c.heroX;
  }
}

TEST_F(CharaCondTest, SidesFollowTheFacing) {
  cChara& chara = AddChara();
  Place(chara, 100, 200);
  struct Case {
    int8_t shape;
    int32_t facing;
    double heroX, heroY;
    bool holds;
  };
  // Length 16; the hero just beyond the picture on one side.
  const Case cases[] = {
      {1, 0, 70, 200, true},  {1, 0, 140, 200, false}, {1, 1, 140, 200, true},  {1, 1, 70, 200, false},
      {2, 0, 140, 200, true}, {2, 0, 70, 200, false},  {0, 1, 70, 200, true},   {0, 0, 140, 200, true},
      {4, 0, 100, 170, true}, {4, 0, 100, 240, false}, {4, 1, 100, 240, true},  {4, 1, 100, 170, false},
      {5, 0, 100, 240, true}, {5, 1, 100, 170, true},  {3, 0, 100, 170, true},  {3, 1, 100, 240, true},
      {0, 0, 100, 170, true},  // a horizontal range ignores the vertical position
  };
  // Facing 0, shape 1 spans 84 to 116, which the hero at 70 to 101 meets and the hero at 140 does
  // not. Facing 1 mirrors the span to 116 to 148. Shapes 4 and 5 turn over with the facing in the
  // same way, from 184 to 216 into 216 to 248.
  for (const Case& c : cases) {
    chara.m_nFacing = c.facing;
    Place(hero(), c.heroX, c.heroY);
    EXPECT_EQ(chara.CheckRangeCond(Range(c.shape, 1)), c.holds)
        << "shape " << int{c.shape} << " facing " << c.facing << " hero at " << c.heroX << ", " << c.heroY;
  }
}

TEST_F(CharaCondTest, CircleMeasuresBetweenBoxCentres) {
  cChara& chara = AddChara();
  Place(chara, 100, 100);
  Place(hero(), 130, 140);  // 30 across, 40 down: 50 away
  // 3 half blocks and 2 pixels make 50, exactly the distance, so the edge of the circle counts as
  // inside. One pixel less misses.
  EXPECT_TRUE(chara.CheckRangeCond(Range(6, 3, 2)));
  EXPECT_FALSE(chara.CheckRangeCond(Range(6, 3, 1)));
}

TEST_F(CharaCondTest, OutsideInvertsAndOtherModesNeverHold) {
  cChara& chara = AddChara();
  Place(chara, 100, 100);
  Place(hero(), 100, 100);
  EXPECT_TRUE(chara.CheckRangeCond(Range(0, 1, 0, 0)));
  EXPECT_FALSE(chara.CheckRangeCond(Range(0, 1, 0, 1)));
  EXPECT_FALSE(chara.CheckRangeCond(Range(0, 1, 0, 2)));
  // Inverting does not turn an unknown shape into a match.
  EXPECT_FALSE(chara.CheckRangeCond(Range(7, 1, 0, 1))) << "no such shape";
  EXPECT_FALSE(chara.CheckRangeCond(Range(0, 1, 0, 1, 2))) << "an empty target slot, even outside";
  // Slot 1 is what subject 2 in the next condition refers to.
  chara.SetTarget(1, &hero(), 1);
  EXPECT_TRUE(chara.CheckRangeCond(Range(0, 1, 0, 0, 2)));
}

TEST_F(CharaCondTest, FeetRuleMeasuresASubjectStandingOnItsPictureBottom) {
  cChara& chara = AddChara();
  Place(chara, 100, 200);
  // The hero's 24-pixel box sits 8 pixels into its 32-pixel picture and
  // reaches its bottom; its picture ends 4 pixels above the chara's reach.
  hero().m_nHeight = 24;
  hero().m_nPicOfsY = 8;
  Place(hero(), 100, 168);  // picture 160..191, reach from 200 - 8 = 192
  // With 8 pixels either way the range runs from 192 to 240. The picture ending at 191 misses it
  // by one pixel.
  const cCond above = Range(3, 0, 8);
  EXPECT_FALSE(chara.CheckRangeCond(above));
  Place(hero(), 100, 172);  // picture 164..195: only its feet reach
  EXPECT_TRUE(chara.CheckRangeCond(above));
  // The picture that ends at 195 is now measured only to 187, short of 192.
  SystemData.Compat733 = 1;
  EXPECT_FALSE(chara.CheckRangeCond(above)) << "measured to 8 pixels above its picture bottom";
}

TEST_F(CharaCondTest, TheSubjectsRectangleIsRefreshedUnlessOldRulesSayNot) {
  struct ReplayField : cPlayField {
    bool PlaysReplay() const override { return true; }
  } replayField;
  cChara& chara = AddChara();
  Place(chara, 100, 100);
  Place(hero(), 100, 100);
  const cCond near = Range(0, 1);
  // A check that refreshes also repairs the rectangle, so it has to be spoiled again before the
  // next one.
  const auto staleHero = [&] {
    hero().m_rcScreen = {1000, 1000, 1031, 1031};  // not refreshed since it moved
  };
  staleHero();
  EXPECT_TRUE(chara.CheckRangeCond(near));
  SystemData.Compat782 = 1;
  staleHero();
  EXPECT_FALSE(chara.CheckRangeCond(near));
  SystemData.Compat782 = 0;
  PlayScene = &replayField;
  Replay.Version = 781;
  staleHero();
  EXPECT_FALSE(chara.CheckRangeCond(near)) << "a replay of version 781";
  Replay.Version = 782;
  // The rectangle is still the stale one, as the check for 781 left it alone, so holding here
  // proves a refresh.
  EXPECT_TRUE(chara.CheckRangeCond(near));
  // `replayField` is a local variable, and the global pointer must not outlive it.
  PlayScene = &field_;
}

TEST_F(CharaCondTest, StateOfTheObjectOrATarget) {
  cChara& chara = AddChara();
  cChara& target = AddChara();
  chara.m_nFacing = 0;
  // Items 0 and 1 ask for facing 0 and 1, and op 1 negates the answer.
  EXPECT_TRUE(chara.CheckStateCond(Cond(kCondStatus3, 0, 0)));
  EXPECT_FALSE(chara.CheckStateCond(Cond(kCondStatus3, 1, 0)));
  EXPECT_TRUE(chara.CheckStateCond(Cond(kCondStatus3, 1, 1))) << "negated";

  // Exists: the asking object always; a target while not defeated.
  chara.m_bDefeated = 1;
  EXPECT_TRUE(chara.CheckStateCond(Cond(kCondStatus3, 4, 0)));
  EXPECT_FALSE(chara.CheckStateCond(Cond(kCondStatus3, 4, 0, 0, 1)));
  EXPECT_TRUE(chara.CheckStateCond(Cond(kCondStatus3, 4, 1, 0, 1))) << "an empty slot, negated";
  EXPECT_FALSE(chara.CheckStateCond(Cond(kCondStatus3, 0, 1, 0, 1))) << "other states of an empty slot";
  chara.SetTarget(0, &target, 1);
  EXPECT_TRUE(chara.CheckStateCond(Cond(kCondStatus3, 4, 0, 0, 1)));
  target.m_bDefeated = 1;
  EXPECT_FALSE(chara.CheckStateCond(Cond(kCondStatus3, 4, 0, 0, 1)));
}

TEST_F(CharaCondTest, StandingAndOnScreen) {
  cChara& chara = AddChara();
  struct Case {
    int8_t flying;
    int32_t riding, jumping, airborne;
    bool standing;
  };
  const Case cases[] = {
      {0, 0, 0, 0, true}, {0, 0, 1, 0, false}, {0, 0, 0, 1, false}, {0, 1, 1, 1, true}, {1, 1, 0, 0, false},
  };
  // Riding outweighs jumping and being airborne, and flying outweighs riding.
  for (const Case& c : cases) {
    chara.m_Def.flying = c.flying;
    chara.m_bRiding = c.riding;
    chara.m_bJumping = c.jumping;
    chara.m_bAirborne = c.airborne;
    EXPECT_EQ(chara.CheckStateCond(Cond(kCondStatus3, 2, 0)), c.standing)
        << int{c.flying} << c.riding << c.jumping << c.airborne;
  }

  // A character's on-screen flag; the hero's box against the view.
  chara.m_bOnScreen = 1;
  EXPECT_TRUE(chara.CheckStateCond(Cond(kCondStatus3, 3, 0)));
  // The flag is off, yet the condition holds at 600, so for the hero the box decides. At 640 it
  // lies just past the right edge of the view.
  hero().m_bOnScreen = 0;
  Place(hero(), 600, 100);
  EXPECT_TRUE(hero().CheckStateCond(Cond(kCondStatus3, 3, 0)));
  Place(hero(), 640, 100);
  EXPECT_FALSE(hero().CheckStateCond(Cond(kCondStatus3, 3, 0)));
}

TEST_F(CharaCondTest, SwitchesOfTheObjectOrTheSystem) {
  cChara& chara = AddChara();
  cCharaDef& def = chara.m_Def;
  def.transparent = -1;  // stored as the byte 255
  def.facingFixed = 1;
  def.flying = 2;
  def.invincible = 2;
  def.giantFactor = 3;
  def.autoScrollSync = 1;
  Stage.ScrollModeX = 1;
  Stage.ScrollModeY = 0;
  struct Case {
    int8_t subject, item, op;
    int16_t value;
    bool holds;
  };
  // Op 0 asks for equal and op 1 for different. The items and subjects that cannot be answered are
  // tried with op 1, since a default value slipping through would satisfy it: 0 differs from 5.
  const Case cases[] = {
      {0, 1, 0, 255, true}, {0, 2, 0, 1, true},  {0, 3, 2, 2, true},  {0, 4, 5, 2, false}, {0, 5, 0, 3, true},
      {0, 6, 1, 0, true},   {0, 5, 6, 0, true},  {0, 5, 7, 0, false}, {0, 5, 8, 3, false},  // unknown comparison
      {0, 0, 1, 5, false},  // the vanish switch is never stored
      {0, 7, 1, 5, false},  {5, 0, 0, 1, true},  {5, 1, 0, 0, true},  {5, 2, 1, 9, false},
      {1, 5, 1, 0, false},  // an empty slot
  };
  for (const Case& c : cases)
    EXPECT_EQ(chara.CheckSwitchCond(Cond(kCondStatus2, c.item, c.op, c.value, c.subject)), c.holds)
        << "subject " << int{c.subject} << " switch " << int{c.item} << " op " << int{c.op};
}

}  // namespace
