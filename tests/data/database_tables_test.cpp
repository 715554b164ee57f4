// The step tables and effect templates built from the loaded databases.

#include <limits>
#include <vector>

#include "data/data_state_keeper.h"
#include "data/database.h"
#include "data/effect_templates.h"
#include "test_util.h"

namespace {

// holdStart counts for animations alone; Effect below drops it.
struct Frame {
  int32_t picture, time, holdStart;
};

cAnimeDef Animation(const std::vector<Frame>& frames) {
  cAnimeDef anime;
  // Drops whatever frames a new definition starts with, so that Animation({}) really has none.
  anime.frames.clear();
  for (const Frame& f : frames) {
    cAnimeFrame frame;
    frame.picture = f.picture;
    frame.time = f.time;
    frame.holdStart = f.holdStart;
    anime.frames.push_back(frame);
  }
  return anime;
}

cAnimEffectDef Effect(const std::vector<Frame>& frames) {
  cAnimEffectDef effect;
  for (const Frame& f : frames) {
    cEffectFrame frame;
    frame.pattern = f.picture;
    frame.time = f.time;
    effect.frames.push_back(frame);
  }
  return effect;
}

template <typename Def>
Def EffectDef(int32_t kind, std::array<int32_t, 5> params) {
  // params[0] carries the time and, for kinds that run between two single values, params[1] and
  // params[2] carry the start and the end.
  Def def;
  def.kind = kind;
  for (int i = 0; i < 5; ++i) def.params[i] = params[static_cast<size_t>(i)];
  return def;
}

class DatabaseTablesTest : public testutil::LoggedTest {
 protected:
  // dataState_ is a member, so it has taken its copies before this body runs; the reset then
  // changes the live set without touching them.
  DatabaseTablesTest() { Database.Reset(); }

