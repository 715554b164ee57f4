// Character and screen effects run from their templates: starting in each
// play mode, stepping frame by frame, restarting for a round trip or a
// repeat, and the runs a damaged database gives.

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "data/database.h"
#include "data/effect_templates.h"
#include "world_test_util.h"

namespace {

template <typename Def>
Def EffectDef(int32_t kind, std::array<int32_t, 5> params) {
  Def def;
  def.kind = kind;
  for (size_t i = 0; i < params.size(); ++i) def.params[i] = params[i];
  return def;
}

// Effects of the test's own databases, their templates built.
class EffectRunTest : public testutil::LoggedTest {
 protected:
  EffectRunTest() {
    Database.CharaEffectList = {
        EffectDef<cCharaEffectDef>(0, {}),
        EffectDef<cCharaEffectDef>(7, {10, 0, 1440, 0, 0}),  // 回転A
        EffectDef<cCharaEffectDef>(6, {10, 2, 0, 0, 0}),     // 点滅
        EffectDef<cCharaEffectDef>(15, {10, 4, 4, 0, 0}),    // モザイク, start = end: time mode
        EffectDef<cCharaEffectDef>(1, {0, 0, 32, 0, 0}),     // 破裂 of no duration
    };
    Database.ScrEffectList = {
        EffectDef<cScrEffectDef>(0, {}),
        EffectDef<cScrEffectDef>(2, {10, 4, 4, 0, 0}),     // 振動（横）
        EffectDef<cScrEffectDef>(9, {10, 0, 1440, 0, 0}),  // 回転
        EffectDef<cScrEffectDef>(13, {10, 8, 8, 0, 0}),    // モザイク, start = end: time mode
        EffectDef<cScrEffectDef>(9, {0, 0, 1440, 0, 0}),   // 回転 of no duration
    };
    BuildDatabaseTables();
  }

  // Steps `run` until it reports its end, at most `limit` times; the
  // number of the call that ended it (0: none did) and the values seen.
  template <typename Run, typename StepOnce>
  static int CallsToEnd(Run& run, int limit, StepOnce step, std::vector<double>* values = nullptr) {
    for (int call = 1; call <= limit; ++call) {
      if (step(run) != 0) return call;
      if (values != nullptr) values->push_back(run.current);
    }
    return 0;
  }
  static int CharaCalls(cCharaEffect& run, int limit, std::vector<double>* values = nullptr) {
    return CallsToEnd(run, limit, [](cCharaEffect& r) { return r.Step(); }, values);
  }

 private:
  testutil::DataStateKeeper dataState_;
};

TEST_F(EffectRunTest, RotationRunsItsWayOnceInEachDirection) {
  cCharaEffect run;
  run.Start(1, EffectPlayNormal, 0);
  EXPECT_EQ(run.effectNumber, 1);
  EXPECT_EQ(run.current, 0);
  std::vector<double> values;
  EXPECT_EQ(CharaCalls(run, 1000, &values), 61) << "the first value past 1440 ends it";
  ASSERT_EQ(values.size(), 60u);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i], 24.0 * static_cast<double>(i + 1));

  run.Start(1, EffectPlayReverse, 0);
  EXPECT_EQ(run.reversed, 1);
  EXPECT_EQ(run.current, 1440);
  values.clear();
  EXPECT_EQ(CharaCalls(run, 1000, &values), 61);
  EXPECT_DOUBLE_EQ(values.back(), 0);
}

TEST_F(EffectRunTest, RoundTripPlaysBothHalvesAndRepeatNeverEnds) {
  cCharaEffect run;
  run.Start(1, EffectPlayRoundTrip, 0);
  std::vector<double> values;
  EXPECT_EQ(CharaCalls(run, 1000, &values), 122);
  EXPECT_DOUBLE_EQ(values[59], 1440) << "the forward half ends at the top";
  EXPECT_DOUBLE_EQ(values[60], 1440) << "the backward half starts there";
  EXPECT_DOUBLE_EQ(values.back(), 0);

  run.Start(1, EffectPlayRoundTrip, 1);
  values.clear();
  EXPECT_EQ(CharaCalls(run, 1000, &values), 0);
  EXPECT_DOUBLE_EQ(values[120], 0) << "the end of the backward half";
  EXPECT_DOUBLE_EQ(values[121], 0) << "the forward half starts again";
  EXPECT_DOUBLE_EQ(values[122], 24);

  run.Start(1, EffectPlayNormal, 1);
  values.clear();
  EXPECT_EQ(CharaCalls(run, 200, &values), 0);
  EXPECT_DOUBLE_EQ(values[60], 0) << "a repeat starts again from the start value";
  EXPECT_EQ(run.reversed, 0);
}

