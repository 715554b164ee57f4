/*
 * Checks the life of a cEffect: InitPos or InitHit sets it up from a database entry, and StepLook
 * then advances it, returning 0 until the step after its last frame. StepEffects does this for the
 * field's whole list and drops the effects that have ended. The fixture fills entries 1 and 2 and
 * leaves entry 0 without frames, which several tests use as an effect that ends at once.
 */
#include <set>

#include <gtest/gtest.h>

#include "data/database.h"
#include "world/effect.h"
#include "world/random.h"
#include "world_test_util.h"

namespace {

// Effect 1: 24 x 16 cells shown 1, 2 and 1 tenths of a second; effect 2
// the same, growing with the attacker's size factor.
class EffectTest : public testutil::WorldTest {
 protected:
  EffectTest() {
    Database.EffectList.resize(3);
    for (int32_t n : {1, 2}) {
      cAnimEffectDef& entry = Database.EffectList[n];
      entry.width = 24;
      entry.height = 16;
      entry.scalable = n == 2 ? 1 : 0;
      entry.frames.resize(3);
      for (int32_t i = 0; i < 3; ++i) {
        entry.frames[i].pattern = i;
        entry.frames[i].time = i == 1 ? 2 : 1;
      }
    }
    BuildEffectStepTable(EffectStepTable);
  }

  // Corners are x1, y1, x2, y2 and belong to the box, so boxes that share just a corner still
  // meet.
  static constexpr ObjectBox kA{100, 200, 131, 231};
  static constexpr ObjectBox kB{120, 220, 151, 251};
};

TEST_F(EffectTest, AnEffectRunsForItsFramesAndEndsOnTheNextStep) {
  cEffect effect;
  effect.InitPos(1, 500, 500, 24, 16, 0);
  // The size asked for equals the entry's 24 x 16; a width of 48 would set the flag.
  EXPECT_EQ(effect.m_bScaled, 0);
  int32_t drawn = 0;
  while (effect.StepLook(0) == 0) {
    ++drawn;
    // A pause freezes it.
    if (drawn == 10) {
      // This step is not counted, so the total below also shows that the pause used up no frame
      // time.
      EXPECT_EQ(effect.StepLook(1), 0);
    }
    ASSERT_LT(drawn, 100);
  }
  // A tenth of a second is six steps, but the first frame gets one fewer.
  EXPECT_EQ(drawn, 5 + 12 + 6);
}

TEST_F(EffectTest, AnEffectThatRunsWhilePausedGoesOnInAPause) {
  cEffect effect;
  effect.InitPos(1, 500, 500, 48, 16, 1);
  EXPECT_EQ(effect.m_bScaled, 1);
  int32_t drawn = 0;
  while (effect.StepLook(1) == 0) ASSERT_LT(++drawn, 100);
  EXPECT_EQ(drawn, 23);
}

TEST_F(EffectTest, AHitSparkSitsOnTheOverlapWithJitterThatGrowsWithAScalableEffect) {
  // The overlap runs from (120, 220) to (131, 231): its centre is 126, 226.
  const struct {
    // Growth needs both a scalable entry and a factor above 1: effect 1 with factor 2 keeps width
    // 24 and jitter 4, effect 2 doubles both.
    int32_t n, factor, width, jitter;
  } cases[] = {{1, 2, 24, 4}, {2, 1, 24, 4}, {2, 2, 48, 8}};
  for (const auto& c : cases) {
    // Exactly two draws, x first.
    GameSrand(7);
    const int32_t dx = RandRange(-c.jitter, c.jitter);
    const int32_t dy = RandRange(-c.jitter, c.jitter);
    // The same seed is set again below, so the draw after InitHit matches this one only if InitHit
    // used up exactly the two before it.
    const int32_t next = GameRand();
    GameSrand(7);
    cEffect effect;
    effect.InitHit(c.n, kA, kB, c.factor);
    EXPECT_EQ(GameRand(), next);
    EXPECT_EQ(effect.m_nWidth, c.width);
    EXPECT_EQ(effect.m_bScaled, c.width != 24 ? 1 : 0);
    // Half the width comes off the centre to give the left edge: 126 - 12 = 114 before jitter for
    // a width of 24.
    EXPECT_EQ(effect.m_dX, 126 - c.width / 2 + dx);
    EXPECT_EQ(effect.m_dY, 226 - effect.m_nHeight / 2 + dy);
    // Over many sparks the jitter reaches both ends and no further.
    std::set<int32_t> offsets;
    for (int32_t i = 0; i < 300; ++i) {
      effect.InitHit(c.n, kA, kB, c.factor);
      offsets.insert(static_cast<int32_t>(effect.m_dX) - (126 - c.width / 2));
      offsets.insert(static_cast<int32_t>(effect.m_dY) - (226 - effect.m_nHeight / 2));
    }
    EXPECT_EQ(*offsets.begin(), -c.jitter) << c.n << " " << c.factor;
    EXPECT_EQ(*offsets.rbegin(), c.jitter) << c.n << " " << c.factor;
  }
}

TEST_F(EffectTest, RectanglesThatDoNotMeetPutTheSparkOnThePointZero) {
  const ObjectBox apart{400, 400, 431, 431};
  cEffect effect;
  effect.InitHit(1, kA, apart, 1);
  // A centre of 0 less half of 24 x 16 gives -12 and -8, each with a jitter of up to 4.
  EXPECT_GE(effect.m_dX, -12 - 4);
  EXPECT_LE(effect.m_dX, -12 + 4);
  EXPECT_GE(effect.m_dY, -8 - 4);
  EXPECT_LE(effect.m_dY, -8 + 4);
  // Touching counts as meeting.
  const ObjectBox touching{131, 231, 140, 240};
  effect.InitHit(1, kA, touching, 1);
  // The shared point 131 gives at least 115, well clear of the -8 that boxes apart can reach at
  // most.
  EXPECT_GE(effect.m_dX, 131 - 12 - 4);
}

TEST_F(EffectTest, AnEffectNumberOutsideTheDatabaseIsReportedAndEntryZeroUsed) {
  for (const int32_t n : {3, -1, 65537}) {
    cEffect effect;
    effect.InitPos(n, 0, 0, 24, 16, 0);
    // The number is cut to 16 bits before the range check: 65537 becomes 1, a valid entry, so just
    // the other two ask to close.
    EXPECT_EQ(effect.m_nEffect, n == 65537 ? 1 : 0) << n;
  }
  EXPECT_EQ(CloseRequestCount(), 2);
  EXPECT_NE(ReportText().find("err V[3]"), std::string::npos);
  // Entry 0 has no frames: it ends on its first step.
  cEffect none;
  none.InitPos(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(none.StepLook(0), 1);
}

TEST_F(EffectTest, SteppingTheEffectsErasesThoseThatEnded) {
  field_.m_EffectList.emplace_back().InitPos(1, 0, 0, 24, 16, 0);
  // The effect that ends at once stands between two that go on, so erasing it must not skip or
  // lose its neighbour.
  field_.m_EffectList.emplace_back().InitPos(0, 0, 0, 24, 16, 0);
  field_.m_EffectList.emplace_back().InitPos(1, 0, 0, 24, 16, 0);
  StepEffects(field_, 0);
  EXPECT_EQ(field_.m_EffectList.size(), 2u);
  field_.m_EffectList.clear();
}

}  // namespace
