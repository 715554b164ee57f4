#include "data/stage_loader.h"

#include <filesystem>

#include "data/stage_images.h"
#include "data/stage_load_order.h"
#include "platform/messages.h"
#include "platform/threads.h"
#include "support/checked_vector.h"
#include "support/thread.h"

namespace {

using testutil::StageImage;
using namespace testutil::StageRows;

// A project folder as the current directory, and the global stages and
// palette of play as they were before the test.
class StageLoaderTest : public testutil::LoadContextTest {
 protected:
  StageLoaderTest() { std::filesystem::create_directories("data/stg4"); }

  static StageImage PlayableStage(int width = 40) { return testutil::PlayableStageImage(width); }

  static void WriteStage(const std::string& hostPath, const std::string& bytes) {
    testutil::WriteFileBytes(hostPath, bytes);
  }

  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const RecordedMessageBox& box : RecordedMessageBoxes()) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(StageLoaderTest, LoadsTheHighestNumberedFileAndKeepsItsSettings) {
  WriteStage("data/stg4/forest.stg4_000", PlayableStage(30).File());
  WriteStage("data/stg4/forest.stg4_002", PlayableStage(32).File());
  WriteStage("data/stg4/forest.stg4_001", PlayableStage(31).File());

  ASSERT_TRUE(LoadStageForPlay("data\\stg4\\forest.stg4", true, &PlayStage));
  EXPECT_EQ(Stage.FilePath, "data\\stg4\\forest.stg4_002");
  EXPECT_EQ(Stage.FindNewest, 1);
  EXPECT_EQ(Stage.Loaded, 1);
  EXPECT_EQ(Stage.Width, 32);
  EXPECT_EQ(Stage.PlacedCharas.size(), 1u);
  EXPECT_EQ(PlayStagePalette, &Stage);
  EXPECT_EQ(LoadContext.stagePalette.charas, 2u);
  EXPECT_EQ(PlayStage.Width, 32);
  EXPECT_EQ(PlayStage.VarNames.size(), 1u);
  EXPECT_TRUE(PlayStage.PlacedCharas.empty() && PlayStage.CharaDefs.empty());
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(CloseRequestCount(), 0);
}

// The load starts from Stage's settings and path only: every list of the
// stage played before is replaced by the file's.
TEST_F(StageLoaderTest, ALoadReplacesEveryListOfTheStageBefore) {
  StageImage before = PlayableStage(50);
  before.placedBlocks.assign(7, testutil::Image(testutil::BlockImage(), testutil::kBlockDefaults));
  before.placedCharas.push_back(testutil::HeroImage());
  before.blockDefs.assign(3, testutil::Image(testutil::BlockImage(), testutil::kBlockDefaults));
  before.backgrounds.assign(3, testutil::NewBackground());
  before.varNames = {"a", "b", "c"};
  WriteStage("before.stg4_000", before.File());
  ASSERT_TRUE(LoadStageForPlay("before.stg4_000", false, nullptr));
  ASSERT_EQ(Stage.PlacedBlocks.size(), 7u);

  const StageImage after = PlayableStage(30);
  WriteStage("after.stg4_000", after.File());
  ASSERT_TRUE(LoadStageForPlay("after.stg4_000", false, nullptr));
  EXPECT_EQ(Stage.FilePath, "after.stg4_000");
  EXPECT_EQ(Stage.Width, 30);
  EXPECT_TRUE(Stage.PlacedBlocks.empty());
  EXPECT_EQ(Stage.PlacedCharas.size(), 1u);
  EXPECT_EQ(Stage.BlockDefs.size(), 2u);  // the two entries every palette list gets
  EXPECT_EQ(Stage.Backgrounds.size(), after.backgrounds.size());
  EXPECT_EQ(Stage.VarNames.size(), 1u);
  EXPECT_EQ(Stage.Loaded, 1);
}

TEST_F(StageLoaderTest, WithoutACopyTargetOnlyStageIsLoaded) {
  WriteStage("data/stg4/one.stg4_000", PlayableStage(33).File());
  PlayStage.Width = 7;
  ASSERT_TRUE(LoadStageForPlay("data\\stg4\\one.stg4_000", false, nullptr));
  EXPECT_EQ(Stage.Width, 33);
  EXPECT_EQ(Stage.FindNewest, 0);
  EXPECT_EQ(PlayStage.Width, 7);
}

TEST_F(StageLoaderTest, AMissingNumberedFileIsReportedByNobody) {
  Stage.Width = 5;
  EXPECT_FALSE(LoadStageForPlay("data\\stg4\\none.stg4", true, &PlayStage));
  EXPECT_EQ(Stage.Width, 5);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(ReportText(), "");
}

TEST_F(StageLoaderTest, TheDamageCheckWantsTheTerminatorFromVersion174) {
  StageImage wrongEnd = PlayableStage();
  wrongEnd.terminator = 0;
  WriteStage("v173.stg4_000", wrongEnd.File(173));
  WriteStage("v174.stg4_000", wrongEnd.File(174));
  WriteStage("good.stg4_000", PlayableStage().File(174));
  WriteStage("short.stg4_000", testutil::ByteBuilder().U32(785).I8(1).I8(2).text());
  WriteStage("newer.stg4_000", PlayableStage().File(786));
  const struct {
    const char* path;
    bool passes;
  } cases[] = {{"v173.stg4_000", true},  {"v174.stg4_000", false}, {"good.stg4_000", true},
               {"short.stg4_000", false}, {"newer.stg4_000", true}, {"missing.stg4_000", true}};
  for (const auto& c : cases) EXPECT_EQ(CheckStageFile(c.path), c.passes) << c.path;
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"ステージファイル v174.stg4_000 が破損しています！",
                                                  "ステージファイル short.stg4_000 が破損しています！"}));
  EXPECT_EQ(CloseRequestCount(), 2);
}

