// The demo project generated into a scratch folder and read back through
// the runtime's own loaders: what the generator wrote must be what a
// project of the kit holds, and every file the data names must be there
// and readable.

#include "demo_project.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "data/common_palette.h"
#include "data/data_file.h"
#include "data/command_kinds.h"
#include "data/data_paths.h"
#include "data/data_state_keeper.h"
#include "data/database.h"
#include "data/effect_records.h"
#include "data/flow.h"
#include "data/shot_params.h"
#include "data/load_context.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_loader.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "demo_blend_tables.h"
#include "demo_content.h"
#include "demo_media.h"
#include "demo_palette.h"
#include "draw/dd_backend.h"
#include "draw/dd_palette.h"
#include "draw/dd_state.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "flow/arrange.h"
#include "input/key_config.h"
#include "platform/host_path.h"
#include "platform/message_box.h"
#include "platform/video/bmp_reader.h"
#include "program_run.h"
#include "project_dir.h"
#include "scenes/scene_world_map.h"
#include "support/report_log.h"
#include "video_test_util.h"

namespace {

const char* PathOf(int path) { return DataPathTable[path].c_str(); }

// Generates the project into the scratch folder, the current directory,
// and loads it as start-up does: the databases, then what validates
// against them. The globals the loaders fill come back afterwards.
class DemoProjectTest : public testutil::ProjectDirTest {
 protected:

  void SetUp() override {
    ASSERT_TRUE(write_(scratch_.path()));
    // The loaders take relative paths, so the generator must leave the current directory where the
    // fixture put it, or the loads below would look in another folder.
    ASSERT_EQ(std::filesystem::current_path(), scratch_.path());
    ASSERT_TRUE(Database.LoadAll());
    // Needs the databases loaded first. Tests load the palette, stages and system data only after
    // this, so that database numbers in them can be checked against the real sizes.
    PublishDatabaseSizes(Database);
  }

  // Every file the project's data names, in stored form.
  std::vector<std::string> NamedMediaFiles(const cSystemData& system) const {
    std::vector<std::string> files(system.SystemSounds.begin(), system.SystemSounds.end());
    const auto addFrom = [&files](const auto& list) {
      // Starts at 1, so entry 0 of a database is not collected and the tests that walk this list
      // say nothing about it.
      for (size_t i = 1; i < list.size(); ++i) files.emplace_back(list[static_cast<int>(i)].file);
    };
    addFrom(Database.SoundList);
    addFrom(Database.BgmList);
    addFrom(Database.PictureList);
    addFrom(Database.EffectList);
    return files;
  }

  // Called through a pointer so that a derived fixture can choose another generator in its
  // constructor, which runs before SetUp.
  bool (*write_)(const std::filesystem::path&) = demo::WriteDemoProject;

