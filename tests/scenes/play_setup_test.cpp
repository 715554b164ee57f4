// Stage set-up, placement, summons and the per-frame services of the
// play scene, on stages drawn as rows of text: the music asked for, the
// time limit, a replay that cannot be read, copies and what leaves the
// map, summons into walls, block summons at the map's edges and toggles
// across retries.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/replay.h"
#include "data/shot_params.h"
#include "flow/command_table.h"
#include "flow/executor_test_util.h"
#include "support/double_to_int.h"
#include "draw/picture_table.h"
#include "scenes/scene_test_util.h"
#include "sound/sound_request_recorder.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/item.h"
#include "world/random.h"
#include "world/world_checksum.h"

namespace {

// The first map pixel of stage block column or row `block`.
constexpr int32_t Px(int32_t block) { return (block + kMapMarginBlocks) * kBlockPixels; }

// Tests change Stage first and then call SetStage, because that call is what builds CharaList,
// Player and BlockMap from it. A change to the placed lists after SetStage shows only at the next
// start.
class StageSetupTest : public testutil::SceneTest {
 protected:
  // This body runs before sounds_ and the SceneTest base are destroyed, so the scenes are cleared
  // while both still exist.
  ~StageSetupTest() override { SceneManager.Clear(); }

  void SetUp() override {
    // A failed ASSERT in SetUp makes the test framework skip the test body, so no test runs with
    // scene_ still null.
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    // PlayLive sets this global to 1; the other tests start with it at 0.
    SystemData.bReplay = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    AddHero();
    scene_ = &StartPlayScene(kPlayFrame);
    DrawStage({"........",
               "........",
               "H.......",
               "########"});
  }

  // A stage drawn row by row: '#' a solid block, 'S' a spring of strength
  // 4, 'H' the hero; every box of the stage is a whole block.
  static void DrawStage(const std::vector<std::string>& rows) {
    // DeterminismTest draws its own stage over the one from the base SetUp, so everything placed
    // by the earlier drawing has to go first.
    Stage.PlacedBlocks.clear();
    Stage.PlacedCharas.clear();
    Stage.PlacedItems.clear();
    Stage.Height = static_cast<int32_t>(rows.size());
    // The first row gives the width for all rows. The list must not be empty, and each row must be
    // as long as the first, since the loops below index every row up to this width.
    Stage.Width = static_cast<int32_t>(rows.front().size());
    Stage.PixelWidth = Stage.Width * kBlockPixels;
    Stage.PixelHeight = Stage.Height * kBlockPixels;
    // With every box one block wide and high, an object fills just the cell it is placed in, so
    // the tests can reason in cells.
    for (int32_t* size : {&Stage.HeroBlockW, &Stage.HeroBlockH, &Stage.HeroFlyBlockW, &Stage.HeroFlyBlockH,
                          &Stage.HeroCharaW, &Stage.HeroCharaH, &Stage.HeroFlyCharaW, &Stage.HeroFlyCharaH,
                          &Stage.HeroShotW, &Stage.HeroShotH, &Stage.HeroItemW, &Stage.HeroItemH,
                          &Stage.CharaBlockW, &Stage.CharaBlockH, &Stage.CharaFlyBlockW, &Stage.CharaFlyBlockH,
                          &Stage.CharaCharaW, &Stage.CharaCharaH, &Stage.CharaFlyCharaW, &Stage.CharaFlyCharaH,
                          &Stage.CharaShotW, &Stage.CharaShotH, &Stage.ItemW, &Stage.ItemH})
      *size = kBlockPixels;
    // HitLevel decides how many entries m_CollisionSteps gets. Drawing a stage puts it back to 1,
    // so a test that wants another level sets it after DrawStage.
    Stage.HitLevel = 1;
    for (int32_t by = 0; by < Stage.Height; ++by)
      for (int32_t bx = 0; bx < Stage.Width; ++bx) {
        const char c = rows[static_cast<size_t>(by)][static_cast<size_t>(bx)];
        if (c == 'H') {
          // The hero goes into the same list as the characters, but after SetStage it is Player[0]
          // and not in CharaList. That is why one added Walker gives a CharaList of size 1.
          cCharaDef hero;
          hero.controller = 0;
          hero.graphicNo = 1;
          hero.maxHP = 10;
          hero.posX = static_cast<int16_t>(bx);
          hero.posY = static_cast<int16_t>(by);
          Stage.PlacedCharas.push_back(hero);
        }
        // The hero's cell and the dots get no block, and so does a character the drawing does not
        // know.
        if (c != '#' && c != 'S') continue;
        cBlockDef block;
        block.posX = static_cast<int16_t>(bx);
        block.posY = static_cast<int16_t>(by);
        block.graphicNo = 1;
        if (c == 'S') {
          block.footEffect = 1;
          block.footValue = 4;
        }
        Stage.PlacedBlocks.push_back(block);
      }
  }

