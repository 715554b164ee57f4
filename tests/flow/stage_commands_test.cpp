/*
 * Checks the flow commands that clear a stage and that give an item, by the play field's stop
 * code, the next stage's number and file name, and the save data. Clear and Get build a command
 * from positional parameters and run it on the hero. An item holds commands of its own, and their
 * result goes into the same stop code that a stage clear sets, so the item tests fill items with
 * stage clears and status operations.
 */
#include <string>
#include <vector>

#include "data/common_palette.h"
#include "data/def_reference.h"
#include "data/save_data.h"
#include "data/world_map.h"
#include "flow/executor_test_util.h"
#include "platform/message_box.h"

namespace {

using testutil::ExecutorTest;

class StageCommandTest : public ExecutorTest {
 protected:
  StageCommandTest() {
    // Part 3 is the stage that "next" counts from, and the map size of 20 by 15 limits positions
    // to 0..19 and 0..14.
    SaveData.nPartNo = 3;
    WorldMap.Width = 20;
    WorldMap.Height = 15;
  }

  // Runs "ステージクリア" with `params` (and `text`) for the hero.
  void Clear(std::initializer_list<int32_t> params, const std::string& text = "") {
    // The parameters in order: mode, stage number, map position switch, map X and Y, start
    // position switch, start X and Y, start direction.
    cFlowCmd command = Command(kCmdStageClear, params);
    command.text = text;
    Exec(hero(), command);
  }
};

TEST_F(StageCommandTest, TheNextStageIsTheNextNumberAGivenNumberAFileOrNone) {
  struct Case {
    int32_t mode, number;
    const char* text;
    int32_t nextNumber;
    const char* nextFile;
  };
  // The number 9 counts in mode 1 alone. Mode 2 cuts the name after its last dot, or adds a dot if
  // it has none, and keeps the current part 3 whatever the extension says: "x.y.stg4_001" still
  // gives 3.
  const Case cases[] = {
      {0, 9, "", 4, ""},                      // "次のステージへ"
      {1, 9, "", 9, ""},                      // "番号で指定"
      {2, 9, "abc.stg4_003", 3, "abc."},      // "パスで指定": the base name with its dot
      {2, 9, "stage\\x.y.stg4_001", 3, "stage\\x.y."},
      {2, 9, "noext", 3, "noext."},
      {3, 9, "", 0, ""},                      // "ワールドクリア"
  };
  for (const Case& c : cases) {
    // Old values that the clear has to replace, so a mode that names no file must empty the name.
    field_.m_strNextStage = "old.";
    field_.m_nStopCode = kStopNone;
    Clear({c.mode, c.number}, c.text);
    EXPECT_EQ(field_.m_nNextStage, c.nextNumber) << c.mode << " " << c.text;
    EXPECT_EQ(field_.m_strNextStage, c.nextFile) << c.mode << " " << c.text;
    EXPECT_EQ(field_.m_nStopCode, kStopStageEnd);
  }
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(StageCommandTest, AnEmptyFileNameIsAnErrorAndNamesNoFile) {
  field_.m_strNextStage = "old.";
  Clear({2, 9}, "");
  // The failure is reported once, yet the stage still ends, with the current part number and the
  // old file name gone.
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("ステージファイル  が不正です。"), std::string::npos);
  EXPECT_EQ(field_.m_nNextStage, 3);
  EXPECT_EQ(field_.m_strNextStage, "");
  EXPECT_EQ(field_.m_nStopCode, kStopStageEnd);
}

TEST_F(StageCommandTest, TheWorldMapPositionIsKeptOnTheMap) {
  struct Case {
    int32_t x, y, expectedX, expectedY;
  };
  // Positions off the map move to its nearest edge: (25, 15) becomes (19, 14) and negative values
  // become 0.
  for (const Case& c : {Case{5, 6, 5, 6}, Case{25, 15, 19, 14}, Case{-3, -1, 0, 0}}) {
    SaveData.nWalkDir = 3;
    Clear({3, 0, 1, c.x, c.y});
    EXPECT_EQ(SaveData.MapX, c.expectedX) << c.x;
    EXPECT_EQ(SaveData.MapY, c.expectedY) << c.y;
    EXPECT_EQ(SaveData.nWalkDir, 0) << "facing down";
  }
  SaveData.MapX = 7;
  Clear({3, 0, 0, 1, 1});
  EXPECT_EQ(SaveData.MapX, 7) << "switch off";
}

TEST_F(StageCommandTest, TheNextStartIsSetOrClearedAndCanTakeTheHerosFacing) {
  hero().m_nFacing = 1;
  // Direction 2 copies the hero's facing, here 1; direction 0 below is stored as it is, although
  // the hero still faces 1.
  Clear({3, 0, 0, 0, 0, 1, 4, 5, 2});
  EXPECT_EQ(SaveData.bStartPos, 1);
  EXPECT_EQ(SaveData.StartX, 4);
  EXPECT_EQ(SaveData.StartY, 5);
  EXPECT_EQ(SaveData.StartDir, 1) << "facing as at the clear";
  Clear({3, 0, 0, 0, 0, 1, 4, 5, 0});
  EXPECT_EQ(SaveData.StartDir, 0);
  // With the switch off, an earlier start position is withdrawn.
  Clear({3, 0, 0, 0, 0, 0, 4, 5, 0});
  EXPECT_EQ(SaveData.bStartPos, 0);
}

// ---- "アイテムの取得"

class GetItemTest : public StageCommandTest {
 protected:
  GetItemTest() {
    // Palette 0 is the common one and palette 1 the stage's, and items are taken by index, so the
    // sizes must cover the numbers used below.
    CommonPalette.ItemDefs.resize(3);
    stagePalette_.ItemDefs.resize(2);
    PlayStagePalette = &stagePalette_;
  }