 private:
  // A member of this class, so it is destroyed before the base class and puts the globals back
  // while the scratch folder still exists.
  testutil::DataStateKeeper dataState_;
};

// Runs the same generate-and-load sequence on the other project. The constructor can replace the
// generator because the base class has already set its default and SetUp has not yet run.
class SecondProjectTest : public DemoProjectTest {
 protected:
  SecondProjectTest() { write_ = demo::WriteSecondProject; }
};

// The extension of a stored path, in small letters.
std::string ExtensionOf(std::string_view path) {
  // With no dot in the path, rfind gives npos and npos + 1 wraps to 0, so the whole path comes
  // back as the extension.
  std::string extension(path.substr(path.rfind('.') + 1));
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // the bytes of a Japanese path can be.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Gives an empty string both for a path that does not resolve and for an empty file, so callers
// have to test the size or emptiness before they look at the bytes.
std::string ReadStored(std::string_view storedPath) {
  const std::string host = ResolveHostPath(storedPath);
  return host.empty() ? std::string() : testutil::ReadFileBytes(host);
}

// ---- Data files --------------------------------------------------------------------

TEST_F(DemoProjectTest, SystemDataLoadsWithTheTitleMenusAndSounds) {
  cSystemData system;
  // The number of tunes is passed in because the system data refers to music by database number,
  // and a number out of range would not survive the load.
  ASSERT_TRUE(LoadSystemData(system, PathOf(DataPath::kSystemDat), static_cast<uint32_t>(Database.BgmList.size())));

  EXPECT_EQ(system.GameTitle, "ちいさなぼうけん");
  ASSERT_EQ(system.TitleMenu.size(), static_cast<size_t>(kTitleMenuCount));
  EXPECT_EQ(system.TitleMenu[0].label, "はじめから");
  EXPECT_EQ(system.TitleMenu[kTitleMenuCount - 1].label, "おわる");
  for (const cCmd& item : system.TitleMenu) EXPECT_EQ(item.enabled, 1) << item.label;
  EXPECT_EQ(system.SaveMenu[0].label, "セーブする");
  EXPECT_EQ(system.SystemTexts[kTextPauseToMap], "マップへもどる");
  EXPECT_EQ(system.bTitleMenuPicture, 0);
  EXPECT_EQ(system.StartLivesFor(0), 3);
  EXPECT_EQ(system.StartLivesFor(2), kUnlimitedLives);
  EXPECT_EQ(system.nChallengeStages, static_cast<int32_t>(demo::ChallengeStages().size()));
  EXPECT_EQ(system.IniEntries[kIniWindowMode].nIniValue, 1);
  // Normalize keeps the menu music: it names an entry of the music database.
  for (int32_t music : system.ScreenBgm) EXPECT_EQ(music, demo::kBgmTitle);
  for (const std::string& sound : system.SystemSounds) EXPECT_EQ(ExtensionOf(sound), "wav") << sound;
}

TEST_F(DemoProjectTest, DatabasesNameTheMediaAndTheAnimations) {
  ASSERT_EQ(Database.BgmList.size(), 3u);
  EXPECT_EQ(ExtensionOf(Database.BgmList[demo::kBgmTitle].file), "mid");
  EXPECT_EQ(ExtensionOf(Database.BgmList[demo::kBgmStage].file), "ogg");
  EXPECT_EQ(Database.SoundList[demo::kSoundJump].file, std::string(demo::media::kJumpWav));
  EXPECT_EQ(Database.PictureList[demo::kPictureHelp].file, std::string(demo::media::kHelpPictureBmp));

  const cAnimeSetDef& walker = Database.AnimeSetList[demo::kAnimeSetWalker];
  // ASSERT rather than EXPECT on the sizes here and below, because the next lines index the list
  // and must not run when it is too short.
  ASSERT_EQ(walker.slots.size(), 4u);
  EXPECT_EQ(walker.invincibleOffset, demo::kInvincibleOffset);
  ASSERT_EQ(walker.slots[1].frames.size(), 2u);  // walking: two frames
  EXPECT_EQ(walker.slots[1].frames[1].picture, 2);
  const cAnimeDef& jump = Database.AnimeList[demo::kAnimeJump];
  ASSERT_EQ(jump.frames.size(), 1u);
  EXPECT_EQ(jump.frames[0].picture, demo::kPictureJump);
  EXPECT_NE(jump.frames[0].holdStart, 0);

  const cAnimEffectDef& hit = Database.EffectList[demo::kEffectHit];
  EXPECT_EQ(hit.file, std::string(demo::media::kHitEffectBmp));
  EXPECT_EQ(hit.frames.size(), static_cast<size_t>(demo::kHitEffectFrames));
  EXPECT_EQ(Database.CharaEffectList[0].kind, 0);
  EXPECT_EQ(Database.CharaEffectList[demo::kCharaEffectBurst].kind, 1);  // "破裂"
}

TEST_F(DemoProjectTest, CommonPaletteHoldsTheGame) {
  ASSERT_TRUE(LoadCommonPalette(PathOf(DataPath::kCommonPalette)));
  const cCommonPalette& palette = CommonPalette;

  // Ends the test when the count is wrong, since the entries are then indexed by the generator's
  // own constants.
  ASSERT_EQ(palette.BlockDefs.size(), 5u);
  EXPECT_EQ(palette.BlockDefs[demo::kBlockGrass].hitType, 1);
  EXPECT_EQ(palette.BlockDefs[demo::kBlockGrass].graphicNo, demo::kBlockGraphicGrass);
  EXPECT_EQ(palette.BlockDefs[demo::kBlockSpikes].hitType, 2);  // kills the hero

  ASSERT_EQ(palette.CharaDefs.size(), 4u);
  // Validation on load keeps every database entry the definitions name.
  const cCharaDef& hero = palette.CharaDefs[demo::kCharaHero];
  EXPECT_EQ(hero.controller, 0);
  EXPECT_EQ(hero.graphicNo, demo::kCharaGraphicHero);
  EXPECT_EQ(hero.animeSet, demo::kAnimeSetWalker);
  EXPECT_EQ(hero.hitEffect, demo::kEffectHit);
  EXPECT_EQ(hero.defeatEffect, demo::kCharaEffectBurst);
  ASSERT_EQ(hero.flows.size(), 3u);  // walk left, walk right, jump
  const cFlow& jumpFlow = hero.flows[2];
  ASSERT_EQ(jumpFlow.keyConditions.size(), 1u);
  EXPECT_EQ(jumpFlow.keyConditions[0].keys[11], 1);  // button 1
  ASSERT_EQ(jumpFlow.commands.size(), 1u);
  const cFlowCmd& jump = jumpFlow.commands[0];
  EXPECT_EQ(jump.kind, 10);  // "ジャンプ"
  ASSERT_EQ(jump.parameters.size(), 5u);
  EXPECT_EQ(jump.parameters[2], 6);  // half-blocks
  EXPECT_EQ(jump.sound, demo::kSoundJump);
  EXPECT_EQ(jump.anime, demo::kAnimeJump);

  const cCharaDef& walker = palette.CharaDefs[demo::kCharaWalker];
  EXPECT_EQ(walker.controller, 1);
  EXPECT_NE(walker.group, hero.group);
  ASSERT_EQ(walker.flows.size(), 1u);
  // at() throws on an empty command list, which the test framework reports as a failure, where []
  // would read out of range.
  EXPECT_EQ(walker.flows[0].commands.at(0).kind, 3);  // "地上折り返し移動"
  // The movement data is optional in a command, so its presence is a check of its own: a turn-back
  // walk without it would have lost its settings in the file.
  ASSERT_TRUE(walker.flows[0].commands.at(0).move);

  const cCharaDef& shooter = palette.CharaDefs[demo::kCharaShooter];
  ASSERT_EQ(shooter.flows.size(), 1u);
  ASSERT_EQ(shooter.flows[0].conditions.size(), 1u);
  EXPECT_EQ(shooter.flows[0].conditions[0].kind, kCondDistance);
  // The shot is the second command of the flow, after one that this test does not look at.
  const cFlowCmd& fire = shooter.flows[0].commands.at(1);
  EXPECT_EQ(fire.kind, 11);  // "ショット"
  // Has to hold before the shot's fields are read through the pointer below.
  ASSERT_TRUE(fire.shot);
  EXPECT_EQ(fire.shot->graphic, demo::kShotGraphicFireball);
  EXPECT_EQ(fire.shot->hitEffect, demo::kEffectHit);
  EXPECT_GT(fire.shot->power, 0);

  ASSERT_EQ(palette.ItemDefs.size(), 4u);
  const cItemDef& coin = palette.ItemDefs[demo::kItemCoin];
  EXPECT_EQ(coin.sound, demo::kSoundCoin);
  ASSERT_EQ(coin.commands.size(), 1u);
  EXPECT_EQ(coin.commands[0].set, 1);
  EXPECT_EQ(coin.commands[0].kind, 7);  // "ステータスの操作"
  EXPECT_EQ(coin.commands[0].parameters.at(4), 3);  // the score
  // The coin's parameters are tied together: number 4 picks the score as the value to change, and
  // number 7 is the amount the generator's constant gives.
  EXPECT_EQ(coin.commands[0].parameters.at(7), demo::kCoinScore);
  const cItemDef& goal = palette.ItemDefs[demo::kItemGoal];
  ASSERT_EQ(goal.commands.size(), 1u);
  EXPECT_EQ(goal.commands[0].kind, 2);  // "ステージクリア"
}

// Whether the hero can walk from `from` to `to` by the world map's own
// rules against the live progress: walls and blocked chips stop it, and so
// does a stage it may not pass uncleared (its prompt comes up and declining
// steps back).
bool Reachable(const cWorldMap& map, MapCell from, MapCell to) {
  // A breadth-first search over neighbouring cells in the four directions. The start is marked as
  // seen from the outset and is never tested for being blocked, so from == to is reachable at
  // once.
  std::set<std::pair<int32_t, int32_t>> seen{{from.x, from.y}};
  std::deque<MapCell> queue{from};
  while (!queue.empty()) {
    const MapCell cell = queue.front();
    queue.pop_front();
    if (cell.x == to.x && cell.y == to.y) return true;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
      const MapCell next = {cell.x + dx, cell.y + dy};
      // insert() both tests and marks the cell, so a cell enters the queue at most once and the
      // search ends even on an open map. A cell rejected below stays marked, which is right
      // because its state cannot change during the search.
      if (!map.IsInGrid(next.x, next.y) || !seen.insert({next.x, next.y}).second) continue;
      // The result depends on the live save data, so the same map can give another answer after a
      // clear flag changes. It is null where the cell has no point, or has one that offers no
      // entry yet.
      const cWorldMapStage* entry = SelectStageEntry(map.FindPointAt(next));
      // The target is exempt from the passable check: an uncleared stage can be walked onto,
      // though not past. A wall entry still stops the hero, even on the target.
      const bool isTarget = next.x == to.x && next.y == to.y;
      if (entry != nullptr && entry->EntryKind == cWorldMapStage::kWall) continue;
      if (entry != nullptr && entry->EntryKind == cWorldMapStage::kStage && !isTarget && !IsEntryPassable(entry))
        continue;
      // The chip counts only where no entry applies. An entry that is not a wall therefore opens a
      // cell whose chip is blocked, and a point whose entry is not offered falls back to its chip.
      if (entry == nullptr && map.Chips.at(map.CellAt(next.x, next.y)).Blocked) continue;
      queue.push_back(next);
    }
  }
  return false;
}

// The first stage may be walked past; the gate on the bridge opens once the
// second is cleared, and the last stage shows once the third is.
TEST_F(DemoProjectTest, WorldMapLeadsFromTheStartThroughEveryStageInTurn) {
  cWorldMap map;
  ASSERT_TRUE(LoadFile(map, PathOf(DataPath::kWorldMap)));
  const cWorldMapPoint* start = map.FindPoint(map.StartX, map.StartY);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Stages.at(0).EntryKind, cWorldMapStage::kRoad);

