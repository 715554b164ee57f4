/*
 * Checks how an object's running flows start the animations their cues ask for, and how each
 * started animation then plays. The fixture fills the shared step table and gives the object two
 * runs standing at step 4; the tests hand them cues, call StartCommandAnimes and read the
 * resulting m_SubAnimes. A stretched hold lives in the started animation and leaves the shared
 * table as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/database.h"
#include "world/game_obj.h"
#include "world_test_util.h"

namespace {

// The patterns a player shows over `frames` frames.
std::vector<int32_t> Play(cAnime& anime, int frames) {
  // The first call already uses up a frame, so a fresh animation shows pattern 1 twice, and for
  // its full 3 frames only after looping.
  std::vector<int32_t> shown;
  for (int i = 0; i < frames; ++i) shown.push_back(anime.Step());
  return shown;
}

class CommandAnimesTest : public testutil::WorldTest {
 protected:
  CommandAnimesTest() {
    // Animation 1: pattern 1 for 3 frames, then from its hold start pattern
    // 2 for 2 frames and pattern 3 for 2 frames, looping.
    AnimeStepTable.clear();
    // Fills index 0 so that the animation under test gets index 1, the number the cues name.
    AnimeStepTable.push_back({{0, 0, 1}, {kStepLoop, 0, 1}});
    AnimeStepTable.push_back({{1, 3, 0}, {2, 2, 1}, {3, 2, 1}, {kStepLoop, 0, 1}});
    object_.m_FlowRuns.resize(2);
    for (cFlowRun& run : object_.m_FlowRuns) {
      run.m_bRunning = 1;
      run.m_nSteps = 4;
    }
    object_.m_FlowRuns[0].m_nKey = 11;
    object_.m_FlowRuns[1].m_nKey = 12;
  }

  static cLeadIn Cue(int32_t start, int16_t skip = 0, int16_t hold = 1, int32_t stretch = 0) {
    cLeadIn cue;
    cue.start = cue.start2 = start;
    cue.anime = 1;
    cue.skip = skip;
    cue.play = 30;
    cue.hold = hold;
    cue.stretch = stretch;
    return cue;
  }

  cGameObj object_;
};

TEST_F(CommandAnimesTest, DueCuesOfRunningFlowsStartTaggedWithTheirRun) {
  // With the run at step 4 the cue for 3 is not due, so two of the three start.
  object_.m_FlowRuns[0].m_LeadIns = {Cue(4), Cue(3), Cue(4, 0, 6)};
  object_.m_FlowRuns[1].m_LeadIns = {Cue(4)};
  object_.m_FlowRuns[1].m_bPaused = 1;
  object_.StartCommandAnimes();
  ASSERT_EQ(object_.m_SubAnimes.size(), 2u);
  for (const cSubAnime& sub : object_.m_SubAnimes) {
    EXPECT_EQ(sub.priority, 1);
    EXPECT_EQ(sub.remain, 30);
    EXPECT_EQ(sub.key, 11);
    EXPECT_EQ(sub.stopped, 0);
  }
  EXPECT_EQ(object_.m_SubAnimes.back().count, 6);
  object_.m_SubAnimes.clear();
  object_.m_FlowRuns[1].m_bPaused = 0;
  object_.m_FlowRuns[0].m_bRunning = 0;
  object_.StartCommandAnimes();
  ASSERT_EQ(object_.m_SubAnimes.size(), 1u);
  EXPECT_EQ(object_.m_SubAnimes.front().key, 12) << "only the running, unpaused flow";
}

TEST_F(CommandAnimesTest, AStartOffsetCountsAsTimeSpentOnTheFirstStep) {
  // Without an offset pattern 1 would show for 2 frames; the offset of 1 takes one of them away.
  object_.m_FlowRuns[0].m_LeadIns = {Cue(4, 1)};
  object_.StartCommandAnimes();
  EXPECT_EQ(Play(object_.m_SubAnimes.front().anime, 4), (std::vector<int32_t>{1, 2, 2, 3}));
}

TEST_F(CommandAnimesTest, AStretchedCueLengthensTheStepWhereHoldingStarts) {
  // Stretching adds the hold count less one: 4 gives 3 more frames, 1 gives none; without the flag
  // the count changes no duration.
  object_.m_FlowRuns[0].m_LeadIns = {Cue(4, 0, 4, 1), Cue(4, 0, 4, 0), Cue(4, 0, 1, 1)};
  object_.StartCommandAnimes();
  ASSERT_EQ(object_.m_SubAnimes.size(), 3u);
  auto sub = object_.m_SubAnimes.begin();
  // Step 1 (where holding starts) lasts 2 + 3 frames.
  EXPECT_EQ(Play((sub++)->anime, 12), (std::vector<int32_t>{1, 1, 2, 2, 2, 2, 2, 3, 3, 1, 1, 1}));
  const std::vector<int32_t> plain = {1, 1, 2, 2, 3, 3, 1, 1, 1, 2, 2, 3};
  EXPECT_EQ(Play((sub++)->anime, 12), plain) << "not stretched";
  EXPECT_EQ(Play(sub->anime, 12), plain) << "a count of 1 adds nothing";
  EXPECT_EQ(AnimeStepTable[1][1].duration, 2) << "the shared table stays";
  sub->anime.BuildSingle(AnimeStepTable, 1);
  object_.m_SubAnimes.front().anime.BuildSingle(AnimeStepTable, 1);
  EXPECT_EQ(Play(object_.m_SubAnimes.front().anime, 12), plain) << "building again drops the stretch";
}

}  // namespace
