// The frame step and the scene manager: switching scenes, the frame
// protocol of a scene, pacing, lost surfaces and the presents.

#include "scenes/scene_manager.h"

#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "draw/dd_surface.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "scenes/scene_test_util.h"
#include "world/effect.h"
#include "world/message_window.h"
#include "world/picture.h"
#include "world/picture_choice.h"
#include "world/shot.h"

namespace {

using testutil::SceneTest;

// The steps run no scene unless a test starts one.
class SceneManagerTest : public SceneTest {
 protected:
  SceneManagerTest() { SceneManager.m_nCurrentKind = kNoScene; }
};

TEST_F(SceneManagerTest, SwitchKeepsTheLiveSceneAndDeletesTheOthers) {
  SceneManager.Switch(kScenePlay);
  cScenePlay* play = SceneManager.ScenePlay();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(PlayScene, play);
  SceneManager.m_Scenes[kSceneOption] = std::make_unique<cScene>();
  SceneManager.Switch(kScenePlay);
  EXPECT_EQ(SceneManager.ScenePlay(), play);
  EXPECT_EQ(SceneManager.SceneOf(kSceneOption), nullptr);
}

TEST_F(SceneManagerTest, AKindOutsideTheScenesCreatesNothingAndNoPlayFieldIsLeftBehind) {
  SceneManager.Switch(kScenePlay);
  SceneManager.Switch(kSceneKinds);
  EXPECT_EQ(SceneManager.ScenePlay(), nullptr);
  EXPECT_EQ(PlayScene, nullptr);
  for (int32_t kind = 0; kind < kSceneKinds; ++kind) EXPECT_EQ(SceneManager.SceneOf(kind), nullptr);
}

// A scene kind of a table of one row: the options kind, made by a counting
// factory.
int32_t ScenesMade = 0;
std::unique_ptr<cScene> MakeCountedScene() {
  ++ScenesMade;
  return std::make_unique<cScene>();
}
constexpr cSceneRow kOneRow[] = {{kSceneOption, &MakeCountedScene, 0, 0, false}};

TEST_F(SceneManagerTest, AKindIsMadeFromItsRowOnceAndKeptWhileItIsCurrent) {
  SceneManager.m_SceneTable = kOneRow;
  ScenesMade = 0;
  SceneManager.m_nCurrentKind = SceneManager.m_nPreviousKind = kSceneOption;
  SceneManager.Switch(kSceneOption);
  SceneManager.Switch(kSceneOption);
  EXPECT_EQ(ScenesMade, 1) << "a scene that exists is kept";
  EXPECT_NE(SceneManager.SceneOf(kSceneOption), nullptr);
}

TEST_F(SceneManagerTest, AKindWithoutARowIsReportedAndMakesNothing) {
  SceneManager.m_SceneTable = kOneRow;
  ScenesMade = 0;
  SceneManager.Switch(kSceneOption);
  SceneManager.Switch(kSceneChallenge);
  EXPECT_EQ(ScenesMade, 1);
  EXPECT_EQ(SceneManager.SceneOf(kSceneOption), nullptr) << "the switch still leaves the scene before";
  EXPECT_EQ(SceneManager.SceneOf(kSceneChallenge), nullptr);
  EXPECT_NE(ReportText().find("シーン 3 は作れません"), std::string::npos) << ReportText();
  SceneManager.Switch(kNoScene);
  EXPECT_EQ(ReportText().find("シーン -1"), std::string::npos) << "no scene is asked for quietly";
}

// Every kind of the program's table makes its own scene; the play scene is
// the play field while it lives.
TEST_F(SceneManagerTest, EveryKindOfTheTableMakesItsScene) {
  for (const cSceneRow& row : SceneTable()) {
    SceneManager.Switch(row.kind);
    ASSERT_NE(SceneManager.SceneOf(row.kind), nullptr) << row.kind;
    EXPECT_EQ(PlayScene != nullptr, row.isPlay) << row.kind;
  }
  SceneManager.Clear();
  EXPECT_EQ(PlayScene, nullptr);
}

TEST_F(SceneManagerTest, ClearDeletesEveryScene) {
  SceneManager.Switch(kScenePlay);
  SceneManager.m_Scenes[kSceneTitle] = std::make_unique<cScene>();
  SceneManager.Clear();
  for (int32_t kind = 0; kind < kSceneKinds; ++kind) EXPECT_EQ(SceneManager.SceneOf(kind), nullptr);
  EXPECT_EQ(PlayScene, nullptr);
}

// A scene whose Init throws a text, as a broken set-up does.
class ThrowingScene : public cScene {
 public:
  ThrowingScene() { SetStates({}); }
  int32_t Run() override { return RunStates(); }
  void Init() override { throw "broken set-up"; }
  int32_t FadeIn() override { return ++fadeIns; }
  int fadeIns = 0;
};

TEST_F(SceneManagerTest, ATextThrownByInitIsReportedClosesTheWindowAndTheSceneGoesOn) {
  ThrowingScene scene;
  scene.Run();
  EXPECT_EQ(scene.m_nState, 0);
  EXPECT_EQ(scene.fadeIns, 1);
  EXPECT_NE(ReportText().find("broken set-up"), std::string::npos);
  EXPECT_EQ(CloseRequestCount(), 1);
  scene.Run();
  EXPECT_EQ(scene.fadeIns, 2);
  EXPECT_EQ(CloseRequestCount(), 1) << "Init runs once";
}

TEST_F(SceneManagerTest, DirectDrawFramesArePacedBy16MsAndThePlaySceneGetsTheFrameRate) {
  ASSERT_TRUE(Start({"DD32Window", false, 32, 1}));
  AddHero();
  cScenePlay& play = StartPlayScene(kPlayFrame);
  for (int frame = 0; frame < 64; ++frame) ASSERT_EQ(SceneManager.Step(), 1);
  EXPECT_EQ(host_.now - 1000, 63u * 16);
  EXPECT_EQ(host_.presented, 64);
  EXPECT_EQ(FrameCounter(), 64);
  // Frames 0..62 fill the first second; frame 63, at 1008 ms, closes it.
  EXPECT_EQ(play.m_nFps, 63);
}

// Paced as the Direct3D present paces without vertical sync (60 frames in
// each pacing second), the readout shows 60 from the second full second
// on: the frames of the last full second, the one that closed it left out.
TEST_F(SceneManagerTest, TheFrameRateReadoutReads60AtThePaceOf60) {
  ASSERT_TRUE(Start({"D3D32Window", true, 32, 1}));
  InstallFramePacing();
  FrameHost.present = nullptr;
  std::set<int32_t> readouts;
  while (host_.now - 1000 < 6000) {
    ASSERT_EQ(SceneManager.Step(), 1);
    if (host_.now - 1000 > 2100) readouts.insert(CountFps(0));
  }
  EXPECT_EQ(readouts, std::set<int32_t>{60});
}

TEST_F(SceneManagerTest, EveryStepPollsPlayerOnesInput) {
  ASSERT_TRUE(Start({"DD32Window", false, 32, 1}));
  cFakeInput keys;
  keys.HoldOnly({'Z', VK_LEFT});
  SceneManager.Step();
  EXPECT_EQ(PadInput[0].m_wButton, 1);
  EXPECT_EQ(PadInput[0].m_wDir, 1);
}

class LostSurfaceTest : public SceneManagerTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start({"DD32Full", false, 32, 0}));
    UseTestPalette();
    file_ = Bitmap("chara.bmp", testutil::Picture8(2, 1, {testutil::kRed, testutil::kBlue}));
    CharaSpSD.clear();  // whatever an earlier test of this process loaded
    DDSURFACEDATA& sd = CharaSpSD.Append();
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, file_.c_str(), 1, DDColorBits, 0, 0, 0, 0, 0, 0, 0), 0);
    lpDD->SimulateSurfaceLoss();
  }
  std::string file_;
};