  std::vector<const cWorldMapPoint*> stagePoints;
  for (const demo::DemoStage& stage : demo::DemoStages()) {
    // Looks for a point holding this stage as its single entry, so a stage that shared its point
    // with another entry would not be found and the assertion below would name it.
    const auto point = std::find_if(map.Points.begin(), map.Points.end(), [&stage](const cWorldMapPoint& p) {
      return p.Stages.size() == 1 && p.Stages[0].StageFile == stage.file;
    });
    ASSERT_NE(point, map.Points.end()) << stage.file;
    EXPECT_EQ(point->Stages[0].EntryKind, cWorldMapStage::kStage);
    EXPECT_EQ(point->Stages[0].ClearFlag, stage.clearFlag);
    EXPECT_EQ(point->Stages[0].EntryName, stage.name);
    // Points into map.Points, so the map must not be changed while these pointers are in use.
    stagePoints.push_back(&*point);
  }
  ASSERT_EQ(stagePoints.size(), 4u);
  // Both helpers read the live save data at the moment of the call, so the same call gives a new
  // answer after a flag is set below.
  const auto reachable = [&](size_t stage) {
    return Reachable(map, {map.StartX, map.StartY}, {stagePoints[stage]->PointX, stagePoints[stage]->PointY});
  };
  const auto offered = [&](size_t stage) { return SelectStageEntry(stagePoints[stage]) != nullptr; };
  SaveData.Reset();
  EXPECT_TRUE(reachable(0));
  EXPECT_TRUE(reachable(1)) << "past the first stage";
  EXPECT_FALSE(reachable(2)) << "the gate is closed";
  // Asks for the entry and not for the way there, because a point without an offered entry is
  // treated as a bare cell and could be reached all the same.
  EXPECT_FALSE(offered(3));
  // Sets the flag directly instead of playing the stage. The flags add up, so the second one below
  // is set with this one still in place.
  SaveData.ClearFlags[demo::DemoStages()[1].clearFlag] = 1;
  EXPECT_TRUE(reachable(2)) << "the gate is open";
  EXPECT_FALSE(offered(3));
  SaveData.ClearFlags[demo::DemoStages()[2].clearFlag] = 1;
  EXPECT_TRUE(offered(3));
  EXPECT_TRUE(reachable(3));
}

// ---- Stages ------------------------------------------------------------------------

// The stages loaded for play, after the common palette that their placed
// objects inherit from. The stages of play and the stage palette of play
// come back afterwards.
class DemoStageTest : public DemoProjectTest {
 protected:
  void SetUp() override {
    DemoProjectTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so without this check the
    // palette would be loaded from a project that was not generated.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(LoadCommonPalette(PathOf(DataPath::kCommonPalette)));
  }

  // Loads the newest numbered file of `name` as the world map and the
  // challenge select do; no box and no close request on the way.
  static bool LoadForPlay(const std::string& name) {
    const bool loaded = LoadStageForPlay(name.c_str(), true, &PlayStage);
    EXPECT_TRUE(RecordedMessageBoxes().empty()) << name;
    // Counting takes the requests out of the queue and adds them to a running tally, so a request
    // made while one stage loads also fails the checks of the stages loaded after it.
    EXPECT_EQ(CloseRequestCount(), 0) << name;
    return loaded;
  }

 private:
  // Close requests go to the main window's queue, so the window has to exist before the first load
  // for the count to mean anything. It is made with the fixture, before SetUp.
  testutil::MainWindowStandIn mainWindow_;
};

// What a layout places, counted from its characters by the legend of the
// layouts: blocks, characters, items, and the hero's cell.
struct LayoutCounts {
  size_t blocks = 0;
  size_t charas = 0;
  size_t items = 0;
  // A list and not one cell, so that the test can tell a layout with no hero or with two from a
  // proper one.
  std::vector<MapCell> heroes;
};

// The three symbol sets do not overlap, and a symbol outside them counts as nothing. Each
// comparison adds 0 or 1. The row "#@o" gives one block, one character, one item and a hero at x =
// 1, since '@' counts as a character as well as a hero.
LayoutCounts CountLayout(std::span<const std::string_view> rows) {
  constexpr std::string_view kBlocks = "#=B^", kCharas = "@wWsTGM", kItems = "o+F";
  LayoutCounts counts;
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char symbol = rows[y][x];
      counts.blocks += kBlocks.find(symbol) != std::string_view::npos;
      counts.charas += kCharas.find(symbol) != std::string_view::npos;
      counts.items += kItems.find(symbol) != std::string_view::npos;
      if (symbol == '@') counts.heroes.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
    }
  }
  return counts;
}

// Every placed object found its palette entry while it loaded: it kept
// the reference and holds the entry's values.
template <typename Def>
void ExpectEachFoundItsEntry(std::span<const Def> placed, const cStage& stage) {
  for (const Def& def : placed) {
    // A failed ASSERT leaves only this helper, not the test that called it, so the remaining
    // objects of this list go unchecked while the caller carries on with the next list.
    ASSERT_NE(def.inheritIndex, 0) << def.name;
    const Def* entry = FindDef<Def>(def.inheritSource, def.inheritIndex);
    ASSERT_NE(entry, nullptr) << def.name << " " << int{def.inheritSource} << " " << def.inheritIndex;
    EXPECT_EQ(def.name, entry->name);
    EXPECT_EQ(def.graphicNo, entry->graphicNo) << def.name;
    EXPECT_NE(def.graphicNo, 0) << def.name;
    // With each flag at 1 the object has no value of its own, which is why the name and graphic
    // above can be compared directly with the entry.
    for (int8_t flag : def.inheritFlags) EXPECT_EQ(flag, 1) << def.name;
    // Positions are cells, not pixels, so the bounds are the stage's size in blocks: a stage 20
    // wide allows 0 to 19.
    EXPECT_GE(def.posX, 0);
    EXPECT_LT(def.posX, stage.Width);
    EXPECT_GE(def.posY, 0);
    EXPECT_LT(def.posY, stage.Height);
  }
}

