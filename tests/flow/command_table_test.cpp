#include "flow/command_table.h"

#include <functional>
#include <memory>
#include <string>

#include "data/common_palette.h"
#include "data/database.h"
#include "data/stage.h"
#include "flow/executor_test_util.h"

namespace {

using testutil::ExecutorTest;

class CommandTableTest : public ExecutorTest {
 protected:
  CommandTableTest() {
    Place(hero(), 1000, 1000);
    Stage.Backgrounds.assign(1, cBackground{});
    AnimeStepTable.assign(1, AnimeSequence{{1, 10, 0}, {kStepEnd, 0, 0}});
  }

  // Common item 1, whose commands clear the stage.
  void GiveClearingItem() {
    CommonPalette.ItemDefs.resize(2);
    CommonPalette.ItemDefs[1].commands = {AsItem(Command(kCmdStageClear, {3}))};
  }
};

// A command whose effect on the hero, the play field or the window shows
// which body ran.
struct Mapped {
  int8_t kind;
  std::vector<int32_t> params;
  std::function<int64_t()> observe;  // after the command
  int64_t expected;
  const char* what;
};

TEST_F(CommandTableTest, EachItemKindRunsTheBodyOfCharacterKindFifteenHigher) {
  cChara& other = AddChara();
  other.m_bActive = 1;
  field_.m_GroupList[2].push_back(&other);
  GiveClearingItem();
  auto warp = std::make_shared<cEdMove>();
  warp->direction = 3;  // right
  warp->distance = 2;   // half-blocks
  const std::vector<Mapped> cases = {
      {kCmdStageClear, {3}, [this] { return field_.m_nNextStage; }, 0, "stage clear, world clear"},
      {kCmdWarp, {}, [this] { return static_cast<int64_t>(hero().m_Box.x1); }, 1032, "warp"},
      {kCmdSetTarget, {1, 1}, [this] { return hero().m_Targets[1] == &hero(); }, 1, "target: self"},
      {kCmdStatusOp, {0, 0, 0, 0, 0, 0, 0, 5}, [this] { return hero().m_Vars[0]; }, 5, "status: v1 = 5"},
      {kCmdStatusOp2, {0, 1, 1}, [this] { return hero().m_Def.transparent; }, 1, "status 2: transparent"},
      {kCmdVanish, {0, 2, 1}, [&] { return other.m_bRemove; }, 1, "vanish group 2"},
      {kCmdGetItem, {0, 1}, [this] { return field_.m_nStopCode; }, kStopStageEnd, "get a clearing item"},
      {kCmdChangeGraphic, {1, 7, 3}, [this] { return hero().m_nGraphicNo; }, 7, "graphic"},
      {kCmdChangeAnimeSet, {4}, [this] { return hero().m_nAnimeSet; }, 4, "animation set"},
      {kCmdRunAnime, {0}, [this] { return static_cast<int64_t>(hero().m_SubAnimes.size()); }, 1, "anime"},
      {kCmdChangeBack, {1, 1}, [] { return Stage.Backgrounds[0].Shown; }, 0, "hide background 1"},
      {kCmdPlaySe, {5}, [this] { return sounds_.Take() == std::vector<int64_t>{21}; }, 1, "sound 5"},
      {kCmdPlayBgm, {7, 1}, [this] { return static_cast<int64_t>(sounds_.TakeMusic().size()); }, 1, "music 7"},
  };
  for (const bool asItem : {false, true}) {
    for (const Mapped& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (asItem ? " as an item" : ""));
      Place(hero(), 1000, 1000);
      const cCharaDef def = Plain();
      hero().InitFlows(&def, 1000, 1000, 0);
      hero().m_nGraphicNo = 0;
      hero().m_bOnScreen = 1;  // heard
      other.m_bRemove = 0;
      field_.m_nNextStage = 99;
      field_.m_nStopCode = kStopNone;
      Stage.Backgrounds[0].Shown = 1;
      cFlowCmd command = Command(c.kind);
      std::copy(c.params.begin(), c.params.end(), command.parameters.begin());
      command.move = warp;
      if (asItem) {
        cFlowCmd item = AsItem(command);
        ExecItemCommand(hero(), item);
      } else {
        Exec(hero(), command);
      }
      EXPECT_EQ(c.observe(), c.expected);
    }
  }
}

TEST_F(CommandTableTest, AStageClearEndsTheStageFromAFlowAndEndsTheListFromAnItem) {
  cFlowCmd clear = Command(kCmdStageClear, {3});
  EXPECT_EQ(Exec(hero(), clear), kStopStageEnd);
  EXPECT_EQ(field_.m_nStopCode, kStopStageEnd);

  field_.m_nStopCode = kStopNone;
  cFlowCmd item = AsItem(clear);
  EXPECT_EQ(ExecItemCommand(hero(), item), 1);
  EXPECT_EQ(field_.m_nStopCode, kStopNone) << "the item's list hands the 1 on";
}

TEST_F(CommandTableTest, AnArrangeBindingWaitsInTheRunningFlowOrForTheHerosNextItemCommand) {
  cFlowRun run;
  field_.m_pCurFlowRun = &run;
  cFlowCmd arrange = Command(kCmdArrange, {1, 2, 3, 4, 5});
  Exec(hero(), arrange);
  ASSERT_EQ(run.m_Arrange.size(), 1u);
  EXPECT_EQ(run.m_Arrange.front(), (cCheckedVector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(hero().m_ArrangeList.empty());

  cFlowCmd item = AsItem(arrange);
  ExecItemCommand(hero(), item);
  EXPECT_EQ(run.m_Arrange.size(), 1u);
  EXPECT_EQ(hero().m_ArrangeList.size(), 1u);

  field_.m_pCurFlowRun = nullptr;
  Exec(hero(), arrange);  // no flow to wait in
  EXPECT_EQ(run.m_Arrange.size(), 1u);
}

TEST_F(CommandTableTest, KindsWithoutAnExecutorAndKindsOutsideTheTablesDoNothing) {
  cFlowCmd command = Command(0);
  for (const int8_t kind : {int8_t{0}, int8_t{kCmdWait}, int8_t{kCmdLoop}, int8_t{40}, int8_t{-1}, int8_t{127}}) {
    command.kind = kind;
    EXPECT_EQ(Exec(hero(), command), 0) << int{kind};
  }
  command.set = 1;
  for (const int8_t kind : {int8_t{0}, kItemCmdLoop, int8_t{25}, int8_t{-128}}) {
    command.kind = kind;
    EXPECT_EQ(ExecItemCommand(hero(), command), 0) << int{kind};
  }
  EXPECT_EQ(field_.m_nStopCode, kStopNone);
  EXPECT_EQ(CloseRequestCount(), 0);
}

}  // namespace
