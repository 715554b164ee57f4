// The world map: which entry a point offers, walking (the move order,
// turning at the edge, blocked cells), the stage prompt and its step back,
// starting a stage, the automatic start, the way back after giving up and
// the autosave after a stage.

#include "scenes/scene_world_map.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <vector>

#include "data/record_images.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/stage_images.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "draw/picture_table.h"
#include "platform/message_box.h"
#include "scenes/scene_test_util.h"
#include "sound/sound_requests.h"
#include "support/process_state.h"

namespace {

using testutil::Picture8;
using testutil::RequestedSounds;

constexpr int32_t kOpen = 0;     // chip 0: road
constexpr int32_t kBlocked = 1;  // chip 1: sea

cWorldMapStage StageEntry(int32_t clearFlag, const char* file) {
  cWorldMapStage entry;
  entry.EntryKind = cWorldMapStage::kStage;
  entry.ClearFlag = clearFlag;
  entry.StageFile = file;
  entry.EntryName = "ステージ";
  return entry;
}

cWorldMapPoint Point(int32_t x, int32_t y, std::vector<cWorldMapStage> entries) {
  cWorldMapPoint point;
  point.PointX = x;
  point.PointY = y;
  point.Stages.assign(entries.begin(), entries.end());
  return point;
}

// A 12 x 10 map of road with a sea cell at (5, 2) on DirectDraw, its
// pictures in the project folder, a stage file "data\stg4\one" that loads,
// and a story progress on cell (3, 2) facing down.
class WorldMapSceneTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    std::filesystem::create_directories("bmp");
    std::filesystem::create_directories("user_data/story");
    std::filesystem::create_directories("data/stg4");
    using testutil::WriteBmp;
    WriteBmp("bmp/WorldMapChip.bmp", Picture8(160, 64, std::vector<uint32_t>(160 * 64, testutil::kGreen)));
    WriteBmp("bmp/WorldEvent.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kRed)));
    WriteBmp("bmp/Accessory.bmp", Picture8(96, 128, std::vector<uint32_t>(96 * 128, testutil::kYellow)));
    WriteBmp("bmp/Window.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kWhite)));
    WriteStageFile("data/stg4/one.stg4_000");
    ResetCloseRequestCount();
    for (uint32_t* count : {&LoadContext.animeCount, &LoadContext.animeSetCount, &LoadContext.charaBmpCount,
                            &LoadContext.effectCount, &LoadContext.charaEffectCount, &LoadContext.scrEffectCount,
                            &LoadContext.pictureCount, &LoadContext.soundCount, &LoadContext.bgmCount})
      *count = 100;

    WorldMap = cWorldMap{};
    WorldMap.SetSize(12, 10);
    WorldMap.Chips.resize(2);
    WorldMap.Chips[kOpen].Blocked = 0;
    WorldMap.Chips[kBlocked].Blocked = 1;
    for (int32_t& cell : WorldMap.Cells) cell = kOpen;
    SetChip(5, 2, kBlocked);
    WorldMap.Points.clear();
    WorldMap.StartX = 3;
    WorldMap.StartY = 2;

    SaveData.Reset();
    SaveData.MapX = 3;
    SaveData.MapY = 2;
    SaveData.nLives = 2;
    SceneManager.m_nPlayMode = kPlayStory;
    SceneManager.m_nPreviousKind = kSceneTitle;
    SaveSlotList.assign(kSaveSlotCount, cSaveSlot{});
  }
  void TearDown() override { map_.reset(); }

  static void WriteStageFile(const char* path) {
    testutil::StageImage stage = testutil::NewStageImage();
    stage.placedCharas = {testutil::HeroImage()};
    testutil::WriteFileBytes(path, stage.File());
  }

  static void SetChip(int32_t x, int32_t y, int32_t chip) { WorldMap.Cells[x + (y << WorldMap.PitchShift)] = chip; }

  // A new world map, run until its fade-in has ended.
  cSceneWorldMap& OpenMap() {
    map_ = std::make_unique<cSceneWorldMap>();
    Hold(0, 0);
    for (int frame = 0; frame < 40 && map_->m_nState <= kWorldMapFadeIn; ++frame) map_->Run();
    return *map_;
  }

  // One frame with these words held (a button shows on its first frame),
  // then one without.
  void Frame(int16_t dir, int16_t buttons) {
    Hold(dir, buttons);
    map_->Run();
    Hold(0, 0);
    map_->Run();
  }

  static MapCell Hero() { return {MenuCursor.Current().column, MenuCursor.Current().row}; }

  std::unique_ptr<cSceneWorldMap> map_;
};

TEST_F(WorldMapSceneTest, AnEntryIsOfferedWhenItsConditionHolds) {
  struct Case {
    int32_t op;
    int32_t v;
    int32_t e;
    bool offered;
  };
  const Case cases[] = {
      {0, 5, 5, true},   {0, 5, 4, false},  {1, 5, 4, true},  {1, 5, 5, false}, {2, 5, 5, true},  {2, 4, 5, false},
      {3, 5, 5, true},   {3, 6, 5, false},  {4, 6, 5, true},  {4, 5, 5, false}, {5, 4, 5, true},  {5, 5, 5, false},
      {6, 7, 0, true},   {6, -9, 3, true},  {6, 10, 3, false}, {7, 7, 0, false}, {7, -10, 3, true}, {7, 9, 3, false},
      {8, 5, 5, false},  {-1, 5, 5, false}, {6, INT32_MIN, 2, true},
  };
  for (const Case& c : cases) {
    cWorldMapStage entry = StageEntry(1, "x");
    entry.CondVar = 10;
    entry.CondOp = c.op;
    entry.CondValue = c.e;
    SaveData.CommonVars[10] = c.v;
    const cWorldMapPoint point = Point(0, 0, {entry});
    EXPECT_EQ(SelectStageEntry(&point) != nullptr, c.offered) << c.op << " " << c.v << " " << c.e;
  }
  EXPECT_EQ(SelectStageEntry(nullptr), nullptr);

  // The first entry that holds: a clear flag, a total result, a variable
  // outside the list (never holds).
  cWorldMapStage needsFlag = StageEntry(2, "a");
  needsFlag.NeedFlag = 7;
  cWorldMapStage needsTotal = StageEntry(3, "b");
  needsTotal.NeedTotal = 100;
  cWorldMapStage badVariable = StageEntry(4, "c");
  badVariable.CondVar = 5000;
  const cWorldMapStage always = StageEntry(5, "d");
  const cWorldMapPoint point = Point(0, 0, {needsFlag, needsTotal, badVariable, always});
  EXPECT_EQ(SelectStageEntry(&point)->ClearFlag, 5);
  SaveData.nTotalBest = 100;
  EXPECT_EQ(SelectStageEntry(&point)->ClearFlag, 3);
  SaveData.ClearFlags[7] = 1;
  EXPECT_EQ(SelectStageEntry(&point)->ClearFlag, 2);

  cWorldMapStage entry = StageEntry(9, "e");
  EXPECT_FALSE(IsEntryPassable(&entry));
  SaveData.ClearFlags[9] = 1;
  EXPECT_TRUE(IsEntryCleared(&entry));
  EXPECT_TRUE(IsEntryPassable(&entry));
  entry.ClearFlag = 2000;  // beyond the flags: never cleared
  EXPECT_FALSE(IsEntryCleared(&entry));
  entry.AlwaysOpen = 1;
  EXPECT_TRUE(IsEntryPassable(&entry));
  EXPECT_FALSE(IsEntryPassable(nullptr));
}

// One step a frame, left before right before up before down; the edge
// turns the hero in place; sea and a wall point put it back, facing the
// way it tried.
TEST_F(WorldMapSceneTest, TheHeroWalksOneCellAndTurnsAtTheEdgeAndBeforeBlockedCells) {
  cWorldMapStage wall;
  wall.EntryKind = cWorldMapStage::kWall;
  WorldMap.Points.push_back(Point(3, 3, {wall}));
  cSceneWorldMap& map = OpenMap();
  ASSERT_EQ(map.m_nState, kWorldMapWalk);
  EXPECT_EQ(map.m_Origin.x, 3 - 9);
  EXPECT_EQ(map.m_Origin.y, 2 - 7);
  EXPECT_EQ(MenuCursor.Current().x, 288);
  EXPECT_EQ(MenuCursor.Current().y, 224);

  struct Step {
    int16_t dir;
    MapCell to;
    int32_t facing;
  };
  const Step steps[] = {
      {kDirLeft | kDirRight | kDirDown, {2, 2}, kWalkLeft},
      {kDirRight | kDirUp, {3, 2}, kWalkRight},
      {kDirRight, {4, 2}, kWalkRight},
      {kDirRight, {4, 2}, kWalkRight},  // sea at (5, 2)
      {kDirLeft, {3, 2}, kWalkLeft},
      {kDirDown, {3, 2}, kWalkDown},  // the wall point at (3, 3)
      {kDirUp, {3, 1}, kWalkUp},
      {kDirUp, {3, 0}, kWalkUp},
      {kDirUp, {3, 0}, kWalkUp},  // the top edge
  };
  for (const Step& step : steps) {
    const int32_t storedFacing = SaveData.nWalkDir;
    const MapCell from = Hero();
    Frame(step.dir, 0);
    EXPECT_EQ(Hero().x, step.to.x) << step.dir;
    EXPECT_EQ(Hero().y, step.to.y) << step.dir;
    EXPECT_EQ(map.m_nFacing, step.facing) << step.dir;
    const bool moved = Hero().x != from.x || Hero().y != from.y;
    EXPECT_EQ(SaveData.nWalkDir, moved ? step.facing : storedFacing) << "only a step stores the facing";
    EXPECT_EQ(SaveData.PrevMapX, from.x);
    EXPECT_EQ(SaveData.PrevMapY, from.y);
    EXPECT_EQ(map.m_Origin.x, Hero().x - 9);
    EXPECT_EQ(map.m_Origin.y, Hero().y - 7);
  }
  // The right edge.
  SaveData.MapX = 11;
  SaveData.MapY = 5;
  cSceneWorldMap& atEdge = OpenMap();
  Frame(kDirRight, 0);
  EXPECT_EQ(Hero().x, 11);
  EXPECT_EQ(atEdge.m_nFacing, kWalkRight);
}

// Deciding on a cleared stage that cannot be replayed does nothing; on a
// replayable one it asks. Walking onto a stage that must be played asks at
// once, on its second row; declining steps the hero back.
TEST_F(WorldMapSceneTest, ThePromptOpensWhereTheStageMayBePlayedAndDecliningStepsBack) {
  cWorldMapStage once = StageEntry(1, "data\\stg4\\one.stg4");
  cWorldMapStage again = StageEntry(2, "data\\stg4\\one.stg4");
  again.Replayable = 1;
  WorldMap.Points.push_back(Point(2, 2, {once}));
  WorldMap.Points.push_back(Point(4, 2, {again}));
  WorldMap.Points.push_back(Point(3, 4, {StageEntry(3, "data\\stg4\\one.stg4")}));
  SaveData.ClearFlags[1] = 1;
  SaveData.ClearFlags[2] = 1;
  cSceneWorldMap& map = OpenMap();

  Frame(kDirLeft, 0);
  ASSERT_EQ(Hero().x, 2);
  RequestedSounds().clear();
  Frame(0, kButtonDecide);
  EXPECT_EQ(map.m_nState, kWorldMapWalk) << "cleared, not replayable";
  EXPECT_TRUE(RequestedSounds().empty());

  Frame(kDirRight, 0);
  Frame(kDirRight, 0);
  ASSERT_EQ(Hero().x, 4);
  Frame(0, kButtonDecide);
  ASSERT_EQ(map.m_nState, kWorldMapPrompt) << "cleared and replayable";
  EXPECT_EQ(MenuCursor.Current().row, 1);
  Frame(0, kButtonCancel);
  EXPECT_EQ(map.m_nState, kWorldMapWalk);
  EXPECT_EQ(Hero().x, 4) << "a cleared stage keeps the hero";
  EXPECT_EQ(MenuCursor.m_Stack.size(), 1u);

  // (3, 4) is neither cleared nor always open.
  Frame(kDirLeft, 0);
  Frame(kDirDown, 0);
  Frame(kDirDown, 0);
  ASSERT_EQ(map.m_nState, kWorldMapPrompt);
  EXPECT_EQ(SaveData.MapX, 3);
  EXPECT_EQ(SaveData.MapY, 4);
  EXPECT_EQ(MenuCursor.Current().row, 1);
  Frame(0, kButtonDecide);
  EXPECT_EQ(map.m_nState, kWorldMapWalk);
  EXPECT_EQ(Hero().x, 3);
  EXPECT_EQ(Hero().y, 3) << "stepped back";
  EXPECT_EQ(map.m_Origin.y, 3 - 7);
  EXPECT_EQ(MenuCursor.m_Stack.size(), 1u);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(WorldMapSceneTest, AcceptingThePromptPreparesTheStageAndLeavesForPlay) {
  cWorldMapStage entry = StageEntry(6, "data\\stg4\\one.stg4");
  entry.AlwaysOpen = 1;
  WorldMap.Points.push_back(Point(3, 2, {entry}));
  struct Case {
    int32_t carryOver;
    int32_t unlimited;
    int32_t startLives;
  };
  SystemData.StartLives[kPlayStory] = 5;
  for (const Case& c : {Case{1, 0, 3}, Case{1, 1, kUnlimitedLives}, Case{0, 0, 5}}) {
    SystemData.bLivesCarryOver = c.carryOver;
    SystemData.UnlimitedLives[kPlayStory] = c.unlimited;
    SaveData.nLives = 2;
    MenuCursor.Reset();
    cSceneWorldMap& map = OpenMap();
    Frame(kDirUp, 0);
    Frame(kDirDown, 0);  // facing down, back on the stage
    Frame(0, kButtonDecide);
    ASSERT_EQ(map.m_nState, kWorldMapPrompt);
    Frame(kDirUp, 0);
    Frame(0, kButtonDecide);
    ASSERT_EQ(map.m_nState, kWorldMapFadeOut);
    EXPECT_EQ(SceneManager.m_nNextKind, kScenePlay);
    EXPECT_EQ(SaveData.pMapStage, &WorldMap.Points[0].Stages[0]);
    EXPECT_EQ(SaveData.nStageNo, 6);
    EXPECT_EQ(SaveData.nPartNo, 1);
    EXPECT_EQ(SaveData.StageBase, "data\\stg4\\one.");
    EXPECT_EQ(SaveData.nWalkDir, kWalkDown);
    EXPECT_EQ(SaveData.nStartLives, c.startLives) << c.carryOver << c.unlimited;
  }
}

TEST_F(WorldMapSceneTest, AStageThatCannotBeLoadedIsReportedAndThePromptOnlyDeclines) {
  cWorldMapStage entry = StageEntry(6, "data\\stg4\\missing.stg4");
  entry.AlwaysOpen = 1;
  WorldMap.Points.push_back(Point(3, 2, {entry}));
  cSceneWorldMap& map = OpenMap();
  Frame(0, kButtonDecide);
  ASSERT_EQ(map.m_nState, kWorldMapPrompt);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("missing"), std::string::npos);
  Frame(kDirUp, 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(map.m_nState, kWorldMapWalk);
}

// Standing on a stage that must be played: it starts at once unless the
// save slots led back here; after a give-up the hero is put back off it.
TEST_F(WorldMapSceneTest, AStageUnderTheHeroStartsAtOnceOrTheGiveUpStepsOffIt) {
  WorldMap.Points.push_back(Point(3, 2, {StageEntry(6, "data\\stg4\\one.stg4")}));
  SaveData.PrevMapX = 3;
  SaveData.PrevMapY = 1;
  cSceneWorldMap& started = OpenMap();
  EXPECT_EQ(started.m_nState, kWorldMapFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kScenePlay);
  EXPECT_EQ(SaveData.PrevMapX, 3);
  EXPECT_EQ(SaveData.PrevMapY, 2);

  SceneManager.m_nPreviousKind = kSceneSaveSlot;
  EXPECT_EQ(OpenMap().m_nState, kWorldMapWalk);

  SceneManager.m_nPreviousKind = kScenePlay;
  SaveData.bGaveUp = 1;
  SaveData.PrevMapX = 2;
  SaveData.PrevMapY = 2;
  cSceneWorldMap& back = OpenMap();
  EXPECT_EQ(back.m_nState, kWorldMapWalk);
  EXPECT_EQ(SaveData.bGaveUp, 0);
  EXPECT_EQ(Hero().x, 2);
  EXPECT_EQ(back.m_Origin.x, 2 - 9);

  // A stage file that is missing at the automatic start: one message, and
  // the window is asked to close.
  WorldMap.Points[0].Stages[0].StageFile = "data\\stg4\\missing.stg4";
  SceneManager.m_nPreviousKind = kSceneTitle;
  cSceneWorldMap& failed = OpenMap();
  for (int frame = 0; frame < 5; ++frame) failed.Run();
  EXPECT_EQ(failed.m_nState, kWorldMapFadeIn);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(WorldMapSceneTest, CancelLeavesForTheSaveSlotsAndTheReturnFromAStageAutosaves) {
  cSceneWorldMap& map = OpenMap();
  Frame(kDirLeft, 0);
  Frame(0, kButtonCancel);
  EXPECT_EQ(map.m_nState, kWorldMapFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneSaveSlot);
  EXPECT_EQ(SaveData.MapX, 2);

  SaveData.bAutoSave = 1;
  SaveData.nSlot = 6;
  const char* slotFile = "user_data/story/Story07.dat";
  for (int32_t previous : {kSceneTitle, kSceneSaveSlot, kScenePlay}) {
    std::filesystem::remove(slotFile);
    SceneManager.m_nPreviousKind = previous;
    OpenMap();
    EXPECT_EQ(std::filesystem::exists(slotFile), previous == kScenePlay) << previous;
  }
  EXPECT_EQ(SaveSlotList[6].bSlotExists, 1);
}

}  // namespace