TEST_F(DemoStageTest, EveryStageOfTheWorldMapLoadsForPlayAsItsLayoutSays) {
  for (const demo::DemoStage& demoStage : demo::DemoStages()) {
    SCOPED_TRACE(demoStage.file);
    ASSERT_TRUE(LoadForPlay(demoStage.file));
    EXPECT_EQ(Stage.FilePath, demoStage.file);
    EXPECT_EQ(Stage.Name, demoStage.name);
    ASSERT_EQ(Stage.Height, static_cast<int32_t>(demoStage.rows.size()));
    // The first row stands for the width of the whole layout, while CountLayout walks each row by
    // its own length.
    ASSERT_EQ(Stage.Width, static_cast<int32_t>(demoStage.rows[0].size()));
    // A cell is 32 pixels, so a stage 20 cells wide is 640 pixels wide.
    EXPECT_EQ(Stage.PixelWidth, Stage.Width * 32);
    EXPECT_EQ(Stage.PixelHeight, Stage.Height * 32);

    const LayoutCounts counts = CountLayout(demoStage.rows);
    EXPECT_EQ(Stage.PlacedBlocks.size(), counts.blocks);
    EXPECT_EQ(Stage.PlacedCharas.size(), counts.charas);
    EXPECT_EQ(Stage.PlacedItems.size(), counts.items);
    // Must hold before the next lines, which use the hero's index into the placed characters and
    // the first cell of the list.
    ASSERT_EQ(counts.heroes.size(), 1u);
    const cCharaDef& hero = Stage.PlacedCharas[Stage.FindHero()];
    EXPECT_EQ(hero.posX, counts.heroes[0].x);
    EXPECT_EQ(hero.posY, counts.heroes[0].y);
    // The flows are compared by number with the palette's hero, which shows that inheriting
    // carries the behaviour along and not just the simple values.
    EXPECT_EQ(hero.flows.size(), CommonPalette.CharaDefs[demo::kCharaHero].flows.size());

    ExpectEachFoundItsEntry<cBlockDef>(Stage.PlacedBlocks, Stage);
    ExpectEachFoundItsEntry<cCharaDef>(Stage.PlacedCharas, Stage);
    ExpectEachFoundItsEntry<cItemDef>(Stage.PlacedItems, Stage);
    for (const cCharaDef& chara : Stage.PlacedCharas)
      EXPECT_EQ(chara.CarriedItemIndex(Stage.PlacedItems.size()), kNoCarriedItem) << chara.name;
    // Counts the items whose single command clears the stage. Exactly one is wanted: none would
    // leave the stage without an end, and the layouts are drawn with one goal.
    const auto goals = std::count_if(Stage.PlacedItems.begin(), Stage.PlacedItems.end(), [](const cItemDef& item) {
      return item.commands.size() == 1 && item.commands[0].kind == 2;  // "ステージクリア"
    });
    EXPECT_EQ(goals, 1);

    EXPECT_EQ(Stage.StageBgm, demo::kBgmStage);
    EXPECT_EQ(Stage.HitLevel, demo::kStageHitLevel);
    EXPECT_EQ(Stage.SubStepsPerFrame, 4);  // derived again on load
    EXPECT_EQ(Stage.TimeLimitOn, 1);
    EXPECT_EQ(Stage.TimeLimit, demo::kStageTimeLimit);
    EXPECT_EQ(Stage.HeroInvincibleFrames, demo::kHeroInvincibleFrames);
    ASSERT_EQ(Stage.Backgrounds.size(), 1u);
    EXPECT_EQ(Stage.Backgrounds[0].ColorFill, 0);
    EXPECT_EQ(Stage.Backgrounds[0].PictureFile, std::string(demo::media::kSkyBackBmp));
    EXPECT_TRUE(StoredPathExists(Stage.Backgrounds[0].PictureFile));
  }
}

TEST_F(DemoStageTest, TheStagePaletteRunnerInheritsFromTheCommonWalker) {
  // The runner is looked for in the last stage of the list, so reordering the stages would break
  // this test.
  const demo::DemoStage& valley = demo::DemoStages().back();
  ASSERT_TRUE(LoadForPlay(valley.file));
  // Follows inheritance over two steps, from the common walker to the stage palette's runner to
  // the placed object. Name, score and speed are the runner's own, while graphic and body power
  // come from the walker.
  const cCharaDef& walker = CommonPalette.CharaDefs[demo::kCharaWalker];
  const cCharaDef& runner = Stage.CharaDefs[demo::kStageCharaRunner];
  EXPECT_EQ(runner.inheritSource, 1);  // the common palette
  EXPECT_EQ(runner.inheritIndex, demo::kCharaWalker);
  EXPECT_EQ(runner.name, "走る敵");
  EXPECT_EQ(runner.score, demo::kRunnerScore);
  EXPECT_EQ(runner.graphicNo, walker.graphicNo);
  EXPECT_EQ(runner.bodyPower, walker.bodyPower);
  ASSERT_EQ(runner.flows.size(), 1u);
  ASSERT_TRUE(runner.flows[0].commands.at(0).move);
  EXPECT_GT(runner.flows[0].commands[0].move->speed, walker.flows.at(0).commands.at(0).move->speed);

  const auto placed = std::find_if(Stage.PlacedCharas.begin(), Stage.PlacedCharas.end(), [](const cCharaDef& chara) {
    // Source 2 is the stage's own palette, unlike source 1 above, so this finds an object placed
    // from the runner and not from the common walker with the same index.
    return chara.inheritSource == 2 && chara.inheritIndex == demo::kStageCharaRunner;
  });
  ASSERT_NE(placed, Stage.PlacedCharas.end()) << "no runner in " << valley.file;
  // The score must be the runner's changed one, which shows that the load settles the palette
  // entry's own values before the placed object takes them.
  EXPECT_EQ(placed->score, demo::kRunnerScore);
}

TEST_F(DemoStageTest, EveryChallengeTheSystemDataCountsLoadsUnderTheChallengeName) {
  cSystemData system;
  ASSERT_TRUE(LoadSystemData(system, PathOf(DataPath::kSystemDat), static_cast<uint32_t>(Database.BgmList.size())));
  // Keeps the loop below within the generator's list, which it indexes by the count read from the
  // file.
  ASSERT_EQ(system.nChallengeStages, static_cast<int32_t>(demo::ChallengeStages().size()));
  for (int32_t number = 1; number <= system.nChallengeStages; ++number) {
    std::string name;
    // Puts the name together from the tables, so number 1 ends in "01-1." and the stage extension.
    // The two-digit padding has to match the names the generator wrote.
    FormatString(name, "%s%02d-1.%s", DataPathTable[DataPath::kChallengeStagePrefix].c_str(), number,
                 FileExtTable[FileExt::kStage].c_str());
    ASSERT_TRUE(LoadForPlay(name)) << name;
    // Challenges are numbered from 1 in file names and from 0 in the list.
    EXPECT_EQ(Stage.Name, demo::ChallengeStages()[static_cast<size_t>(number - 1)].name);
    EXPECT_TRUE(Stage.HasHero());
  }
}