TEST_F(StageLoaderTest, ADamagedFileIsRefusedBeforeLoading) {
  StageImage damaged = PlayableStage();
  damaged.terminator = 5;
  WriteStage("data/stg4/bad.stg4_000", damaged.File());
  Stage.Width = 5;
  EXPECT_FALSE(LoadStageForPlay("data\\stg4\\bad.stg4", true, &PlayStage));
  EXPECT_EQ(Stage.Width, 5);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ステージファイル data\\stg4\\bad.stg4_000 が破損しています！"});
  EXPECT_EQ(CloseRequestCount(), 1);
}

TEST_F(StageLoaderTest, AFileThatDoesNotLoadLeavesTheStagesAsTheyWere) {
  StageImage negative = PlayableStage(-1);
  WriteStage("negative.stg4_000", negative.File());
  WriteStage("newer.stg4_000", PlayableStage().File(786));
  Stage.Width = 5;
  PlayStage.Width = 6;
  for (const char* path : {"negative.stg4_000", "newer.stg4_000", "missing.stg4_000"})
    EXPECT_FALSE(LoadStageForPlay(path, false, &PlayStage)) << path;
  EXPECT_EQ(Stage.Width, 5);
  EXPECT_EQ(PlayStage.Width, 6);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"ステージファイル negative.stg4_000 の読み込みに失敗しました！",
                                                  "ステージファイル newer.stg4_000 の読み込みに失敗しました！",
                                                  "ステージファイル missing.stg4_000 の読み込みに失敗しました！"}));
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(StageLoaderTest, AStageWithoutAHeroIsRefused) {
  StageImage heroless = PlayableStage();
  testutil::DefImage faceless = testutil::HeroImage();
  faceless.fields[13] = 0;  // graphicNo
  heroless.placedCharas = {faceless, testutil::Image(testutil::CharaImage(), {{13, 4}, {26, 1}})};
  WriteStage("heroless.stg4_000", heroless.File());
  Stage.Width = 5;
  EXPECT_FALSE(LoadStageForPlay("heroless.stg4_000", false, &PlayStage));
  EXPECT_EQ(Stage.Width, 5);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"主人公が配置されていないのでプレイできません！"});
  EXPECT_EQ(CloseRequestCount(), 1);
}

// The guard's close on the loader thread is held there and asked for only
// after the box, even when the waiting thread takes its messages before it
// sees the load's end: taken first, that close would shut the window with
// the failure unsaid.
TEST_F(StageLoaderTest, ABadIndexInTheFileIsSaidBeforeTheWindowIsAskedToClose) {
  WriteStage("bad.stg4_000", testutil::BadIndexStageFile());
  Stage.Width = 5;
  {
    const testutil::CallerTakesLoadMessagesFirst callerFirst;
    EXPECT_FALSE(LoadStageForPlay("bad.stg4_000", false, &PlayStage));
  }
  EXPECT_TRUE(IsWindow(hWndMain)) << "no close reached the window during the load";
  EXPECT_EQ(Stage.Width, 5);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"ステージファイル bad.stg4_000 の読み込みに失敗しました！"});
  EXPECT_NE(ReportText().find("err V["), std::string::npos) << ReportText();
  EXPECT_EQ(CloseRequestCount(), 1);
}

// A guard that meets a bad index on the loader thread in a load that still
// ends well asks for the close all the same: the stage is loaded, nothing
// is said in a box, and the close is made once the load has ended.
TEST_F(StageLoaderTest, AGuardsCloseDuringALoadThatEndsWellIsMadeAfterIt) {
  WriteStage("good.stg4_000", PlayableStage().File());
  {
    const testutil::CallerTakesLoadMessagesFirst callerFirst([] {
      cCheckedVector<int> guarded(1);
      guarded[1] = 0;
    });
    EXPECT_TRUE(LoadStageForPlay("good.stg4_000", false, &PlayStage));
  }
  EXPECT_EQ(Stage.Loaded, 1);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_NE(ReportText().find("err V[1]"), std::string::npos) << ReportText();
  EXPECT_EQ(CloseRequestCount(), 1);
}

// The WM_QUIT is taken by the wait, ends the loader and is posted again
// for the caller's own loop; the stage stays as it was. The stage is large,
// so that the loader is still reading when the wait takes the WM_QUIT.
TEST_F(StageLoaderTest, AQuitDuringTheLoadEndsItAndIsPostedAgain) {
  StageImage big = PlayableStage();
  big.placedBlocks.assign(5000, testutil::Image(testutil::BlockImage(), testutil::kBlockDefaults));
  WriteStage("big.stg4_000", big.File());
  Stage.Width = 5;
  const int abandoned = AbandonedThreadCount();
  PostQuitMessage(3);
  EXPECT_FALSE(LoadStageForPlay("big.stg4_000", false, &PlayStage));
  EXPECT_EQ(Stage.Width, 5);
  EXPECT_EQ(AbandonedThreadCount(), abandoned);
  EXPECT_EQ(thLoad.m_hThread, nullptr);
  EXPECT_NE(ReportText().find("msg.message == WM_QUIT"), std::string::npos);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
