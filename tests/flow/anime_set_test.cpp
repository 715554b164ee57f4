#include <gtest/gtest.h>

#include "data/database.h"
#include "world/game_obj.h"
#include "world/hero.h"
#include "world/world_test_util.h"

namespace {

class AnimeSetTest : public testutil::WorldTest {
 protected:
  AnimeSetTest() {
    // Set 1: a walk of two frames, 1 and 2 tenths, beside the standing slot.
    cAnimeSetDef set;
    set.slots[1].frames.resize(2);
    set.slots[1].frames[0].picture = 5;
    set.slots[1].frames[1] = {};
    set.slots[1].frames[1].picture = 6;
    set.slots[1].frames[1].time = 2;
    Database.AnimeSetList = {cAnimeSetDef(), set};
    BuildAnimeSetStepTables(AnimeSetStepTables);
  }
};

TEST_F(AnimeSetTest, EachAnimationOfASetLoopsOverItsFramesInSixthsOfATenth) {
  ASSERT_EQ(AnimeSetStepTables.size(), 2u);
  ASSERT_EQ(AnimeSetStepTables[1].size(), Database.AnimeSetList[1].slots.size());
  EXPECT_EQ(AnimeSetStepTables[1][1], (AnimeSequence{{5, 6, 1}, {6, 12, 1}, {kStepLoop, 0, 1}}));
}

TEST_F(AnimeSetTest, TheSetPlayingKeepsPlayingUnlessForced) {
  cGameObj object;
  object.SetAnimeSet(1, 1);
  object.m_Anime.Start(1, 1);
  object.m_Anime.Step();
  const cAnime playing = object.m_Anime;
  object.SetAnimeSet(1, 0);
  EXPECT_EQ(object.m_Anime, playing);

  object.SetAnimeSet(1, 1);
  cAnime fresh;
  fresh.Build(&AnimeSetStepTables[1]);
  EXPECT_EQ(object.m_Anime, fresh);
  object.SetAnimeSet(0, 0);
  EXPECT_EQ(object.m_nAnimeSet, 0);
  EXPECT_EQ(object.m_Anime.GetPattern(), Database.AnimeSetList[0].slots[0].frames[0].picture);
  EXPECT_EQ(CloseRequestCount(), 0);

  object.SetAnimeSet(7, 0);
  EXPECT_EQ(object.m_nAnimeSet, 7);
  EXPECT_EQ(CloseRequestCount(), 1) << "a set the database lacks";
}

TEST_F(AnimeSetTest, ParentLinksAreNotedOnceOnBothSides) {
  Player.resize(1);
  cGameObj parent, child;
  child.m_Targets.assign(4, nullptr);
  for (int i = 0; i < 2; ++i) child.SetParent(&parent);
  EXPECT_EQ(child.m_Targets[0], &Player[0]);
  EXPECT_EQ(child.m_pParent, &parent);
  ASSERT_EQ(Player[0].m_Relations.size(), 1u);
  EXPECT_TRUE(PairEquals(Player[0].m_Relations[0], {&child, 0}));
  ASSERT_EQ(parent.m_Relations.size(), 1u);
  EXPECT_TRUE(PairEquals(parent.m_Relations[0], {&child, 4}));

  cGameObj orphan;
  orphan.m_Targets.assign(4, nullptr);
  orphan.SetParent(nullptr);
  EXPECT_EQ(orphan.m_pParent, nullptr);
  EXPECT_EQ(Player[0].m_Relations.size(), 2u);
}

}  // namespace