// The turret's flow: a code turns the angle in stage variable 1 and counts
// the volleys in the score, and an arrange binding hands the angle to the
// shot's angle.
TEST_F(DemoStageTest, TheTurretStageAimsItsShotsByCodeAndAnArrangeBinding) {
  ASSERT_TRUE(LoadForPlay(demo::TurretStage().file));
  EXPECT_EQ(Stage.Name, demo::TurretStage().name);
  const cCharaDef& turret = Stage.CharaDefs[demo::kStageCharaTurret];
  ASSERT_EQ(turret.flows.size(), 1u);
  const std::vector<cFlowCmd>& commands = turret.flows[0].commands;
  // Covers the three commands read below: the code, the arrange binding and the command the
  // binding acts on.
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, 37);  // "コードの実行"
  // The code is searched as text and not run, so this shows that it assigns to the variable and
  // the score, not which values come out.
  EXPECT_NE(commands[0].text.view().find("S1 ="), std::string::npos);
  EXPECT_NE(commands[0].text.view().find("score ="), std::string::npos);
  const cFlowCmd& arrange = commands[1];
  ASSERT_EQ(arrange.kind, 38);  // "アレンジ"
  ASSERT_EQ(arrange.parameters.size(), 5u);
  // Parameter 0 names the kind of command to adjust, which has to be the kind of the command that
  // follows the binding.
  EXPECT_EQ(arrange.parameters[0], commands[2].kind);
  // The table has to be filled before the lookup below reads a label from it.
  BuildCmdParamTable();
  // Parameter 1 is a position in that kind's parameter table. Checking the label shows that the
  // position really is the shot's angle, and fails if the table's order changes under the demo
  // data.
  EXPECT_EQ(CmdParamTable[static_cast<size_t>(arrange.parameters[0])][arrange.parameters[1]].label, "角度のズレ");
  EXPECT_EQ(arrange.parameters[3], 1);  // a stage variable
  // Together with the line above this means stage variable 1, the one the code assigns as S1. If
  // the two drifted apart, the shots would no longer turn.
  EXPECT_EQ(arrange.parameters[4], 1);

  const auto placed = std::find_if(Stage.PlacedCharas.begin(), Stage.PlacedCharas.end(), [](const cCharaDef& chara) {
    return chara.inheritSource == 2 && chara.inheritIndex == demo::kStageCharaTurret;
  });
  EXPECT_NE(placed, Stage.PlacedCharas.end());
}

// The sign's flow counts the readings in stage variable 1, shows the count
// in a message that waits for the key, then holds the game on a picture of
// the picture database.
TEST_F(DemoStageTest, TheSignStageShowsAMessageWithAVariableAndAPicture) {
  ASSERT_TRUE(LoadForPlay(demo::SignStage().file));
  EXPECT_EQ(Stage.Name, demo::SignStage().name);
  const cCharaDef& sign = Stage.CharaDefs[demo::kStageCharaSign];
  ASSERT_EQ(sign.flows.size(), 1u);
  const std::vector<cFlowCmd>& commands = sign.flows[0].commands;
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands[0].kind, 37);  // "コードの実行"
  const cFlowCmd& message = commands[1];
  ASSERT_EQ(message.kind, 19);  // "メッセージ"
  // The placeholder for stage variable 1, which the first command counts up. It depends on the
  // expansion switch checked below, without which the marker would stand in the message as
  // written.
  EXPECT_NE(message.text.view().find("#S1"), std::string::npos);
  ASSERT_EQ(message.parameters.size(), 18u);
  EXPECT_EQ(message.parameters[8], 1);  // holds the game
  EXPECT_EQ(message.parameters[9], 1);  // expands the variable
  const cFlowCmd& picture = commands[2];
  ASSERT_EQ(picture.kind, 32);  // "ピクチャーの表示"
  ASSERT_EQ(picture.parameters.size(), 15u);
  // Picture 0 is not accepted here, so the number has to lie between 1 and the last entry of the
  // picture database.
  EXPECT_GT(picture.parameters[0], 0);
  EXPECT_LT(static_cast<size_t>(picture.parameters[0]), Database.PictureList.size());
}

// ---- What the demo shows -----------------------------------------------------------

// What the loaded data of the demo uses: command kinds of both sets, flow
// triggers, shot formations and movements, item take modes and special
// blocks, from the common palette and every stage (their palettes and what
// they place), nested flows included.
struct UsedParts {
  // Sets, because the test asks which numbers occur and not how often. The same object may
  // therefore be added from a palette and again from where it is placed.
  std::set<int> charaKinds, itemKinds, triggers, formations, movements, takeModes, footEffects;
  bool blockChara = false;

  // Works in turn with AddFlows: a command can hold flows, whose commands can hold flows again.
  // The walk ends at commands whose list of flows is empty.
  void AddCommands(const std::vector<cFlowCmd>& commands) {
    for (const cFlowCmd& command : commands) {
      (command.set == 0 ? charaKinds : itemKinds).insert(command.kind);
      // The two command sets number their kinds separately, so kind 11 is a shot only in set 0.
      // The pointer is tested too, as a command may come without shot data.
      if (command.set == 0 && command.kind == 11 && command.shot) {  // "ショット"
        formations.insert(command.shot->formation);
        movements.insert(command.shot->movement);
      }
      AddFlows(command.flows);
    }
  }
  void AddFlows(const std::vector<cFlow>& flows) {
    for (const cFlow& flow : flows) {
      triggers.insert(flow.trigger);
      AddCommands(flow.commands);
    }
  }
  void Add(std::span<const cCharaDef> charas, std::span<const cItemDef> items, std::span<const cBlockDef> blocks) {
    for (const cCharaDef& chara : charas) {
      AddFlows(chara.flows);
      blockChara = blockChara || chara.blockChara != 0;
    }
    for (const cItemDef& item : items) {
      AddCommands(item.commands);
      takeModes.insert(item.takeMode);
    }
    for (const cBlockDef& block : blocks) footEffects.insert(block.footEffect);
  }
};

// The upper end is left out: Range(0, 3) is 0, 1, 2, and from >= to gives an empty set.
std::set<int> Range(int from, int to) {
  std::set<int> values;
  for (int value = from; value < to; ++value) values.insert(value);
  return values;
}

// Takes the world map's stages and the test play stages. The list of challenge stages is not read
// here, so a part shown only there would not count as used.
std::vector<std::string> EveryStageFile() {
  std::vector<std::string> files;
  for (const demo::DemoStage& stage : demo::DemoStages()) files.emplace_back(stage.file);
  for (const demo::DemoStage& stage : demo::TestPlayStages()) files.emplace_back(stage.file);
  return files;
}

TEST_F(DemoStageTest, TheStagesUseEveryCommandKindTriggerShotAndItemMode) {
  UsedParts used;
  // Added once, ahead of the loop, as the stages share it. The global stage is filled anew by each
  // load, so its parts have to be collected before the next one.
  used.Add(CommonPalette.CharaDefs, CommonPalette.ItemDefs, CommonPalette.BlockDefs);
  for (const std::string& file : EveryStageFile()) {
    ASSERT_TRUE(LoadForPlay(file)) << file;
    used.Add(Stage.CharaDefs, Stage.ItemDefs, Stage.BlockDefs);
    used.Add(Stage.PlacedCharas, Stage.PlacedItems, Stage.PlacedBlocks);
  }
  // Comparing whole sets works both ways: it fails on a kind that no stage shows and also on a
  // number outside the known kinds. Kinds are expected from 1, so a command of kind 0 would fail
  // it as well.
  EXPECT_EQ(used.charaKinds, Range(1, static_cast<int>(CharaCmdKinds.size())));
  EXPECT_EQ(used.itemKinds, Range(1, static_cast<int>(ItemCmdKinds.size())));
  // The + 1 takes in kTriggerNone itself, as the last trigger expected to occur.
  EXPECT_EQ(used.triggers, Range(0, kTriggerNone + 1));
  EXPECT_EQ(used.formations, Range(0, static_cast<int>(ShotFormationParamRanges.size())));
  EXPECT_EQ(used.movements, Range(0, static_cast<int>(ShotMovementParamRanges.size())));
  EXPECT_EQ(used.takeModes, Range(0, 3));
  EXPECT_EQ(used.footEffects, Range(0, 6));
  EXPECT_TRUE(used.blockChara);
}

