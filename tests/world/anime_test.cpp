/*
 * Checks how cAnime plays a table of step sequences, by comparing the patterns it returns with
 * hand-counted lists. A step holds a pattern or control code, a duration in calls of Step, and a
 * flag that can hold the step against a change. Most tests build a table, hand it to Build, which
 * leaves sequence 0 ready to play, and then call Step repeatedly. Start and Change switch
 * sequences in between, their second argument forcing the switch. The last tests cover missing
 * sequences, static arrays and copies.
 */
#include "world/anime.h"

#include <vector>

#include "test_util.h"

namespace {

class AnimeTest : public testutil::LoggedTest {
 protected:
  // One sequence per list of steps.
  static StepTable Table(std::initializer_list<std::vector<AnimeStep>> sequences) {
    StepTable table;
    for (const std::vector<AnimeStep>& steps : sequences) table.emplace_back(steps.begin(), steps.end());
    return table;
  }

  // Advances the caller's anime itself, so a later call carries on where this one stopped.
  static std::vector<int32_t> Steps(cAnime& anime, int calls) {
    std::vector<int32_t> patterns;
    for (int i = 0; i < calls; ++i) patterns.push_back(anime.Step());
    return patterns;
  }

  // The parentheses matter: Repeat(0, 7) is seven zeros, while braces would make the two values 7
  // and 0.
  static std::vector<int32_t> Repeat(int32_t pattern, int times) { return std::vector<int32_t>(times, pattern); }

