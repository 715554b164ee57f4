/*
 * Checks how a target is picked from a list: the nearest to a point, the first to pass a filter,
 * the newest in a relation, and the nearest one for a shot. Tests fill list_ through At, then
 * change characters through the returned references and search again. The order of the At calls
 * matters, because it decides between candidates that are otherwise equal.
 */
#include "world/target_search.h"

#include "play_test_util.h"
#include "world/random.h"

namespace {

class TargetSearchTest : public testutil::PlayTest {
 protected:
  // An active character whose 32 x 32 picture lies at x, y on screen.
  cChara& At(int32_t x, int32_t y, bool onScreen = true) {
    // The tests hold on to these references while adding more characters, so a later AddChara must
    // not move earlier ones.
    cChara& chara = AddChara();
    chara.m_nId = nextId_++;
    chara.m_bActive = 1;
    chara.m_bOnScreen = onScreen ? 1 : 0;
    // The corners are inclusive, so x to x + 31 spans 32 pixels and the centre counts as x + 16.
    chara.m_rcScreen = {x, y, x + 31, y + 31};
    list_.push_back(&chara);
    return chara;
  }

  cCheckedList<cGameObj*> list_;
  cCharaFilter any_;

 private:
  int32_t nextId_ = 1;
};

TEST_F(TargetSearchTest, NearestByCentreDistanceKeepsTheEarlierOnATie) {
  // Distances from (16, 16) to the picture centres.
  At(200, 0);                     // 200 + 0
  cChara& tieFirst = At(50, 50);  // 50 + 50
  At(-100, 0);                    // 100 + 0

  // The sums tie at 100, and the character added first wins. A straight-line distance would give
  // about 71 against 100 and leave no tie to test.
  EXPECT_EQ(FindNearestChara(16, 16, list_, kSearchAll, any_), &tieFirst);
  At(0, 0).m_bActive = 0;  // nearest, but inactive
  EXPECT_EQ(FindNearestChara(16, 16, list_, kSearchAll, any_), &tieFirst);
  cChara& exact = At(0, 0);
  exact.m_bDefeated = 1;  // never chosen
  EXPECT_EQ(FindNearestChara(16, 16, list_, kSearchAll, any_), &tieFirst);
}

TEST_F(TargetSearchTest, ModesChooseOnScreenCharactersFirstOrOnly) {
  cChara& offNear = At(0, 0, false);
  cChara& onFar = At(500, 400);
  // The on-screen character wins although the off-screen one is far nearer; distance only decides
  // within the preferred group.
  EXPECT_EQ(FindNearestChara(0, 0, list_, kSearchOnScreenFirst, any_), &onFar);
  EXPECT_EQ(FindNearestChara(0, 0, list_, kSearchAll, any_), &offNear);
  EXPECT_EQ(FindNearestChara(0, 0, list_, kSearchOnScreen, any_), &onFar);
  // Mode 3 finds nothing even though both characters pass the filter.
  EXPECT_EQ(FindNearestChara(0, 0, list_, 3, any_), nullptr);

  onFar.m_bDefeated = 1;
  EXPECT_EQ(FindNearestChara(0, 0, list_, kSearchOnScreenFirst, any_), &offNear) << "when no on-screen one passes";
  EXPECT_EQ(FindNearestChara(0, 0, list_, kSearchOnScreen, any_), nullptr);
}

TEST_F(TargetSearchTest, FiltersSkipWhatTheyName) {
  cChara& runner = At(0, 0);
  runner.m_Def.charaId = 3;
  runner.m_Vars[2] = 10;
  cChara& other = At(0, 0);
  other.m_Def.charaId = 4;
  other.m_Vars[2] = 20;
  struct Case {
    const char* name;
    // Changes the filter, the runner or both so that the runner no longer passes while the other
    // character still does.
    void (*skipRunner)(cCharaFilter&, cChara&);
  };
  const Case cases[] = {
      {"character id",
       [](cCharaFilter& f, cChara&) {
         f.byCharaId = true;
         f.charaId = 4;
       }},
      {"own id",
       [](cCharaFilter& f, cChara& r) {
         f.excludeId = true;
         f.excludedId = r.m_nId;
       }},
      {"invincible 1", [](cCharaFilter& f, cChara& r) {
         f.skipInvincible1 = true;
         r.m_Def.invincible = 1;
       }},
      {"invincible 2", [](cCharaFilter& f, cChara& r) {
         f.skipInvincible2 = true;
         r.m_Def.invincible = 2;
       }},
      {"block character", [](cCharaFilter& f, cChara& r) {
         f.skipBlockChara = true;
         r.m_Def.blockChara = 1;
       }},
      {"variable",
       [](cCharaFilter& f, cChara&) {
         f.byVar = true;
         f.varIndex = 2;
         // The runner's 10 fails and the other's 20 passes.
         f.varValue = 15;
         f.varOp = 2;  // >= 15
       }},
  };
  for (const Case& c : cases) {
    runner.m_Def.invincible = runner.m_Def.blockChara = 0;
    cCharaFilter filter;
    // The runner comes first in the list and passes the plain filter, so the later result is owed
    // to the case alone.
    EXPECT_EQ(FindCharaInList(list_, filter), &runner);
    c.skipRunner(filter, runner);
    EXPECT_EQ(FindCharaInList(list_, filter), &other) << c.name;
  }
  cCharaFilter impossible;
  impossible.byVar = true;
  impossible.varOp = 8;
  EXPECT_EQ(FindCharaInList(list_, impossible), nullptr) << "an unknown comparison passes none";
}

TEST_F(TargetSearchTest, RelationsAreSearchedNewestFirst) {
  cChara& parent = At(0, 0);
  cChara& older = At(0, 0);
  cChara& newer = At(0, 0);
  cChara& targeter = At(0, 0);
  parent.m_Relations = {{&older, 4}, {&newer, 4}, {&targeter, 0}};
  // The search runs from the back of the relations. The targeter is last but has kind 0, so it is
  // passed over and the newer of the two with kind 4 is found.
  EXPECT_EQ(FindCharaInRelations(parent, 4, any_), &newer);
  newer.m_bDefeated = 1;
  EXPECT_EQ(FindCharaInRelations(parent, 4, any_), &older);
  EXPECT_EQ(FindCharaInRelations(parent, 1, any_), nullptr);
}

TEST_F(TargetSearchTest, HomingAimsFromThePictureCentreAtWhatShotsCanHit) {
  cChara& shotPassesIt = At(10, 0);
  shotPassesIt.m_Def.invincible = 2;
  cChara& offScreen = At(40, 0, false);
  cChara& onScreen = At(300, 0);
  cChara shooter;
  shooter.m_rcScreen = {0, 0, 31, 31};
  shooter.m_nPicWidth = shooter.m_nPicHeight = 32;
  // The nearest is skipped because of its invincible value, and the off-screen one yields to one
  // on screen.
  EXPECT_EQ(shooter.FindTargetFromCentre(list_), &onScreen);
  onScreen.m_bOnScreen = 0;
  EXPECT_EQ(shooter.FindTargetFromCentre(list_), &offScreen);
  // Until now an off-screen target was accepted as a fallback; with this flag set it is no longer
  // a candidate.
  Stage.OnScreenCollisionOnly = 1;
  EXPECT_EQ(shooter.FindTargetFromCentre(list_), nullptr);
}

}  // namespace

