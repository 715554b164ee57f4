/*
 * Pins the game's random numbers: the sequence that follows a seed, the separate state of each
 * thread, and the way RandRange maps a draw onto a range. Results are compared with exact values,
 * so a test seeds the generator before it draws.
 */
#include "world/random.h"

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<int32_t> Draws(int count) {
  std::vector<int32_t> values;
  for (int i = 0; i < count; ++i) values.push_back(GameRand());
  return values;
}

TEST(GameRandomTest, SeedOneGivesTheKnownSequence) {
  GameSrand(1);
  EXPECT_EQ(Draws(5), (std::vector<int32_t>{41, 18467, 6334, 26500, 19169}));
  GameSrand(1);
  EXPECT_EQ(GameRand(), 41);
}

TEST(GameRandomTest, EachThreadKeepsItsOwnState) {
  GameSrand(12345);
  // Moves this thread's state on, so that a shared state would show in the other thread's draws.
  GameRand();
  std::vector<int32_t> other;
  std::thread([&] { other = Draws(2); }).join();
  EXPECT_EQ(other, (std::vector<int32_t>{41, 18467}));  // a new thread starts at 1
  GameSrand(12345);
  const int32_t first = GameRand();
  GameSrand(12345);
  std::thread([] { GameSrand(99); }).join();
  EXPECT_EQ(GameRand(), first);
}

TEST(GameRandomTest, RandRangeCoversItsBoundsInEitherOrder) {
  struct Case {
    int32_t a, b, low, high;
  };
  for (const Case& c : {Case{5, 1, 1, 5}, Case{1, 5, 1, 5}, Case{-3, 3, -3, 3}, Case{7, 7, 7, 7}}) {
    GameSrand(7);
    std::set<int32_t> seen;
    for (int i = 0; i < 500; ++i) seen.insert(RandRange(c.a, c.b));
    EXPECT_EQ(*seen.begin(), c.low) << c.a << ".." << c.b;
    EXPECT_EQ(*seen.rbegin(), c.high) << c.a << ".." << c.b;
    // As many distinct values as the range is wide means no gaps: 5 and 1 must give all of 1 to 5.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << c.a << ".." << c.b;
  }
}

TEST(GameRandomTest, RandRangeTakesTheDrawModuloTheWidth) {
  GameSrand(1);
  EXPECT_EQ(RandRange(0, 9), 41 % 10);
  // The second draw, 18467, leaves 67, so the result is 167.
  EXPECT_EQ(RandRange(100, 199), 100 + 18467 % 100);
  // The whole int32 range is 2^32 wide: the draw is added as it is.
  EXPECT_EQ(RandRange(INT32_MAX, INT32_MIN), INT32_MIN + 6334);
}

}  // namespace