  static std::vector<int32_t> Join(std::initializer_list<std::vector<int32_t>> parts) {
    std::vector<int32_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }
};

// The 31 calls are 7 + 8 + 8 + 8: only the first pass is a call short, and after the loop pattern
// 0 gets its full 8.
TEST_F(AnimeTest, StepsShowEachPatternForItsDurationAndLoop) {
  const StepTable table = Table({{{0, 8, 0}, {1, 8, 0}, {kStepLoop, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  // Step 0 right after the start shows one call less.
  EXPECT_EQ(Steps(anime, 31), Join({Repeat(0, 7), Repeat(1, 8), Repeat(0, 8), Repeat(1, 8)}));
}

TEST_F(AnimeTest, HoldKeepsTheLastRealStepForEver) {
  const StepTable table = Table({{{3, 5, 0}, {kStepHold, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  EXPECT_EQ(Steps(anime, 40), Repeat(3, 40));
  EXPECT_EQ(anime.GetPattern(), 3);
}

TEST_F(AnimeTest, JumpStartsTheNamedSequenceInTheSameCall) {
  const StepTable table =
      Table({{{4, 2, 0}, {kStepJump, 2, 0}}, {{9, 1, 0}, {kStepEnd, 0, 0}}, {{7, 3, 0}, {8, 3, 0}, {kStepEnd, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  // Pattern 4 lasts one call instead of two, being the first step after the start. The second call
  // meets the jump and already returns 7, which keeps its full three calls.
  EXPECT_EQ(Steps(anime, 6), (std::vector<int32_t>{4, 7, 7, 7, 8, 8}));
  EXPECT_EQ(anime.CurrentSequence(), 2);
}

TEST_F(AnimeTest, OtherNegativeCodesAreReturned) {
  const StepTable table = Table({{{1, 1, 0}, {-7, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  // A duration of 1 leaves pattern 1 no call of its own right after the start, so the first call
  // reaches the code.
  EXPECT_EQ(anime.Step(), -7);
}

TEST_F(AnimeTest, EffectFramesOfOneTwoAndOneTenthsEndOnTheTwentyFourthCall) {
  const StepTable effects =
      Table({{{0, 0, 1}, {kStepLoop, 0, 1}},
             {{0, FramesOfTenths(1), 0}, {1, FramesOfTenths(2), 0}, {2, FramesOfTenths(1), 0}, {kStepEnd, 0, 0}}});
  cAnime anime;
  // Only sequence 1 of the effects is taken, and it is then played as number 0.
  anime.BuildSingle(effects, 1);
  anime.Start(0, 1);
  // One tenth is 6 calls and two tenths 12: 5 + 12 + 6 makes 23 calls of patterns, and the 24th
  // returns the end code.
  EXPECT_EQ(Steps(anime, 24), Join({Repeat(0, 5), Repeat(1, 12), Repeat(2, 6), {kStepEnd}}));
}

TEST_F(AnimeTest, HeldStepRefusesAStartWithoutForce) {
  const StepTable table = Table({{{1, 10, 0}, {2, 10, 1}, {kStepEnd, 0, 0}}, {{5, 1, 0}, {kStepEnd, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  EXPECT_EQ(anime.Start(1, 0), 1);  // step 0 of sequence 0 does not hold
  anime.Start(0, 1);
  // Nine calls show pattern 1 and the tenth moves to pattern 2, whose flag is set.
  Steps(anime, 10);
  ASSERT_EQ(anime.GetPattern(), 2);
  EXPECT_EQ(anime.Start(1, 0), 0);
  EXPECT_EQ(anime.Change(1, 0), 0);
  EXPECT_EQ(anime.CurrentSequence(), 0);
  EXPECT_EQ(anime.Step(), 2);  // still running where it was
  EXPECT_EQ(anime.Start(1, 1), 1);
  EXPECT_EQ(anime.GetPattern(), 5);
}

TEST_F(AnimeTest, ChangeKeepsTheSequenceThatIsPlaying) {
  const StepTable table = Table({{{1, 3, 0}, {2, 3, 0}, {kStepLoop, 0, 0}}, {{5, 1, 0}, {kStepEnd, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  // Returns 1, 1, 2, so the sequence is past its first step and a restart would show as pattern 1.
  Steps(anime, 3);
  EXPECT_EQ(anime.Change(0, 0), 1);
  EXPECT_EQ(anime.GetPattern(), 2);  // not restarted
  EXPECT_EQ(anime.Change(1, 0), 1);
  EXPECT_EQ(anime.GetPattern(), 5);
}

TEST_F(AnimeTest, SteppingStaysInsideItsSequenceWithoutClosing) {
  struct Case {
    const char* name;
    std::vector<AnimeStep> steps;
    std::vector<int32_t> expected;
  };
  const std::vector<Case> cases = {
      {"past the end code", {{1, 2, 0}, {kStepEnd, 0, 0}}, {1, kStepEnd, kStepEnd, kStepEnd}},
      {"a lone hold", {{kStepHold, 0, 0}}, {kStepHold, kStepHold, kStepHold, kStepHold}},
      {"a jump to a missing sequence", {{6, 2, 0}, {kStepJump, 5, 0}}, {6, 6, 6, 6}},
  };
  for (const Case& c : cases) {
    const StepTable table = Table({c.steps});
    cAnime anime;
    anime.Build(&table);
    EXPECT_EQ(Steps(anime, 4), c.expected) << c.name;
  }
  // Checked after the loop, so it covers all three cases together.
  EXPECT_EQ(ReportText(), "");
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(AnimeTest, StartingAMissingSequenceIsAGuardedIndex) {
  const StepTable table = Table({{{3, 1, 0}, {kStepEnd, 0, 0}}, {{4, 1, 0}, {kStepEnd, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  // With two sequences, 2 is the first number out of range. Start still returns 1 but falls back
  // to sequence 0, and unlike the bad jump above it reports and asks to close.
  EXPECT_EQ(anime.Start(2, 1), 1);
  EXPECT_EQ(anime.CurrentSequence(), 0);
  EXPECT_EQ(anime.GetPattern(), 3);
  EXPECT_EQ(ReportText(), "err V[2] ( 2 , 24 )\r\n");
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(AnimeTest, WithoutSequencesEverythingIsZero) {
  cAnime anime;
  EXPECT_EQ(anime.Step(), 0);
  EXPECT_EQ(anime.GetPattern(), 0);
  // With no table there is nothing to check the number against, so 3 is kept as the current
  // sequence.
  EXPECT_EQ(anime.Start(3, 0), 1);
  anime.Build(nullptr);  // changes nothing
  EXPECT_EQ(anime.CurrentSequence(), 3);
  EXPECT_EQ(anime.Step(), 0);
}

TEST_F(AnimeTest, BuildsFromStaticArraysUpToTheFirstControlCode) {
  // The entries after each control code must be dropped, and the flag 0x101 must come out as 1.
  // The null pointer ends the list of sequences.
  static const AnimeStep kWalk[] = {{0, 15, 0}, {1, 15, 0x101}, {kStepLoop, 0, 1}, {9, 9, 9}};
  static const AnimeStep kStill[] = {{kStepEnd, 0, 0}, {4, 4, 4}};
  static const AnimeStep* const kTable[] = {kWalk, kStill, nullptr};
  const StepTable table = BuildStepTable(kTable);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0], (AnimeSequence{{0, 15, 0}, {1, 15, 1}, {kStepLoop, 0, 1}}));
  EXPECT_EQ(table[1], (AnimeSequence{{kStepEnd, 0, 0}}));
  EXPECT_TRUE(BuildStepTable(nullptr).empty());
}

TEST_F(AnimeTest, CopiesShareTheTableAndKeepTheirPlace) {
  const StepTable table = Table({{{0, 2, 0}, {1, 2, 0}, {kStepLoop, 0, 0}}});
  cAnime anime;
  anime.Build(&table);
  anime.Step();
  // Copied after one step, so equal output shows that the place within the sequence was copied
  // too.
  cAnime copy = anime;
  EXPECT_EQ(copy, anime);
  EXPECT_EQ(Steps(copy, 4), Steps(anime, 4));
}

}  // namespace