namespace {

// Characters crowded onto a small grid so that ties are common, some off
// screen, inactive, defeated or passed by shots: the index finds what the
// search of the list finds, from every point, in both collision modes.
TEST_F(TargetSearchTest, TheNearestIndexOfShotsFindsWhatTheSearchFinds) {
  // A fixed seed repeats the same crowd on each run, so a failure can be reproduced.
  GameSrand(3);
  for (int32_t i = 0; i < 60; ++i) {
    cChara& chara = At(RandRange(0, 12) * 8, RandRange(0, 12) * 8, RandRange(0, 3) != 0);
    chara.m_bActive = RandRange(0, 9) != 0 ? 1 : 0;
    chara.m_bDefeated = RandRange(0, 9) == 0 ? 1 : 0;
    chara.m_Def.invincible = static_cast<int8_t>(RandRange(0, 9) == 0 ? 2 : 0);
  }
  // A null entry must be passed over by both the index and the list search.
  list_.push_back(nullptr);
  for (const int32_t onScreenOnly : {0, 1}) {
    Stage.OnScreenCollisionOnly = onScreenOnly;
    cNearestCharaIndex index;
    // The index is new for each mode and built after the flag is set, so nothing carries over from
    // the other mode.
    index.Build(list_);
    // The points start and end outside the grid of centres, and steps of 3 against a grid of 8
    // vary the offsets to it.
    for (int32_t y = -20; y <= 130; y += 3)
      for (int32_t x = -20; x <= 130; x += 3)
        ASSERT_EQ(index.Find(x, y), FindNearestCharaFrom(x, y, list_)) << x << ", " << y << " " << onScreenOnly;
  }
}

}  // namespace
