#include "platform/video/refresh_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A clock of the test's own in microseconds; sleeping moves it on.
struct FakeClock {
  int64_t now = 5'000'000;
};

// Frames a second over 600 frames at 60, each taking `workMicros` to draw
// and its present `presentMicros` (a display that waits for its vertical
// blank makes the present last until the next blank).
double MeasuredRate(int64_t workMicros, int64_t presentMicros, bool displayWaits) {
  FakeClock clock;
  cRefreshPacer pacer([&] { return clock.now; }, [&](int64_t until) { clock.now = std::max(clock.now, until); });
  constexpr int kFrames = 600;
  // The first frame opens the measured stretch.
  int64_t first = 0;
  for (int frame = 0; frame <= kFrames; ++frame) {
    clock.now += workMicros;
    const int64_t started = pacer.WaitTurn(60, displayWaits);
    clock.now += presentMicros;
    pacer.Shown(60, started);
    if (frame == 0) first = clock.now;
  }
  return kFrames * 1e6 / static_cast<double>(clock.now - first);
}

TEST(RefreshPacerTest, SixtyFramesASecondWhetherOrNotThePresentWaits) {
  const struct {
    const char* name;
    int64_t work, present;
    bool displayWaits;
  } cases[] = {
      {"a present that returns at once", 3000, 0, true},
      {"a slow present that returns at once", 3000, 2000, true},
      {"a present that waits for the blank", 0, 16'700, true},
      {"drawing and a present that waits for the rest of the blank", 5000, 11'700, true},
      {"vertical sync not asked for", 3000, 0, false},
      // A present slower than half a frame that does not wait for a blank
      // (a virtual display): 61.5 frames a second if it were trusted.
      {"a slow present and drawing a little quicker than the rate", 2000, 14'260, true},
  };
  for (const auto& c : cases) EXPECT_NEAR(MeasuredRate(c.work, c.present, c.displayWaits), 60, 0.5) << c.name;
}

// Frames at 60 a second with vertical sync asked for, on the test's clock,
// each present taking the time given.
struct PacedDisplay {
  FakeClock clock;
  cRefreshPacer pacer{[this] { return clock.now; }, [this](int64_t until) { clock.now = std::max(clock.now, until); }};

  void Show(int64_t present) {
    const int64_t started = pacer.WaitTurn(60, true);
    clock.now += present;
    pacer.Shown(60, started);
  }
};

TEST(RefreshPacerTest, ADisplaySeenToWaitIsTrustedUntilItsFramesComeQuicker) {
  PacedDisplay display;
  FakeClock& clock = display.clock;
  const cRefreshPacer& pacer = display.pacer;
  auto show = [&](int64_t present) { display.Show(present); };
  show(1000);
  EXPECT_FALSE(pacer.TrustsDisplay());
  show(16'000);
  EXPECT_TRUE(pacer.TrustsDisplay());
  for (int i = 0; i < 2; ++i) show(1000);
  EXPECT_TRUE(pacer.TrustsDisplay()) << "a frame or two may come early";
  show(1000);
  EXPECT_FALSE(pacer.TrustsDisplay());
  // The clock paces from here: the next frame waits its turn.
  const int64_t before = clock.now;
  show(0);
  EXPECT_GE(clock.now - before, 16'000);
  EXPECT_FALSE(pacer.GaveUpOnDisplay()) << "a display that waits again may be trusted again";
}

// A display that paces itself a little quicker than the rate (a wait of
// whole milliseconds, 16 for 16.7) is trusted at first, given up on after
// a second of it, and from then on the clock paces for good.
TEST(RefreshPacerTest, ADisplayPacingALittleQuickerThanTheRateIsGivenUpForGood) {
  PacedDisplay display;
  const cRefreshPacer& pacer = display.pacer;
  auto show = [&](int64_t present) { display.Show(present); };
  show(16'000);
  ASSERT_TRUE(pacer.TrustsDisplay());
  for (int i = 0; i < 58; ++i) show(16'000);
  EXPECT_FALSE(pacer.GaveUpOnDisplay());
  show(16'000);
  EXPECT_TRUE(pacer.GaveUpOnDisplay());
  EXPECT_FALSE(pacer.TrustsDisplay());
  for (int i = 0; i < 60; ++i) show(16'000);
  EXPECT_TRUE(pacer.GaveUpOnDisplay());
  EXPECT_FALSE(pacer.TrustsDisplay());
}

// A frame that is not shown (the picture stood still) is paced by the
// clock even while the display is trusted: a frame after the last one the
// display paced, not at once.
TEST(RefreshPacerTest, AFrameNotShownAfterOnesTheDisplayPacedComesAFrameLater) {
  PacedDisplay display;
  display.Show(16'000);
  for (int i = 0; i < 30; ++i) display.Show(16'667);
  ASSERT_TRUE(display.pacer.TrustsDisplay());
  const int64_t lastStart = display.pacer.WaitTurn(60, true);
  EXPECT_EQ(lastStart, display.clock.now) << "the display paces it";
  display.clock.now += 2000;
  display.pacer.WaitTurn(60, false);
  EXPECT_NEAR(static_cast<double>(display.clock.now - lastStart), 16'667, 1);
}

TEST(RefreshPacerTest, RateZeroShowsAtOnceAndDrawingThatFellBehindDoesNotHurry) {
  FakeClock clock;
  cRefreshPacer pacer([&] { return clock.now; }, [&](int64_t until) { clock.now = std::max(clock.now, until); });
  const int64_t start = clock.now;
  EXPECT_EQ(pacer.WaitTurn(0, false), start);
  pacer.WaitTurn(60, false);
  clock.now += 100'000;  // a long frame
  pacer.WaitTurn(60, false);
  const int64_t late = clock.now;
  pacer.WaitTurn(60, false);
  EXPECT_NEAR(static_cast<double>(clock.now - late), 16'667, 1) << "the next frame keeps the rate from the late one";
}

}  // namespace
