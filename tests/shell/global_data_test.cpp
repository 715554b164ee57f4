// What the long-lived objects hold before anything is loaded into them.
// Other tests change them, so copies are taken once, before the first test
// runs, by a test environment.

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "data/common_palette.h"
#include "data/database.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "draw/font.h"
#include "draw/picture_table.h"
#include "flow/command_table.h"
#include "input/input_state.h"
#include "input/key_config.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "world/block_map.h"
#include "world/chara.h"
#include "world/chara_draw.h"
#include "world/effect.h"
#include "world/hero.h"
#include "world/item.h"
#include "world/picture_choice.h"
#include "world/play_field.h"
#include "world/shot.h"

namespace {

// Records the state of the program's global objects before the first test and checks it against
// the expected defaults. The environment's SetUp copies the globals into the one StartState behind
// AtStart, and the tests read only that copy, so their order does not matter. Some objects are
// copied whole, while others are reduced to a size, a count or a flag. A new check needs a field
// here, a line in SetUp that fills it and an expectation in a test.
struct StartState {
  // The members from here to keyConfig are filled by position from the braces in SetUp, so both
  // orders must change together. Swapping two of one type, such as stage and playStage, would
  // still compile.
  cCommonPalette commonPalette;
  cDatabase database;
  cReplay replay, replayPrev;
  cStage stage, playStage;
  cWorldMap worldMap;
  cSaveData saveData, saveDataSnap, saveDataSnapPrev;
  cUserOption userOption;
  cCheckedVector<cSaveSlot> saveSlots;
  cCheckedVector<cInputState> padInput;
  KEYCONFIGDATA keyConfig;
  size_t stepTables = 0, executors = 0;
  size_t heroes = 0, charas = 0, items = 0;
  int32_t blockCells = 0;
  int charaSpSurfaces = 0;
  int swordSurfaces = 0;
  int effectSurfaces = 0;
  bool playing = false;
  std::array<std::string, kPictureCount> pictureFiles{};
  std::array<FONTDATA, kFontCount> fontTable{};
  bool fontsEmpty = false;
  size_t sounds = 0, soundRecords = 0;
  cCheckedVector<std::string> oggNames{}, midiNames{};
  int musicReady = 0, currentMusic = 0;
  // The test expects 0, so starting from -1 makes it fail if SetUp no longer copies the counter.
  // fontsEmpty and currentMusic likewise start from values their tests reject.
  int32_t rangeGuideCounter = -1;
};

// A static inside the function is built on the first call, so it does not depend on the order in
// which globals of other source files are constructed. The reference lets SetUp fill the same
// object the tests read.
StartState& AtStart() {
  static StartState state;
  return state;
}

class StartStateCopy : public ::testing::Environment {
 public:
  // GoogleTest calls this from RUN_ALL_TESTS, when main is already running and the globals are
  // constructed. Copying them in a namespace-scope initialiser could read some of them too early.
  void SetUp() override {
    // This assigns a whole new StartState, and members not named in the braces fall back to their
    // initialisers. It has to come first, or it would wipe the values filled in below.
    AtStart() = {CommonPalette, Database, Replay,       ReplayPrev,       Stage,      PlayStage,
                 WorldMap,      SaveData, SaveDataSnap, SaveDataSnapPrev, UserOption, SaveSlotList,
                 PadInput,      KeyConfig};
    AtStart().stepTables = AnimeStepTable.size() + EffectStepTable.size() + AnimeSetStepTables.size();
    // Counts entries that are set, not the tables' sizes: a table full of null pointers counts as
    // 0.
    AtStart().executors = static_cast<size_t>(std::ranges::count_if(CharaCommandTable, [](auto executor) { return executor != nullptr; }) +
                                              std::ranges::count_if(ItemCommandTable, [](auto executor) { return executor != nullptr; }));
    AtStart().heroes = Player.size();
    AtStart().charas = CharaList.size();
    AtStart().items = ItemList.size();
    AtStart().blockCells = BlockMap.CellCount();
    AtStart().charaSpSurfaces = CharaSpSD.size();
    AtStart().swordSurfaces = SwordSD.size();
    AtStart().effectSurfaces = EffectSD.size();
    // Keeps only whether a scene exists, so no pointer is held that could outlive it.
    AtStart().playing = PlayScene != nullptr;
    AtStart().rangeGuideCounter = RangeGuideCounter;
    StartState& start = AtStart();
    for (int32_t i = 0; i < kPictureCount; ++i) start.pictureFiles[static_cast<size_t>(i)] = PictureTable[i].szFile;
    // std::copy does not check the target's size, so FontTable may have at most kFontCount
    // entries.
    std::copy(std::begin(FontTable), std::end(FontTable), start.fontTable.begin());
    const auto fontEmpty = [](const cFont& f) { return f.m_lpFastFont_Half == nullptr && f.m_hFont == nullptr; };
    const auto stripEmpty = [](const DDSURFACEDATA& sd) { return sd.lpDT == nullptr && sd.lpDDS == nullptr; };
    // One flag covers all fonts and digit strips; a single pointer or handle that is set anywhere
    // makes it false.
    start.fontsEmpty = std::ranges::all_of(GameFont, fontEmpty) && std::ranges::all_of(FontSD, stripEmpty);
    start.sounds = SoundTable.size();
    start.soundRecords = SoundList.size();
    start.oggNames = BgmOggNames;
    start.midiNames = BgmMidiNames;
    start.musicReady = Bgm.m_bInit;
    start.currentMusic = Bgm.m_nCurrent;
  }
};

// The initialiser is here for its effect: it registers the environment before main reaches
// RUN_ALL_TESTS. GoogleTest takes ownership of the object and deletes it, so it must come from new
// and not be deleted here.
[[maybe_unused]] ::testing::Environment* const kStartStateCopy =
    ::testing::AddGlobalTestEnvironment(new StartStateCopy);

TEST(GlobalDataTest, PlayerDataHoldsItsDefaultsBeforeAnyLoad) {
  const StartState& start = AtStart();
  for (const cSaveData* progress : {&start.saveData, &start.saveDataSnap, &start.saveDataSnapPrev}) {
    EXPECT_EQ(progress->CommonVars.size(), 1001u);
    EXPECT_EQ(progress->nSlot, -1);
    EXPECT_EQ(progress->CarryCharas.size(), 1u);
    EXPECT_EQ(progress->RankingName, "aaa");
  }
  EXPECT_EQ(start.userOption.SeVolume, 7);
  EXPECT_EQ(start.userOption.bMusicOn, 1);
  // Stops the test on a wrong size, because the none_of below would also hold for an empty list.
  ASSERT_EQ(start.saveSlots.size(), 99u);
  EXPECT_TRUE(std::ranges::none_of(start.saveSlots, [](const cSaveSlot& slot) { return slot.bSlotExists != 0; }));
  for (const cReplay* replay : {&start.replay, &start.replayPrev}) {
    EXPECT_EQ(replay->Seed, 0);
    EXPECT_TRUE(replay->AValues.empty() && replay->BValues.empty() && replay->ARuns.empty() && replay->BRuns.empty());
    EXPECT_EQ(replay->AIndex + replay->BIndex + replay->ACount + replay->BCount, 0);
  }
}

TEST(GlobalDataTest, ProjectDataHoldsItsDefaultsBeforeAnyLoad) {
  const StartState& start = AtStart();
  // The list type is spelled out because the pointers have different types, which a bare brace
  // list could not unify. Each converts to the shared palette base.
  for (const cDefPalette* palette :
       std::initializer_list<const cDefPalette*>{&start.commonPalette, &start.stage, &start.playStage}) {
    // The lists start with one entry each, not empty, in the common palette and in both stages.
    EXPECT_EQ(palette->BlockDefs.size(), 1u);
    EXPECT_EQ(palette->CharaDefs.size(), 1u);
    EXPECT_EQ(palette->ItemDefs.size(), 1u);
  }
  for (const cStage* stage : {&start.stage, &start.playStage}) {
    EXPECT_EQ(stage->TimeLimit, 200);
    EXPECT_EQ(stage->Backgrounds.size(), 1u);
    EXPECT_TRUE(stage->PlacedCharas.empty());
  }
  EXPECT_EQ(start.worldMap.StartX, 9);
  EXPECT_EQ(start.worldMap.StartY, 7);
  // The database already has entries at this point, while the step tables made from it are still
  // empty; the two checks together pin that order.
  EXPECT_FALSE(start.database.AnimeSetList.empty());
  EXPECT_FALSE(start.database.BgmList.empty());
  EXPECT_EQ(start.stepTables, 0u) << "built from the databases at start-up";
  EXPECT_EQ(start.executors, 0u) << "filled at start-up";
}

TEST(GlobalDataTest, InputHoldsOnePlayerWithNoHistoryAndAZeroKeyConfiguration) {
  const StartState& start = AtStart();
  // An assertion, since indexing the first player below needs the list to have one.
  ASSERT_EQ(start.padInput.size(), 1u);
  const cInputState& input = start.padInput[0];
  EXPECT_EQ(input.m_wDir, 0);
  EXPECT_EQ(input.m_wButton, 0);
  ASSERT_EQ(input.m_DirEdge.size(), 10u);
  ASSERT_EQ(input.m_ButtonEdge.size(), 9u);
  // Each list is compared with a freshly made one of length 32, so both its length and its
  // contents must be untouched.
  for (const auto* lists : {&input.m_DirEdge, &input.m_ButtonEdge})
    for (const KeyStateList& list : *lists) EXPECT_EQ(list, KeyStateList(32));
  const KEYCONFIGDATA& config = start.keyConfig;
  // Or-ing gives 0 only when all three are 0, whereas in a sum a negative value could cancel a
  // positive one.
  EXPECT_EQ(config.nCount | config.nJoyNum | config.nMode, 0);
  EXPECT_TRUE(std::ranges::all_of(config.Entries, [](const KEYCONFIGDATA::Entry& entry) {
    return entry.nDevice == 0 && entry.wCode == 0 && entry.wReserved == 0;
  }));
}

TEST(GlobalDataTest, NoGameObjectIsInPlayBeforeAStageStarts) {
  const StartState& start = AtStart();
  // The sizes are unsigned, so three small counts add up to 0 only if each is 0.
  EXPECT_EQ(start.heroes + start.charas + start.items, 0u);
  EXPECT_EQ(start.blockCells, 0);
  EXPECT_EQ(start.charaSpSurfaces, 0);
  EXPECT_EQ(start.swordSurfaces, 0);
  EXPECT_EQ(start.effectSurfaces, 0);
  EXPECT_FALSE(start.playing);
}

// The tables are filled before the program starts; the fonts and their
// digit strips wait for start-up.
TEST(GlobalDataTest, DrawingTablesAreFilledAndFontsEmptyBeforeStartUp) {
  const StartState& start = AtStart();
  EXPECT_EQ(start.pictureFiles[1], "bmp\\Debug.bmp");
  EXPECT_EQ(start.pictureFiles[70], "E");
  // The three arrays run in step with the font index: font 0 is 9 high with pitch 10 and cache
  // mode 2, font 2 is 30 high with pitch 32 and mode 0. A further font in the table needs a value
  // in each array, or the loop reads past their ends.
  const int32_t heights[] = {9, 16, 30}, pitches[] = {10, 16, 32}, cacheModes[] = {2, 2, 0};
  for (size_t i = 0; i < start.fontTable.size(); ++i) {
    const FONTDATA& f = start.fontTable[i];
    // Compares the characters, not the addresses. The name is written in full-width letters, so a
    // half-width spelling would not match.
    EXPECT_STREQ(f.szFace, "ＭＳ ゴシック");
    EXPECT_EQ(f.nWidth, 0);
    EXPECT_EQ(f.nHeight, heights[i]);
    EXPECT_EQ(f.nPitch, pitches[i]);
    EXPECT_EQ(f.nLinePitch, pitches[i]);
    EXPECT_EQ(f.nColor, 241);
    EXPECT_EQ(f.nWindowPicture, 45);
    EXPECT_EQ(f.nFrame, 1);
    EXPECT_EQ(f.nFrameColor, 240);
    EXPECT_EQ(f.nSymbolPicture, 50);
    EXPECT_EQ(f.nCacheMode, cacheModes[i]);
  }
  EXPECT_TRUE(start.fontsEmpty);
  EXPECT_EQ(start.rangeGuideCounter, 0);
}

TEST(GlobalDataTest, SoundIsOffAndTheMusicSlotsNameTheScreensDefaultMusic) {
  const StartState& start = AtStart();
  EXPECT_EQ(start.sounds + start.soundRecords, 0u);
  EXPECT_EQ(start.musicReady, 0);
  // -1 rather than 0, since 0 is itself a valid index into the name lists.
  EXPECT_EQ(start.currentMusic, -1);
  // The order matters as much as the names. Both lists use the same positions, so index 1 is the
  // world map's music in either format and a change to one list has to be made in the other.
  EXPECT_EQ(start.oggNames, (cCheckedVector<std::string>{"bgm\\Title.ogg", "bgm\\WorldMap.ogg", "bgm\\Challenge.ogg",
                                                         "bgm\\Option.ogg", "bgm\\Stage.ogg"}));
  EXPECT_EQ(start.midiNames, (cCheckedVector<std::string>{"bgm\\Title.mid", "bgm\\WorldMap.mid", "bgm\\Challenge.mid",
                                                          "bgm\\Option.mid", "bgm\\Stage.mid"}));
}

}  // namespace