TEST_F(LostSurfaceTest, LostPicturesAreReloadedBeforeTheFrame) {
  EXPECT_EQ(SceneManager.Step(), 1);
  EXPECT_EQ(CharaSpSD[0].bLost, 1);
  EXPECT_EQ(testutil::Colours(CharaSpSD[0]), testutil::ColoursOf({testutil::kRed, testutil::kBlue}));
  EXPECT_EQ(host_.presented, 1);
}

TEST_F(LostSurfaceTest, EveryPictureListComesBackAsLoadedAndTextSurfacesAreFlaggedForRedrawing) {
  const std::string file = Bitmap("pictures.bmp", testutil::Picture8(3, 1, {testutil::kGreen, testutil::kKey, testutil::kCyan}));
  for (DDSURFACEDATA* sd : {&EffectSD.Append(), &SwordSD.Append(), &ShowPicSD.emplace_back()})
    ASSERT_EQ(DDCreateSurfaceFromFile(sd, file.c_str(), 1, DDColorBits, 0, 0, 0, 0, 0, 0, 0), 0);
  DDSURFACEDATA& text = Off_Msg.emplace_back();
  ASSERT_TRUE(DDCreateSurface(&text, 8, 2, 1, 0, 0, 0, 0));
  DDSURFACEDATA fresh;
  ASSERT_EQ(DDCreateSurfaceFromFile(&fresh, file.c_str(), 1, DDColorBits, 1, 0, 0, 0, 0, 0, 0), 0);
  const std::string ecLog = (scratch_ / "EC_Game.txt").string();
  ECLogInit(1, ecLog.c_str());
  lpDD->SimulateSurfaceLoss();

  EXPECT_EQ(SceneManager.Step(), 1);
  ECLogInit(0, "");
  for (DDSURFACEDATA* sd : {&EffectSD[0], &SwordSD[0], &ShowPicSD.front()})
    EXPECT_EQ(testutil::Colours(*sd), testutil::Colours(fresh));
  EXPECT_EQ(text.bLost, 1);
  EXPECT_NE(testutil::ReadFileBytes(ecLog).find("if ( !RestoreSurface(Off_Msg) ) Off_Msg[0].bLost = 1"),
            std::string::npos);
  DDReleaseSurface(&fresh);
}

