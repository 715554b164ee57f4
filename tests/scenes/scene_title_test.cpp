// Starting stage-file play: a new progress, the stage loaded, and the
// lives of the stage-file mode (unlimited in test play).

#include "scenes/scene_title.h"

#include <filesystem>

#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_images.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "support/process_state.h"

namespace {

class StartPlayFromFileTest : public testutil::LoadContextTest {
 protected:
  StartPlayFromFileTest() {
    testutil::StageImage stage = testutil::NewStageImage();
    stage.placedCharas = {testutil::HeroImage()};
    std::filesystem::create_directories("data/stg4");
    testutil::WriteFileBytes("data/stg4/forest.stg4_001", stage.File());
  }
  ~StartPlayFromFileTest() override { bTestPlay = 0; }
};

TEST_F(StartPlayFromFileTest, ANewProgressPlaysStageOneWithTheStageFileModesLives) {
  struct Case {
    int32_t testPlay;
    int32_t unlimited;  // the stage-file mode's switch
    int32_t startLives;
    int32_t lives;
  };
  for (const Case& c : {Case{0, 0, 3, 2}, Case{0, 1, 999999, 999999}, Case{1, 0, 999999, 999999}}) {
    bTestPlay = c.testPlay;
    SystemData.StartLives[kPlayFree] = 3;
    SystemData.UnlimitedLives[kPlayFree] = c.unlimited;
    SaveData.nScore = 50;
    SaveData.CommonVars[7] = 9;
    ASSERT_EQ(StartPlayFromFile("data\\stg4\\forest.stg4", 1), 1);
    EXPECT_EQ(Stage.FilePath, "data\\stg4\\forest.stg4_001");
    EXPECT_EQ(SaveData.nScore, 0);
    EXPECT_EQ(SaveData.CommonVars[7], 0);
    EXPECT_EQ(SaveData.nStageNo, 1);
    EXPECT_EQ(SaveData.nPartNo, 1);
    EXPECT_EQ(SaveData.nStartLives, c.startLives) << c.testPlay << c.unlimited;
    EXPECT_EQ(SaveData.nLives, c.lives) << c.testPlay << c.unlimited;
    EXPECT_EQ(SaveData.StageBase, "data\\stg4\\forest.");
  }
}

TEST_F(StartPlayFromFileTest, AStageThatCannotBeLoadedLeavesANewProgress) {
  SaveData.nScore = 50;
  EXPECT_EQ(StartPlayFromFile("data\\stg4\\forest.stg4_000", 0), 0);
  EXPECT_EQ(SaveData.nScore, 0);
}

}  // namespace