 private:
  // The templates point into the test's lists: they go with them.
  testutil::DataStateKeeper dataState_;
};

using Steps = std::vector<AnimeStep>;

Steps StepsOf(const AnimeSequence& sequence) { return {sequence.begin(), sequence.end()}; }

TEST_F(DatabaseTablesTest, AnimationStepsHoldFromTheFirstHoldStartFrame) {
  // A step is a picture, a time and a hold flag. Stored times are multiplied by 6, so 2 and 3
  // become 12 and 18. Entry 0 is special: its times 2 and 5 become 0, its steps are all held, and
  // it closes with -2 instead of -4. In the third animation the middle frame starts the hold, so
  // the last is held too, though its own holdStart is 0.
  Database.AnimeList = {
      Animation({{3, 2, 0}, {4, 5, 1}}),
      Animation({{1, 2, 0}, {2, 3, 0}}),
      Animation({{0, 1, 0}, {1, 1, 1}, {2, 1, 0}}),
      Animation({}),
      Animation({{9, std::numeric_limits<int32_t>::max(), 0}, {8, -1, 0}}),
  };
  BuildAnimeStepTable(AnimeStepTable);
  ASSERT_EQ(AnimeStepTable.size(), 5u);
  EXPECT_EQ(StepsOf(AnimeStepTable[0]), (Steps{{3, 0, 1}, {4, 0, 1}, {-2, 0, 1}})) << "none loops without time";
  EXPECT_EQ(StepsOf(AnimeStepTable[1]), (Steps{{1, 12, 0}, {2, 18, 0}, {-4, 0, 0}}));
  EXPECT_EQ(StepsOf(AnimeStepTable[2]), (Steps{{0, 6, 0}, {1, 6, 1}, {2, 6, 1}, {-4, 0, 0}}));
  EXPECT_EQ(StepsOf(AnimeStepTable[3]), (Steps{{-4, 0, 0}}));
  // Six times the largest int32 does not fit and stays at that largest value, while -1 simply
  // gives -6.
  EXPECT_EQ(StepsOf(AnimeStepTable[4]), (Steps{{9, std::numeric_limits<int32_t>::max(), 0}, {8, -6, 0}, {-4, 0, 0}}))
      << "frame counts beyond the int32 range saturate";
}

TEST_F(DatabaseTablesTest, EffectStepsAreNeverHeld) {
  // Entry 0 is the exception here too, with time 0, flag 1 and -2 at the end. In the second effect
  // the times 2 and 1 become 12 and 6; an effect without frames is just its closing step.
  Database.EffectList = {Effect({{2, 3, 0}}), Effect({{1, 2, 0}, {3, 1, 0}}), Effect({})};
  BuildEffectStepTable(EffectStepTable);
  ASSERT_EQ(EffectStepTable.size(), 3u);
  EXPECT_EQ(StepsOf(EffectStepTable[0]), (Steps{{2, 0, 1}, {-2, 0, 1}}));
  EXPECT_EQ(StepsOf(EffectStepTable[1]), (Steps{{1, 12, 0}, {3, 6, 0}, {-4, 0, 0}}));
  EXPECT_EQ(StepsOf(EffectStepTable[2]), (Steps{{-4, 0, 0}}));
}

TEST_F(DatabaseTablesTest, CharacterEffectTemplatesRunForwardAndReversed) {
  // The step is the distance divided by six times the time: 1440 / (10 * 6) = 24 for the second
  // entry and 30 / (5 * 6) = 1 for the last. Where time is counted instead, the time itself is the
  // distance, so 10 / (10 * 6) = 1/6.
  Database.CharaEffectList = {
      EffectDef<cCharaEffectDef>(0, {5, 1, 2, 3, 4}),
      EffectDef<cCharaEffectDef>(7, {10, 0, 1440, 0, 0}),  // 回転A
      EffectDef<cCharaEffectDef>(6, {10, 2, 0, 0, 0}),     // 点滅 counts time
      EffectDef<cCharaEffectDef>(11, {10, 32, 32, 0, 0}),  // start = end: time mode
      EffectDef<cCharaEffectDef>(4, {5, 0, 30, 2, 2}),
  };
  BuildDatabaseTables();
  ASSERT_EQ(CharaEffectFwd.size(), 5u);
  ASSERT_EQ(CharaEffectRev.size(), 5u);

  const cCharaEffect& none = CharaEffectFwd[0];
  EXPECT_EQ(none.definition, &Database.CharaEffectList[0]);
  EXPECT_EQ(none.step, 0);
  // Kind 0 gets a template that does not run: the duration is 0 although its params begin with 5.
  EXPECT_EQ(none.duration, 0);

  const cCharaEffect& rotate = CharaEffectFwd[1];
  EXPECT_EQ(rotate.effectNumber, 1);
  EXPECT_EQ(rotate.definition, &Database.CharaEffectList[1]);
  EXPECT_EQ(rotate.startValue, 0);
  EXPECT_EQ(rotate.endValue, 1440);
  EXPECT_EQ(rotate.current, 0);
  EXPECT_EQ(rotate.step, 24);
  EXPECT_EQ(rotate.duration, 10);

  const cCharaEffect& back = CharaEffectRev[1];
  // The reversed template points into a working list whose start and end are exchanged, so the
  // template and its definition agree.
  EXPECT_EQ(back.definition, &Database.CharaEffectWork[1]);
  EXPECT_EQ(back.startValue, 1440);
  EXPECT_EQ(back.endValue, 0);
  EXPECT_EQ(back.current, 1440);
  // The step stays positive for a falling run; the direction shows in start and end, not in its
  // sign.
  EXPECT_EQ(back.step, 24);
  EXPECT_EQ(Database.CharaEffectWork[1].params[1], 1440) << "the working copy is reversed";
  EXPECT_EQ(Database.CharaEffectList[1].params[1], 0) << "the database is not";

  // A kind that counts time runs from 0 to 10 in both directions. The 2 in params[1] is not a
  // start value for it.
  for (const cCharaEffect* blink : {&CharaEffectFwd[2], &CharaEffectRev[2]}) {
    EXPECT_EQ(blink->startValue, 0);
    EXPECT_EQ(blink->endValue, 10);
    EXPECT_EQ(blink->duration, 10);
    EXPECT_DOUBLE_EQ(blink->step, 1.0 / 6);
  }
  EXPECT_EQ(Database.CharaEffectWork[2].params[1], 2) << "time kinds exchange nothing";

  // Start and end are both 32, a distance of 0 that would give a step of 0. Time is counted
  // instead, while the value stays at 32.
  EXPECT_DOUBLE_EQ(CharaEffectFwd[3].step, 1.0 / 6);
  EXPECT_EQ(CharaEffectFwd[3].elapsed, 0);
  EXPECT_EQ(CharaEffectFwd[3].current, 32);

  EXPECT_EQ(CharaEffectFwd[4].step, 1);
  EXPECT_EQ(CharaEffectRev[4].startValue, 30);
}

TEST_F(DatabaseTablesTest, ScreenEffectTemplatesRunForwardAndReversed) {
  Database.ScrEffectList = {
      EffectDef<cScrEffectDef>(0, {10, 0, 0, 0, 0}),
      EffectDef<cScrEffectDef>(1, {10, 0, 5, 640, 7}),     // 移動
      EffectDef<cScrEffectDef>(2, {10, 4, 4, 0, 0}),       // 振動（横）
      EffectDef<cScrEffectDef>(9, {10, 0, 1440, 0, 0}),    // 回転
      EffectDef<cScrEffectDef>(13, {20, 30, 30, 0, 0}),    // start = end: time mode
      EffectDef<cScrEffectDef>(6, {10, 0, 640, 4, 8}),     // 波（横）
  };
  BuildDatabaseTables();
  ASSERT_EQ(ScrEffectFwd.size(), 6u);
  ASSERT_EQ(ScrEffectRev.size(), 6u);

  // The move has two coordinates, from (0, 5) to (640, 7), and reversing exchanges the two points
  // as pairs. Its step counts time, 10 / (10 * 6), not distance.
  EXPECT_EQ(ScrEffectFwd[1].workA, 0);
  EXPECT_EQ(ScrEffectFwd[1].workB, 5);
  EXPECT_DOUBLE_EQ(ScrEffectFwd[1].step, 1.0 / 6);
  EXPECT_EQ(ScrEffectRev[1].workA, 640);
  EXPECT_EQ(ScrEffectRev[1].workB, 7);
  EXPECT_EQ(ScrEffectRev[1].definition, &Database.ScrEffectWork[1]);
  const int32_t* moved = Database.ScrEffectWork[1].params;
  EXPECT_EQ((std::vector<int32_t>{moved[1], moved[2], moved[3], moved[4]}), (std::vector<int32_t>{640, 7, 0, 5}));

  EXPECT_DOUBLE_EQ(ScrEffectFwd[2].step, 1.0 / 6);
  EXPECT_EQ(ScrEffectFwd[2].shakeOffset, 0);
  // The shake starts at 0, not at the 4 in its params.
  EXPECT_EQ(ScrEffectFwd[2].current, 0);

  EXPECT_EQ(ScrEffectFwd[3].current, 0);
  EXPECT_EQ(ScrEffectFwd[3].step, 24);
  EXPECT_EQ(ScrEffectFwd[3].timeMode, 0);
  EXPECT_EQ(ScrEffectRev[3].current, 1440);

  // timeMode tells this effect with equal ends from the rotation above, where it is 0. 20 / (20 *
  // 6) is again 1/6: the step in time mode does not depend on the duration.
  EXPECT_EQ(ScrEffectFwd[4].timeMode, 1);
  EXPECT_EQ(ScrEffectFwd[4].duration, 20);
  EXPECT_DOUBLE_EQ(ScrEffectFwd[4].step, 1.0 / 6);
  EXPECT_EQ(ScrEffectFwd[4].current, 30);

  // The wave runs over its first pair, 0 to 640; the 4 and 8 behind it do not enter the step.
  EXPECT_EQ(ScrEffectFwd[5].step, 640.0 / 60);
  EXPECT_EQ(ScrEffectRev[5].current, 640);
}

}  // namespace