  void Get(int32_t palette, int32_t item) {
    cFlowCmd command = Command(kCmdGetItem, {palette, item});
    Exec(hero(), command);
  }

  // The global PlayStagePalette points at this member, so it has to last as long as the commands
  // that use it.
  cDefPalette stagePalette_;
};

TEST_F(GetItemTest, TheItemsResultBecomesTheStopCodeEvenWhenItIsZero) {
  // Item 1 differs between the palettes, so the outcome tells which palette was read: the common
  // one clears the stage, the stage's one sets variable 0 to 6.
  CommonPalette.ItemDefs[1].commands = {AsItem(Command(kCmdStageClear, {3}))};
  stagePalette_.ItemDefs[1].commands = {AsItem(Command(kCmdStatusOp, {0, 0, 0, 0, 0, 0, 0, 6}))};
  field_.m_nStopCode = kStopHeroMiss;
  Get(1, 1);  // the stage's item
  EXPECT_EQ(field_.m_nStopCode, kStopNone) << "a 0 clears an earlier stop code";
  EXPECT_EQ(hero().m_Vars[0], 6);
  Get(0, 1);
  EXPECT_EQ(field_.m_nStopCode, kStopStageEnd);
}

TEST_F(GetItemTest, AnItemThatKillsTheHeroGivesTheMissCode) {
  // HP -= 1000.
  CommonPalette.ItemDefs[2].commands = {AsItem(Command(kCmdStatusOp, {0, 0, 0, 0, 1, 2, 0, 1000}))};
  Get(0, 2);
  EXPECT_EQ(hero().m_nHP, 0);
  EXPECT_EQ(field_.m_nStopCode, kStopHeroMiss);
}

TEST_F(GetItemTest, AnUnknownPaletteLeavesTheStopCodeAlone) {
  // This item would end the stage if either bad palette number, 2 or -1, led to it.
  CommonPalette.ItemDefs[1].commands = {AsItem(Command(kCmdStageClear, {3}))};
  field_.m_nStopCode = kStopHeroMiss;
  Get(2, 1);
  Get(-1, 1);
  EXPECT_EQ(field_.m_nStopCode, kStopHeroMiss);
}

TEST_F(GetItemTest, AnItemThatGetsItselfStopsAtADepthLimit) {
  // v1 += 1, then get this item again.
  CommonPalette.ItemDefs[1].commands = {AsItem(Command(kCmdStatusOp, {0, 0, 0, 0, 0, 1, 0, 1})),
                                        AsItem(Command(kCmdGetItem, {0, 1}))};
  // Each level adds 1 before it asks for the item again. Sixteen levels run and the seventeenth is
  // refused and reported, which leaves the variable at 16.
  Get(0, 1);
  EXPECT_EQ(hero().m_Vars[0], 16);
  EXPECT_NE(ReportText().find("アイテムの取得が 17 重になりました"), std::string::npos);
  EXPECT_EQ(field_.m_nStopCode, kStopNone);
  EXPECT_EQ(CommonPalette.ItemDefs[1].commands.size(), 2u) << "the palette's commands are left as they are";
}

}  // namespace