// Every kind of character and screen effect is in its database, and every
// stage the feature table names exists.
TEST_F(DemoProjectTest, TheDatabasesHoldEveryEffectKindAndTheFeatureTableNamesRealStages) {
  // The gallery entries lie in a row in the order of their kinds: kind 1 is at the gallery's first
  // number, kind 2 at the next, and so on. An entry put in between would shift the rest.
  for (int kind = 1; kind < kCharaEffectKindCount; ++kind)
    EXPECT_EQ(Database.CharaEffectList[demo::kCharaEffectGallery + kind - 1].kind, kind);
  for (int kind = 1; kind < kScrEffectKindCount; ++kind)
    EXPECT_EQ(Database.ScrEffectList[demo::kScrEffectGallery + kind - 1].kind, kind);
  ASSERT_GE(Database.SwordTypeList.size(), 2u);
  EXPECT_FALSE(Database.SwordTypeList[demo::kSwordTypeFlame].frames.empty());

  // The world map is not a stage but is a place the feature table may name, so it joins the stage
  // names.
  std::set<std::string> names = {"ワールドマップ"};
  for (const demo::DemoStage& stage : demo::DemoStages()) names.insert(stage.name);
  for (const demo::DemoStage& stage : demo::TestPlayStages()) names.insert(stage.name);
  for (const demo::DemoFeature& feature : demo::DemoFeatures()) {
    const std::string where = feature.where;
    // The text says in free words where a feature is shown, so it is enough that some known name
    // occurs in it.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
                            [&where](const std::string& name) { return where.find(name) != std::string::npos; }))
        << feature.feature << ": " << where;
  }
}

// ---- Media -------------------------------------------------------------------------

TEST_F(DemoProjectTest, BitmapsAreStrictEightBitPicturesOverTheDemoPalette) {
  const std::string_view bitmaps[] = {
      demo::media::kPaletteBmp,      demo::media::kDebugBmp,        demo::media::kBlockBmp,
      demo::media::kCharacterBmp,    demo::media::kShotBmp,         demo::media::kItemBmp,
      demo::media::kItemMiniBmp,     demo::media::kMarkBmp,         demo::media::kWindowBmp,
      demo::media::kStatusWindowBmp, demo::media::kTitleBmp,        demo::media::kGameModeBmp,
      demo::media::kAccessoryBmp,    demo::media::kSymbolBmp,       demo::media::kWordBmp,
      demo::media::kWorldMapChipBmp, demo::media::kWorldEventBmp,   demo::media::kHitEffectBmp,
      demo::media::kHelpPictureBmp,  demo::media::kSkyBackBmp,       demo::media::kWorldBackBmp,
  };
  std::vector<std::string_view> all(std::begin(bitmaps), std::end(bitmaps));
  all.insert(all.end(), std::begin(demo::media::kSpareCharacterBmps), std::end(demo::media::kSpareCharacterBmps));
  all.insert(all.end(), std::begin(demo::media::kBackgroundSlotBmps), std::end(demo::media::kBackgroundSlotBmps));
  for (std::string_view path : all) {
    const std::string host = ResolveHostPath(path);
    ASSERT_FALSE(host.empty()) << path;
    cDib dib;
    ASSERT_EQ(LoadBmpFile(host, {}, dib), BmpError::None) << path;
    EXPECT_EQ(dib.BitCount(), 8) << path;
    // Has to hold before the loop reads 256 entries.
    ASSERT_EQ(dib.ColorTable().size(), 256u) << path;
    for (size_t i = 0; i < 256; ++i) {
      const RGBQUAD& entry = dib.ColorTable()[i];
      // A pixel is just a palette number, so the pictures can share one screen palette only if
      // their colour tables agree in all 256 entries.
      EXPECT_EQ((demo::Rgb{entry.rgbRed, entry.rgbGreen, entry.rgbBlue}), demo::DemoPalette()[i]) << path << " " << i;
    }
  }

  cDib palette;
  ASSERT_EQ(LoadBmpFile(ResolveHostPath(demo::media::kPaletteBmp), {}, palette), BmpError::None);
  // The transparent colour is its first pixel, from the top or the bottom.
  EXPECT_EQ(palette.ColorIndex(0, 0), demo::kKey);
  EXPECT_EQ(palette.ColorIndex(0, palette.Height() - 1), demo::kKey);

  cDib title;
  ASSERT_EQ(LoadBmpFile(ResolveHostPath(demo::media::kTitleBmp), {}, title), BmpError::None);
  EXPECT_EQ(title.Width(), 640);
  EXPECT_EQ(title.Height(), 480);
}