TEST_F(LostSurfaceTest, APictureThatCannotBeReloadedEndsTheStepBeforeInputIsPolled) {
  std::filesystem::remove(file_);
  cFakeInput keys;
  keys.HoldOnly({'Z'});
  EXPECT_EQ(SceneManager.Step(), 0);
  EXPECT_EQ(PadInput[0].m_wButton, 0);
  EXPECT_EQ(host_.presented, 0);
}

// The DirectDraw presents: a window copies the frame at once; full screen
// flips with the display unless the clock paces or the stage runs faster
// than the display, when it copies.
struct PresentCase {
  const char* name;
  int windowMode;
  int32_t timerPacing;
  int32_t stageFps;
  int expectedSyncRate;
};

class PresentTest : public SceneManagerTest, public ::testing::WithParamInterface<PresentCase> {};

TEST_P(PresentTest, TheFrameReachesTheDisplayTheWayThePlayAsks) {
  const PresentCase& c = GetParam();
  ASSERT_TRUE(Start({"DD", false, 32, c.windowMode}));
  FrameHost.present = nullptr;
  bTimerPacing = c.timerPacing;
  Stage.Fps = c.stageFps;
  StartPlayScene(kPlayFrame);
  SceneManager.Present();
  EXPECT_EQ(output_.FrameCount(), 1);
  EXPECT_EQ(output_.LastSyncRate(), c.expectedSyncRate);
}

INSTANTIATE_TEST_SUITE_P(Presents, PresentTest,
                         ::testing::Values(PresentCase{"Window", 1, 1, 60, 0}, PresentCase{"Flip", 0, 0, 60, 60},
                                           PresentCase{"TimerPacing", 0, 1, 60, 0},
                                           PresentCase{"FastStage", 0, 0, 120, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