TEST_F(EffectRunTest, CountedRunsEndWhenTheirTenthsArePast) {
  cCharaEffect blink;
  blink.Start(2, EffectPlayNormal, 0);
  EXPECT_EQ(CharaCalls(blink, 1000), 61);

  cCharaEffect still;  // start value = end value: time mode
  still.Start(3, EffectPlayNormal, 0);
  EXPECT_EQ(CharaCalls(still, 1000), 61);
  EXPECT_EQ(still.current, 4) << "the value stays";

  cScreenEffect shake;  // a time kind, counted truncated
  shake.Start(1, EffectPlayNormal, 0);
  EXPECT_EQ(CallsToEnd(shake, 1000, [](cScreenEffect& r) { return r.Step(0, 10, r.step); }), 67);

  cScreenEffect mosaic;  // a value kind whose start equals its end
  mosaic.Start(3, EffectPlayNormal, 0);
  EXPECT_EQ(CallsToEnd(mosaic, 1000, [](cScreenEffect& r) { return r.Step(8, 8, r.step); }), 61);
}

TEST_F(EffectRunTest, ScreenValueRunsCompareTheirValueTruncated) {
  const auto callsToEnd = [](cScreenEffect& run, int32_t from, int32_t to, double change) {
    return CallsToEnd(run, 1000, [&](cScreenEffect& r) { return r.Step(from, to, change); });
  };
  cScreenEffect turn;
  turn.Start(2, EffectPlayNormal, 0);
  EXPECT_EQ(callsToEnd(turn, 0, 1440, turn.step), 61);
  // 33.5, 67, 100.5 (truncated 100: not past), 134.
  turn.Start(2, EffectPlayNormal, 0);
  EXPECT_EQ(callsToEnd(turn, 0, 100, 33.5), 4);
  // 66.5, 33, -0.5 (truncated 0: not past), -34.
  turn.current = 100;
  EXPECT_EQ(callsToEnd(turn, 100, 0, 33.5), 4);

  turn.Start(2, EffectPlayRoundTrip, 1);
  for (int i = 0; i < 500; ++i) {
    const bool back = turn.reversed != 0;
    ASSERT_EQ(turn.Step(back ? 1440 : 0, back ? 0 : 1440, turn.step), 0);
  }
}

TEST_F(EffectRunTest, NoDurationEndsOnTheFirstStep) {
  cCharaEffect burst;
  burst.Start(4, EffectPlayNormal, 0);
  EXPECT_EQ(burst.Step(), 1);
  // Increasing to infinity: the truncated value is infinite too, not INT_MIN.
  cScreenEffect turn;
  turn.Start(4, EffectPlayNormal, 0);
  EXPECT_EQ(turn.Step(0, 1440, turn.step), 1);
  turn.Start(4, EffectPlayReverse, 0);
  EXPECT_EQ(turn.Step(1440, 0, turn.step), 1);
}

TEST_F(EffectRunTest, AnEffectOutsideTheListRunsTemplateZeroAndAsksToClose) {
  cCharaEffect run;
  run.Start(9, EffectPlayNormal, 0);
  EXPECT_EQ(run.effectNumber, 9);
  EXPECT_EQ(run.definition, &Database.CharaEffectList[0]);
  cScreenEffect screen;
  screen.Start(-3, EffectPlayReverse, 1);
  EXPECT_EQ(screen.definition, &Database.ScrEffectWork[0]);
  EXPECT_NE(ReportText().find("err V[9] ( 5 ,"), std::string::npos) << ReportText();
  EXPECT_NE(ReportText().find("err V[-3] ( 5 ,"), std::string::npos);
  EXPECT_GE(CloseRequestCount(), 2);
}

TEST_F(EffectRunTest, WithoutTemplatesNothingStarts) {
  CharaEffectFwd.clear();
  ScrEffectRev.clear();
  cCharaEffect run;
  run.Start(1, EffectPlayNormal, 1);
  EXPECT_EQ(run.effectNumber, 0);
  cScreenEffect screen;
  screen.Start(1, EffectPlayReverse, 1);
  EXPECT_EQ(screen.effectNumber, 0);
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