// Every picture of the runtime's table loads from the demo project, on
// both back ends, even with none of them taken as optional.
TEST_F(DemoProjectTest, EveryPictureOfTheRuntimesTableLoads) {
  ResetVideoSettings();
  cNullVideoOutput output;
  SetVideoOutput(&output);
  output.SetDesktopMode(DisplayMode{1920, 1080, 32, 60});
  // A picture marked optional could be missing without failing the load, so the marks are taken
  // off for this test. InitPictureTable below sets the table up again for later tests.
  for (PICTUREDATA& picture : PictureTable) picture.bOptional = 0;
  LinkMirrorSD();
  std::vector<int32_t> entries;
  for (int32_t i = 1; i < kPictureCount; ++i) entries.push_back(i);  // the palette is not a surface
  // The back end is released at the end of each round, so the second one loads the pictures from
  // scratch and not from what the first left behind.
  for (const int32_t d3d : {1, 0}) {
    ASSERT_TRUE(DDInit(d3d, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    EXPECT_TRUE(DDLoadPictures(PictureSD, entries.data(), static_cast<int32_t>(entries.size()))) << d3d;
    DDRelease();
  }
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  InitPictureTable();
  // The output is a local object, so the global pointer to it has to be cleared before the test
  // returns.
  SetVideoOutput(nullptr);
  ResetVideoSettings();
}

// A direct-colour screen reads the palette from the bitmap's pixels, not
// from its colour table: both must give the demo's colours, or fills by
// palette number (the scenes' backgrounds) come out in other colours.
TEST_F(DemoProjectTest, ThePaletteBitmapGivesDirectColourScreensTheDemoPalette) {
  ResetVideoSettings();
  cNullVideoOutput output;
  SetVideoOutput(&output);
  output.SetDesktopMode(DisplayMode{1920, 1080, 32, 60});
  const std::string file = ResolveHostPath(demo::media::kPaletteBmp);
  for (const int32_t d3d : {1, 0}) {
    ASSERT_TRUE(DDInit(d3d, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    // Cleared before each load, so that colours left from the first back end cannot make the
    // second one pass.
    std::fill(std::begin(DDPalette), std::end(DDPalette), PALETTEENTRY{});
    ASSERT_TRUE(DDLoadPaletteFromFile(DDPalette, file.c_str(), 1));
    for (size_t i = 0; i < 256; ++i) {
      const PALETTEENTRY& e = DDPalette[i];
      EXPECT_EQ((demo::Rgb{e.peRed, e.peGreen, e.peBlue}), demo::DemoPalette()[i]) << "entry " << i << " d3d " << d3d;
    }
    DDRelease();
  }
  // The palette is global and would otherwise keep the demo's colours for later tests.
  std::fill(std::begin(DDPalette), std::end(DDPalette), PALETTEENTRY{});
  SetVideoOutput(nullptr);
  ResetVideoSettings();
}

TEST_F(DemoProjectTest, EveryFileTheDataNamesExistsInItsFormat) {
  cSystemData system;
  ASSERT_TRUE(LoadSystemData(system, PathOf(DataPath::kSystemDat), static_cast<uint32_t>(Database.BgmList.size())));
  for (const std::string& path : NamedMediaFiles(system)) {
    const std::string bytes = ReadStored(path);
    // A plain PCM wav header takes 44 bytes, so a sound file must hold data beyond it. The check
    // also keeps the substr calls below within the file.
    ASSERT_GT(bytes.size(), 44u) << path;
    const std::string extension = ExtensionOf(path);
    if (extension == "wav") {
      EXPECT_EQ(bytes.substr(0, 4), "RIFF") << path;
      EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << path;
      // The length is given because the value holds a NUL, at which a plain literal would end. Wav
      // fields have the low byte first.
      EXPECT_EQ(bytes.substr(20, 2), std::string("\x01\x00", 2)) << path;  // PCM
    } else if (extension == "mid") {
      EXPECT_EQ(bytes.substr(0, 4), "MThd") << path;
      // MIDI numbers have the high byte first, so 1 begins with a NUL here and without the given
      // length the expected text would be empty.
      EXPECT_EQ(bytes.substr(8, 2), std::string("\x00\x01", 2)) << path;  // format 1
    } else if (extension == "ogg") {
      EXPECT_EQ(bytes.substr(0, 4), "OggS") << path;
      // The first Ogg page header takes 27 bytes plus a one-byte segment table, so the first
      // packet starts at 28. Its type byte 1 and "vorbis" mark the identification header.
      EXPECT_EQ(bytes.substr(28, 7), "\x01vorbis") << path;
    } else {
      // What is not sound or music must be a bitmap, so a file of an unexpected kind fails here by
      // its extension.
      EXPECT_EQ(extension, "bmp") << path;
      cDib dib;
      // The whole file is decoded and not just its signature checked, so a cut or inconsistent
      // bitmap is caught.
      EXPECT_EQ(DecodeBmp(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), {}, dib),
                BmpError::None)
          << path;
    }
  }
}

// The second project names its sound effects in folders whose names hold a
// '\' as a second byte, and has MIDI music only.
TEST_F(SecondProjectTest, EveryFileTheDataNamesExistsAndNoTuneIsOgg) {
  cSystemData system;
  ASSERT_TRUE(LoadSystemData(system, PathOf(DataPath::kSystemDat), static_cast<uint32_t>(Database.BgmList.size())));
  for (const std::string& path : NamedMediaFiles(system)) {
    // A file that is missing and one that is empty both come back as empty, so this covers the two
    // cases at once.
    EXPECT_FALSE(ReadStored(path).empty()) << path;
    EXPECT_NE(ExtensionOf(path), "ogg") << path;
  }
  // In Shift-JIS both ソ and 表 end in the byte 0x5C. A lookup that split the path byte by byte at
  // '\' would cut these names in half and not find the file.
  EXPECT_TRUE(StoredPathExists("音ソ\\表示\\decide.wav"));
  EXPECT_FALSE(StoredPathExists("se"));
  EXPECT_FALSE(StoredPathExists("bgm\\stage.ogg"));
}

TEST_F(DemoProjectTest, NoFileHoldsAPathOfThisMachine) {
  // Collects the folders whose names could slip into generated data: the scratch folder, the
  // source tree three levels above this test, if its path is absolute, and the home folder.
  std::vector<std::string> machinePaths = {scratch_.path().string()};
  // The source tree this test was built from.
  if (const std::filesystem::path source(__FILE__); source.is_absolute())
    machinePaths.push_back(source.parent_path().parent_path().parent_path().string());
  // A home of "/" is left out, because a single slash can turn up in a file by chance and would
  // fail the test for nothing.
  if (const char* home = std::getenv("HOME"); home && std::string(home).size() > 1) machinePaths.push_back(home);

  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch_.path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string bytes = testutil::ReadFileBytes(entry.path());
    for (const std::string& machinePath : machinePaths)
      EXPECT_EQ(bytes.find(machinePath), std::string::npos) << entry.path() << " holds " << machinePath;
  }
  // Guards the search above: over a project that came out empty or nearly so it would find no path
  // and pass.
  EXPECT_GT(files, 40u);
  EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "user_data"));
  // The folder for player files is made but left empty by this generator. The fixture for player
  // files uses another one that fills it.
  EXPECT_TRUE(std::filesystem::is_empty(scratch_ / "user_data"));
}