  // A computer character placed at stage block (bx, by).
  static cCharaDef Walker(int16_t bx, int16_t by) {
    // The position is in stage cells without the margin, unlike the map pixels Px gives. Tests add
    // copies or flows to the returned value before placing it.
    cCharaDef def;
    def.graphicNo = 2;
    def.maxHP = 5;
    def.group = 1;
    def.posX = bx;
    def.posY = by;
    return def;
  }

  cScenePlay& scene() { return *scene_; }

  // The filter lets only WM_CLOSE through, and PM_REMOVE takes the message off the queue. A second
  // call therefore gives false unless another close was posted, and the call never waits.
  static bool CloseRequested() {
    MSG msg;
    return PeekMessage(&msg, hWndMain, WM_CLOSE, WM_CLOSE, PM_REMOVE) != 0;
  }

  // The music numbers asked for since the last call.
  std::vector<int64_t> TakeMusic() {
    std::vector<int64_t> numbers;
    // The slot is dropped and the order of the requests kept. Taking them empties the recorder, so
    // a test can throw away earlier requests by calling this and ignoring the result.
    for (const auto& [slot, number] : sounds_.TakeMusic()) numbers.push_back(number);
    return numbers;
  }

  testutil::SoundRequestRecorder sounds_;

 private:
  // Set from the reference StartPlayScene returns; the fixture never deletes it.
  cScenePlay* scene_ = nullptr;
};

// ---- Set-up

struct MusicCase {
  // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  // Passed on as SetStage's second argument: 1 for a fresh start, 0 for a retry.
  int32_t freshStart;
  int32_t keep;
  int32_t playing;  // the music last asked for
  int32_t stageMusic;
  bool asked;
};

class StageMusicTest : public StageSetupTest, public ::testing::WithParamInterface<MusicCase> {};

// The same music plays on when the start is a retry or the stage keeps its music, as long as its
// number is not 0. With 3 playing and 3 wanted, a fresh start asks again without keep and stays
// quiet with it; with 2 playing, 3 is asked for in either case.
TEST_P(StageMusicTest, TheStageMusicIsAskedForUnlessTheSameMusicMayPlayOn) {
  const MusicCase& c = GetParam();
  Stage.BgmKeep = c.keep;
  Stage.StageBgm = c.stageMusic;
  Stage.BgmLoop = 1;
  SaveData.nBgm = c.playing;
  scene().SetStage(0, c.freshStart);
  // Asking for silence is a request too: for music 0 the expected list is {0}, not an empty one.
  EXPECT_EQ(TakeMusic(), c.asked ? std::vector<int64_t>{c.stageMusic} : std::vector<int64_t>{});
  // The loop flag is checked only along with a request; for music that plays on, the test makes no
  // statement about it.
  if (c.asked) {
    EXPECT_EQ(SaveData.nBgmLoop, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, StageMusicTest,
    ::testing::Values(MusicCase{"FreshRestartsTheSameMusic", 1, 0, 3, 3, true},
                      MusicCase{"FreshKeepsTheSameMusic", 1, 1, 3, 3, false},
                      MusicCase{"FreshKeepingChangesOtherMusic", 1, 1, 2, 3, true},
                      MusicCase{"FreshAsksForSilenceAgain", 1, 1, 0, 0, true},
                      MusicCase{"RetryKeepsTheSameMusic", 0, 0, 3, 3, false},
                      MusicCase{"RetryChangesOtherMusic", 0, 0, 2, 3, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(StageSetupTest, AStageWithoutATimeLimitShows999AndNeverCountsDown) {
  Stage.TimeLimitOn = 0;
  // Set although the limit is off, so that 999 proves the switch decides and not the number.
  Stage.TimeLimit = 30;
  scene().SetStage(0, 1);
  EXPECT_EQ(scene().m_nTime, 999);
  // Twice the 60 calls that use up a limit of 1 below, so a running clock would show here.
  for (int32_t frame = 0; frame < 120; ++frame) EXPECT_EQ(scene().CountTimeLimit(-1), 0);
  EXPECT_EQ(scene().m_nTime, 999);

  Stage.TimeLimitOn = 1;
  Stage.TimeLimit = 1;
  scene().SetStage(0, 1);
  EXPECT_EQ(scene().m_nTime, 1);
  // The return values are added up: a sum of 1 means the run-out is reported once within the 60
  // calls that take the time from 1 to 0.
  int32_t ranOut = 0;
  for (int32_t frame = 0; frame < 60; ++frame) ranOut += scene().CountTimeLimit(-1);
  EXPECT_EQ(ranOut, 1);
  EXPECT_EQ(scene().m_nTime, 0);
}

// Ten steps with three checks are spaced 10 / 3 = 3 apart, rounded down, which marks 0, 3 and 6.
// Step 9 would fit the spacing but stays unmarked, because it would be a fourth check.
TEST_F(StageSetupTest, TheCollisionStepsFollowTheHitLevelAndTheChecksPerFrame) {
  Stage.HitLevel = 10;
  Stage.CollisionChecksPerFrame = 3;
  scene().SetStage(0, 1);
  EXPECT_EQ(scene().m_CollisionSteps.size(), 10U);
  std::vector<int32_t> marked;
  for (size_t k = 0; k < scene().m_CollisionSteps.size(); ++k)
    if (scene().m_CollisionSteps[static_cast<int32_t>(k)] != 0) marked.push_back(static_cast<int32_t>(k));
  EXPECT_EQ(marked, (std::vector<int32_t>{0, 3, 6}));
}

TEST_F(StageSetupTest, AReplayThatCannotBeReadClosesTheProgramAndPlacesNothing) {
  // A character placed by a good start makes the empty list after the failed one mean something:
  // the old characters were removed and none were placed.
  Stage.PlacedCharas.push_back(Walker(3, 2));
  scene().SetStage(0, 1);
  ASSERT_EQ(CharaList.size(), 1U);
  ASSERT_FALSE(CloseRequested());

  // Drops what the good start asked for, so the last check sees only the failed one.
  TakeMusic();
  SceneManager.m_nPlayMode = kPlayReplay;
  Stage.FilePath = "no_such_replay.rep";
  // The first argument of 1 sends the replay start to the file named in FilePath. PlayBack passes
  // 0 in the same play mode and plays the recording already in memory.
  scene().SetStage(1, 1);
  EXPECT_TRUE(CloseRequested());
  EXPECT_TRUE(CharaList.empty());
  EXPECT_TRUE(TakeMusic().empty()) << "the failed start went no further";
}

// ---- Placement

TEST_F(StageSetupTest, EveryCopyOnTheMapIsACharacterWithItsOwnIdAndCopiesOffTheMapUseNone) {
  // A clone count of 2 means two more besides the original, each a step of 32 pixels further
  // right, so this entry alone uses ids 1, 2 and 3.
  cCharaDef copies = Walker(2, 2);
  copies.cloneCount = 2;
  copies.cloneStepX = 32;
  Stage.PlacedCharas.push_back(copies);
  cCharaDef leaving = Walker(6, 2);
  leaving.cloneCount = 2;
  leaving.cloneStepX = 30000;  // the copies lie far right of the map
  Stage.PlacedCharas.push_back(leaving);
  // Placed last to reveal gaps in the numbering: the leaving walker's original takes id 4, so this
  // one gets 5. Had the two lost copies used ids, it would get 7.
  Stage.PlacedCharas.push_back(Walker(4, 1));
  scene().SetStage(0, 1);

  std::vector<int32_t> ids;
  std::vector<double> lefts;
  for (const cChara& chara : CharaList) {
    ids.push_back(chara.m_nId);
    lefts.push_back(chara.m_Box.x1);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5})) << "the hero is 0; no copy off the map took an id";
  EXPECT_DOUBLE_EQ(lefts[1] - lefts[0], 32.0);
  EXPECT_DOUBLE_EQ(lefts[2] - lefts[1], 32.0);
  EXPECT_EQ(scene().m_GroupList[1].size(), 6U) << "the five and the hero";
}

// ---- Summons

TEST_F(StageSetupTest, ACharacterSummonedIntoAWallIsGoneAtOnceAndUsesNoId) {
  scene().SetStage(0, 1);
  cEdShot action;
  cCharaDef def = Walker(0, 0);
  int32_t id = 7;
  // Stage row 3 is the solid floor. The argument 2 is the group the summoned characters join, in
  // place of the 1 that Walker puts in the definition.
  scene().SummonChara(CharaList, Px(3), Px(3), 1, 2, action, def, id, nullptr);
  EXPECT_TRUE(CharaList.empty());
  EXPECT_EQ(id, 7);
  EXPECT_TRUE(scene().m_GroupList[2].empty());

  // From row 2 the copies go up to rows 1 and 0, all open cells. The three take ids 7, 8 and 9 and
  // leave the caller's counter at 10.
  def.cloneCount = 2;
  def.cloneStepY = -32;
  action.lifetimeOn = 1;
  action.lifetime = 5;
  scene().SummonChara(CharaList, Px(3), Px(2), 1, 2, action, def, id, &Player[0]);
  ASSERT_EQ(CharaList.size(), 3U);
  EXPECT_EQ(id, 10);
  for (const cChara& chara : CharaList) {
    EXPECT_EQ(chara.m_nGroup, 2);
    // Original and copies each get the whole lifetime; it is not shared out among them.
    EXPECT_EQ(chara.m_nLife, 5 * Stage.SubStepsPerFrame * 6);
    EXPECT_EQ(chara.m_pParent, &Player[0]);
  }
}

struct BlockSummonCase {
  const char* name;
  int32_t column;  // cell column and row, margin included
  int32_t row;
};

class BlockSummonEdgeTest : public StageSetupTest, public ::testing::WithParamInterface<BlockSummonCase> {};

TEST_P(BlockSummonEdgeTest, ABlockSummonedOutsideTheGridChangesNoCell) {
  scene().SetStage(0, 1);
  const int32_t stride = scene().m_ScrollX.m_nStride;
  // Negative columns are used as they are, the others count on from the row's end: 0 is the first
  // column past it. In a grid stored row by row, column -1 of row 12 is the last cell of row 11,
  // and the column past row 11 is the first cell of row 12. A check of the cell index alone would
  // let such a block land in the neighbouring row.
  const int32_t column = GetParam().column < 0 ? GetParam().column : stride + GetParam().column;
  std::vector<int16_t> before;
  for (int32_t k = 0; k < BlockMap.CellCount(); ++k) before.push_back(BlockMap.Def(k).graphicNo);
  cBlockDef block;
  // Differs from the 1 of drawn blocks and the 0 of empty cells, so a write to any cell would
  // show.
  block.graphicNo = 9;
  scene().SummonBlocks(column * kBlockPixels, GetParam().row * kBlockPixels, cEdShot{}, block);
  for (int32_t k = 0; k < BlockMap.CellCount(); ++k)
    EXPECT_EQ(BlockMap.Def(k).graphicNo, before[static_cast<size_t>(k)]) << "cell " << k;
}

INSTANTIATE_TEST_SUITE_P(Edges, BlockSummonEdgeTest,
                         ::testing::Values(BlockSummonCase{"LeftOfTheRow", -1, 12},
                                           BlockSummonCase{"RightOfTheRow", 0, 11},
                                           BlockSummonCase{"FarRightOfTheRow", 3, 11}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(StageSetupTest, AToggledCellChangesOnceWhileTheSceneLivesRetriesIncluded) {
  scene().SetStage(0, 1);
  cEdShot toggle;
  toggle.blockSummonMode = 2;
  cBlockDef block;
  block.graphicNo = 9;
  const int32_t cell = BlockMap.CellAt(Px(5), Px(1));
  scene().SummonBlocks(Px(5), Px(1), toggle, block);
  EXPECT_EQ(BlockMap.Def(cell).graphicNo, 9);
  scene().SummonBlocks(Px(5), Px(1), toggle, block);
  EXPECT_EQ(BlockMap.Def(cell).graphicNo, 9) << "toggled once already";

  scene().SetStage(0, 0);  // a retry builds the map again
  EXPECT_EQ(BlockMap.Def(cell).graphicNo, 0);
  // The retry emptied the cell but not the scene's memory of the toggle, so this summon changes
  // nothing.
  scene().SummonBlocks(Px(5), Px(1), toggle, block);
  EXPECT_EQ(BlockMap.Def(cell).graphicNo, 0);

  cEdShot summon;
  scene().SummonBlocks(Px(5), Px(1), summon, block);
  EXPECT_EQ(BlockMap.Def(cell).graphicNo, 9) << "a plain summon is no toggle";
}

TEST_F(StageSetupTest, ABlockSummonedOverTheHeroGivesItTheCrushGraceOrIsTakenBack) {
  scene().SetStage(0, 1);
  cHero& hero = Player[0];
  const double x = hero.m_Box.x1;
  const double y = hero.m_Box.y1;
  // Half a block in from the box's corner lies well inside the hero, away from the border between
  // cells.
  const int32_t cell = BlockMap.CellAt(DoubleToInt(x) + 16, DoubleToInt(y) + 16);
  cBlockDef block;
  block.graphicNo = 9;
  cEdShot undo;
  undo.undoOnShot = 1;
  scene().SummonBlocks(DoubleToInt(x), DoubleToInt(y), undo, block);
  EXPECT_EQ(BlockMap.Def(cell).graphicNo, 0) << "taken back: it would cover the hero";

  // Cleared so that the 2 below can only come from this summon.
  hero.m_nCrushGrace = 0;
  scene().SummonBlocks(DoubleToInt(x), DoubleToInt(y), cEdShot{}, block);
  EXPECT_EQ(BlockMap.Def(cell).graphicNo, 9);
  EXPECT_EQ(hero.m_nCrushGrace, 2);
}

// ---- Determinism

class DeterminismTest : public StageSetupTest {
 protected:
  static constexpr int32_t kFrames = 600;
  static constexpr int32_t kSeed = 12345;

  void SetUp() override {
    StageSetupTest::SetUp();
    DrawStage({"................................",
               "................................",
               "..H.......................#.....",
               "...........#####...............#",
               "################################"});
    // Has to follow DrawStage, which sets the level to 1.
    Stage.HitLevel = 4;
    Stage.Gravity = 0.5;
    // The walker at column 12 starts on the raised ledge; the others start one row above the floor
    // and have to fall first.
    for (int16_t bx : {int16_t{6}, int16_t{12}, int16_t{20}, int16_t{28}}) {
      cCharaDef walker = Walker(bx, 2);
      walker.flows = {WalkingAndTurning()};
      Stage.PlacedCharas.push_back(walker);
    }
    Stage.PlacedCharas.back().cloneCount = 2;
    Stage.PlacedCharas.back().cloneStepY = -32;
  }

  // Always walking along the ground, turning at walls and before ledges.
  static cFlow WalkingAndTurning() {
    cFlowCmd walk;
    walk.kind = kCmdTurnBackMove;
    walk.duration = 10;
    walk.move = std::make_shared<cEdMove>();
    walk.move->speed = 20;
    cFlow flow;
    flow.trigger = kTriggerAlways;
    flow.commands = {walk};
    return flow;
  }

  // A live play of the scripted input, recorded, from a fixed seed.
  uint64_t PlayLive() {
    SceneManager.m_nPlayMode = kPlayFree;
    SystemData.bReplay = 1;
    scene().SetStage(0, 1);
    // Done after SetStage and before the first frame, so that any seed the start left is replaced.
    // The recording, the scene and the generator must hold the same seed, or the replay would draw
    // other random numbers than the live play.
    Replay.Seed = scene().m_nRandSeed = kSeed;
    GameSrand(kSeed);
    const std::vector<double> placed = CharaPositions();
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      static constexpr int16_t kDirs[] = {kDirRight, kDirRight | kDirUp, 0, kDirLeft, kDirDown};
      // The direction changes every 37 frames and the buttons every 23, so the two drift against
      // each other. Frame 50 gives 50 / 37 = 1, right and up, and 50 / 23 = 2, buttons 2.
      Hold(kDirs[(frame / 37) % 5], static_cast<int16_t>((frame / 23) % 4));
      scene().PlayFrame();
    }
    charasMoved_ = CharaPositions() != placed;
    return WorldChecksum(scene());
  }

  // Only left edges are taken, so falling alone does not count as having moved.
  static std::vector<double> CharaPositions() {
    std::vector<double> positions;
    for (const cChara& chara : CharaList) positions.push_back(chara.m_Box.x1);
    return positions;
  }

  // Whether the last live play moved the characters at all, so that the
  // sameness it shows is not that of a world standing still.
  bool charasMoved_ = false;
  testutil::ExecutorTables executors_;

  uint64_t PlayBack() {
    SceneManager.m_nPlayMode = kPlayReplay;
    scene().SetStage(0, 1);
    for (int32_t frame = 0; frame < kFrames; ++frame) {
      Hold(kDirLeft, 7);  // what the keys say is not what plays
      scene().PlayFrame();
    }
    return WorldChecksum(scene());
  }
};

TEST_F(DeterminismTest, ScriptedPlayGivesTheSameWorldTwiceAndItsReplayPlaysBackToIt) {
  const uint64_t first = PlayLive();
  // Starts from whatever the first play left behind, so equal checksums also show that a fresh
  // start carries nothing over that affects the world.
  const uint64_t second = PlayLive();
  EXPECT_TRUE(charasMoved_);
  EXPECT_EQ(first, second);
  EXPECT_EQ(scene().m_nFrame, kFrames);
  EXPECT_EQ(Replay.Seed, kSeed);
  // Plays the recording of the second live play, which may be compared with the first because the
  // two were just found equal.
  EXPECT_EQ(PlayBack(), first);
  EXPECT_EQ(scene().m_nState, kPlayFrame) << "the replay lasted the whole run";
}

}  // namespace