TEST(DemoProjectWriteTest, FolderThatCannotBeMadeFailsAndLeavesTheCurrentDirectory) {
  testutil::ScratchDir scratch;
  // A plain file stands where the project folder should go. The first call fails on the file
  // itself and the second on making a folder below it.
  testutil::WriteFileBytes(scratch / "taken", "a file");
  const std::filesystem::path before = std::filesystem::current_path();
  EXPECT_FALSE(demo::WriteDemoProject(scratch / "taken"));
  EXPECT_FALSE(demo::WriteDemoProject(scratch / "taken" / "below"));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

// The generator asked for --help or -h prints its usage and exits 0, and
// writes no project into a folder of that name.
TEST(DemoProjectWriteTest, TheGeneratorAskedForHelpPrintsItsUsageAndWritesNothing) {
  testutil::ScratchDir scratch;
  const std::filesystem::path work = scratch / "work";
  std::filesystem::create_directory(work);
  for (const char* asking : {"--help", "-h"}) {
    SCOPED_TRACE(asking);
    testutil::ProgramRun run(MAKE_DEMO_PROJECT_PROGRAM, work, "help", {asking}, {});
    ASSERT_TRUE(run.Started());
    // The wait has a limit, so a generator that hung would fail the test and not hold it up.
    EXPECT_EQ(run.ExitCode(testutil::kHangLimit), 0) << run.ErrorOutput();
    EXPECT_NE(run.Output().find("usage: "), std::string::npos) << run.Output();
    // Asked-for help is normal output, so the usage has to come on standard output with nothing on
    // the error output.
    EXPECT_EQ(run.ErrorOutput(), "");
    // Checked after each spelling, so a folder named "--help" or "-h" would be blamed on the run
    // that made it.
    EXPECT_TRUE(std::filesystem::is_empty(work));
  }
}

// ---- Player files ------------------------------------------------------------------

class DemoPlayerFilesTest : public DemoStageTest {
 protected:
  // Only the generator changes. It has to be chosen here because the base SetUp, which calls it,
  // runs before the rest of this fixture's SetUp.
  DemoPlayerFilesTest() { write_ = demo::WriteDemoProjectWithPlayerFiles; }

  void SetUp() override {
    DemoStageTest::SetUp();
    // As in DemoStageTest, a fatal failure in the base SetUp does not stop this one by itself.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(LoadFile(SystemData, PathOf(DataPath::kSystemDat)));
    ASSERT_TRUE(LoadFile(WorldMap, PathOf(DataPath::kWorldMap)));
  }
};

TEST_F(DemoPlayerFilesTest, SettingsFilesReadBackAsWritten) {
  cWindowSetting window;
  // The stored window ends at 64 + 800 = 864 and 48 + 600 = 648, inside this desktop and above the
  // minimum size, so fitting it to the room gives no reason to change the values compared below.
  const WindowRoom room{.desktop = RECT{0, 0, 1920, 1080}, .minWidth = 320, .minHeight = 240};
  ASSERT_TRUE(window.Load(PathOf(DataPath::kWindow), room));
  EXPECT_EQ(std::tie(window.x, window.y, window.width, window.height), std::tuple(64, 48, 800, 600));
  cBootSetting boot;
  ASSERT_TRUE(LoadFile(boot, PathOf(DataPath::kBoot)));
  EXPECT_EQ(boot.bDontAsk, 1);
  cUserOption option;
  ASSERT_TRUE(LoadFile(option, PathOf(DataPath::kOption)));
  EXPECT_EQ(option.ColorScheme, 3);
  EXPECT_EQ(option.SeVolume, 5);
  EXPECT_TRUE(option.RankingEntryName == "KRV");

  // The size is checked on the raw file first, since the loader's result alone would not show
  // extra bytes at its end.
  EXPECT_EQ(ReadStored(PathOf(DataPath::kKeyConfig)).size(), kKeyConfigBytes);
  KEYCONFIGDATA keys{};
  ASSERT_EQ(LoadKeyConfig(PathOf(DataPath::kKeyConfig), &keys), 1);
  // Built from the defaults with one field changed, so the file must differ from a default set in
  // nMode and nowhere else. Both structures start zeroed, so a field that neither call sets still
  // compares equal.
  KEYCONFIGDATA expected{};
  SetDefaultKeyConfig(&expected);
  expected.nMode = 1;
  EXPECT_EQ(keys, expected);
}

TEST_F(DemoPlayerFilesTest, SaveSlotsChallengeProgressRankingsAndTheReplayLoad) {
  cSaveData progress;
  EXPECT_TRUE(progress.LoadSlot(0));
  // The stage is stored without its number and extension, up to and including the dot.
  EXPECT_TRUE(progress.StageBase == "data\\stg4\\stage2.") << progress.StageBase.view();
  // Slot 1 lies between two written ones and must still report that it holds nothing, which shows
  // that the slots are told apart.
  EXPECT_FALSE(progress.LoadSlot(1));
  EXPECT_TRUE(progress.LoadSlot(2));
  ASSERT_TRUE(progress.LoadChallenge());
  EXPECT_EQ(progress.ChallengeResults.at(0).bPairCleared, 1);

  // One ranking for each of three play modes, each with a stage of the kind that mode plays.
  const struct {
    int32_t mode;
    std::string file;
  } kRankings[] = {{kPlayStory, demo::DemoStages()[0].file},
                   {kPlayChallenge, demo::ChallengeStageFile(1)},
                   {kPlayFree, demo::TestPlayStages()[0].file}};
  for (const auto& ranking : kRankings) {
    // Used just to turn the stage's file name into the stored base name by which the ranking is
    // looked up.
    cSaveData stage;
    stage.SetStageName(ranking.file.c_str(), 0, 0, 0);
    cRanking read;
    ASSERT_TRUE(LoadRanking(read, ranking.mode, stage.StageBase, 0, 0, 0)) << ranking.file;
    EXPECT_TRUE(read.Tables[0].Entries[0].Name == "KRV") << ranking.file;
  }

  std::vector<std::filesystem::path> replays;
  for (const auto& entry : std::filesystem::directory_iterator(ResolveHostPath("user_data\\rpl4")))
    replays.push_back(entry.path().filename());
  // The replay's file name is not known here, so the folder is listed instead. Exactly one file is
  // expected, and it is then read by the name that was found.
  ASSERT_EQ(replays.size(), 1u);
  cReplay replay;
  cStage settings;
  cSaveData start;
  ASSERT_TRUE(replay.ReadReplayFile((kReplayFolder + replays[0].string()).c_str(), settings, start));
  int frames = 0;
  // Reads frames until NextFrame reports the end, so the count shows that the recording decodes
  // completely and not just that its header is sound.
  for (ReplayFrame frame; replay.NextFrame(frame);) ++frames;
  EXPECT_EQ(frames, 370);
  EXPECT_TRUE(start.StageBase == "data\\stg4\\stage1.") << start.StageBase.view();
}

// ---- Blend tables ------------------------------------------------------------------

TEST_F(DemoProjectTest, EveryColourSchemeHasTheBlendTableOfItsPalette) {
  for (int scheme = 0; scheme < demo::kColourSchemes; ++scheme) {
    char path[32];
    std::snprintf(path, sizeof path, "bmp\\hbt\\hbt%02d.dat", scheme);
    const std::string bytes = ReadStored(path);
    // One byte for each pair of 256 colours, 256 * 256 = 65536. The byte at a * 256 + b is the
    // palette number of the mix of a and b.
    ASSERT_EQ(bytes.size(), 65536u) << path;
    const demo::Palette palette = demo::SchemePalette(scheme);
    // A colour mixed with itself is itself; a mix is the same either way round.
    for (int a : {0, 1, 16, 100, 207, 208, 255}) {
      // a * 257 is a * 256 + a, the place of a mixed with itself: 100 gives 25700. Colours are
      // compared and not numbers, since two palette entries may hold the same colour.
      EXPECT_EQ(palette[static_cast<uint8_t>(bytes[static_cast<size_t>(a * 257)])], palette[static_cast<size_t>(a)])
          << path << " entry " << a;
      for (int b : {2, 17, 150, 240})
        EXPECT_EQ(bytes[static_cast<size_t>(a * 256 + b)], bytes[static_cast<size_t>(b * 256 + a)]) << path;
    }
  }
  // The turned schemes' tables are made from the first one; each entry is
  // as near to its mix as a search in their own palettes finds (equally
  // near colours may differ).
  const demo::Palette palette = demo::SchemePalette(5);
  const std::string turned = ReadStored("bmp\\hbt\\hbt05.dat");
  // The reference table, searched in this palette directly, against which the stored one is
  // measured.
  const std::vector<uint8_t> searched = demo::BlendTableOf(palette);
  int farther = 0;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const demo::Rgb& ca = palette[static_cast<size_t>(a)];
      const demo::Rgb& cb = palette[static_cast<size_t>(b)];
      // The squared distance between an entry's colour and the average of the two mixed colours,
      // channel by channel. The average is halved in whole numbers, so 10 and 21 give 15.
      const auto distance = [&](uint8_t entry) {
        const demo::Rgb& c = palette[entry];
        const int dr = (ca.r + cb.r) / 2 - c.r, dg = (ca.g + cb.g) / 2 - c.g, db = (ca.b + cb.b) / 2 - c.b;
        return dr * dr + dg * dg + db * db;
      };
      const size_t i = static_cast<size_t>(a * 256 + b);
      // Compares distances and not entry numbers, so a tie settled the other way passes. Misses
      // are counted and checked once after the loop, which spares a failure message for each of up
      // to 65536 pairs.
      if (distance(static_cast<uint8_t>(turned[i])) != distance(searched[i])) ++farther;
    }
  }
  EXPECT_EQ(farther, 0);
}

}  // namespace
