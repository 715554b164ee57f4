// The challenge select: the rows it lists, the stage a row loads, the lives
// a challenge starts with, the list position kept over a challenge, a
// missing stage file and an opened count beyond the project's challenges.

#include "scenes/scene_challenge.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/load_context.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_images.h"
#include "data/system_data.h"
#include "draw/picture_table.h"
#include "platform/message_box.h"
#include "scenes/scene_test_util.h"
#include "sound/sound_requests.h"

namespace {

using testutil::Picture8;
using testutil::RequestedSounds;

// The pictures of the scene, three opened challenges of the project's 40,
// and challenge play chosen at the title.
class ChallengeSceneTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    std::filesystem::create_directories("bmp");
    std::filesystem::create_directories("data/stg4");
    std::filesystem::create_directories("user_data/challenge");
    using testutil::WriteBmp;
    WriteBmp("bmp/Accessory.bmp", Picture8(128, 128, std::vector<uint32_t>(128 * 128, testutil::kYellow)));
    WriteBmp("bmp/Window.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kWhite)));
    for (uint32_t* count : {&LoadContext.animeCount, &LoadContext.animeSetCount, &LoadContext.charaBmpCount,
                            &LoadContext.effectCount, &LoadContext.charaEffectCount, &LoadContext.scrEffectCount,
                            &LoadContext.pictureCount, &LoadContext.soundCount, &LoadContext.bgmCount})
      *count = 100;
    // The count is shared by all tests, and one of them expects it to be 0 at its end.
    ResetCloseRequestCount();
    SystemData.nChallengeStages = 40;
    SystemData.bAllChallengesOpen = 0;
    SaveData.Reset();
    // One result for each of the project's challenges; the test with 60 opened relies on there
    // being only 40.
    SaveData.ChallengeResults.assign(40, cSaveIntPair{});
    SaveData.nChallengesOpen = 3;
    SceneManager.m_nPlayMode = kPlayChallenge;
    SceneManager.m_nTitleEntry = kTitleChallenge;
    SceneManager.m_nPreviousKind = kSceneTitle;
  }
  void TearDown() override { scene_.reset(); }

  static void WriteStageFile(const char* path) {
    testutil::StageImage stage = testutil::NewStageImage();
    stage.placedCharas = {testutil::HeroImage()};
    testutil::WriteFileBytes(path, stage.File());
  }

  // A new challenge select, run until its list takes keys.
  cSceneChallenge& OpenList() {
    // The new scene shares no members with the one before, so a position that survives must have
    // come through SceneManager.
    scene_ = std::make_unique<cSceneChallenge>();
    Hold(0, 0);
    // The limit of 40 frames makes a scene that never reaches its list fail the check below and
    // not hang the test.
    for (int frame = 0; frame < 40 && scene_->m_nState != kChallengeList; ++frame) scene_->Run();
    EXPECT_EQ(scene_->m_nState, kChallengeList);
    // Drops what the opening asked for, so a test sees only the sounds of its own presses.
    RequestedSounds().clear();
    return *scene_;
  }

  // One press of these words and its release.
  void Press(int16_t dir, int16_t buttons) {
    // Takes two frames, one with the keys down and one with them up, so the next call with the
    // same key is a new press and not a key still held.
    Hold(dir, buttons);
    scene_->Run();
    Hold(0, 0);
    scene_->Run();
  }

  std::unique_ptr<cSceneChallenge> scene_;
};

TEST_F(ChallengeSceneTest, ThreeOpenedChallengesGiveThreeRowsAndDownStopsOnTheLast) {
  cSceneChallenge& list = OpenList();
  EXPECT_EQ(list.m_nStageCount, 3);
  EXPECT_EQ(list.m_nVisibleRows, 3);
  // Two presses reach row 2, the last of three; the other three must change nothing.
  for (int i = 0; i < 5; ++i) Press(kDirDown, 0);
  EXPECT_EQ(MenuCursor.Current().row, 2) << "no wrap to the top";
  EXPECT_EQ(list.m_nListTop, 0);
  // The first row stands at y 160 and each further one 32 lower, so row 2 is at 224.
  EXPECT_EQ(MenuCursor.Current().y, 160 + 2 * 32);

  // Destroys the first select before another is built; `list` must not be used from here on.
  scene_.reset();
  // Overrides the opened count, which is still 3: all 40 are listed, 10 of them visible at a time.
  SystemData.bAllChallengesOpen = 1;
  cSceneChallenge& all = OpenList();
  EXPECT_EQ(all.m_nStageCount, 40);
  EXPECT_EQ(all.m_nVisibleRows, 10);
}

TEST_F(ChallengeSceneTest, DecidingAChallengeLoadsTheNewestVersionOfItsFirstPartAndStartsItsPlay) {
  // The versions leave a gap at 001, so loading 002 shows that the highest number present is
  // taken.
  WriteStageFile("data/stg4/c07-1.stg4_000");
  WriteStageFile("data/stg4/c07-1.stg4_002");
  SaveData.nChallengesOpen = 10;
  struct Case {
    int32_t unlimited, startLives, lives;
  };
  // With limited lives, 3 to start with leave 2 in nLives. With unlimited lives the configured 3
  // is ignored and both fields hold the unlimited value.
  for (const Case& c : {Case{0, 3, 2}, Case{1, kUnlimitedLives, kUnlimitedLives}}) {
    SystemData.UnlimitedLives[kPlayChallenge] = c.unlimited;
    SystemData.StartLives[kPlayChallenge] = 3;
    // Cursor rows count from 0 and challenges from 1, so row 6 loads c07. It is set in each round
    // because both rounds open a new select.
    SceneManager.m_nChallengeCursor = 6;
    SceneManager.m_nChallengeTop = 0;
    OpenList();
    Press(0, kButtonDecide);
    EXPECT_EQ(scene_->m_nState, kChallengeFadeOut);
    EXPECT_EQ(SceneManager.m_nNextKind, kScenePlay);
    EXPECT_NE(Stage.FilePath.find("c07-1.stg4_002"), std::string::npos) << Stage.FilePath;
    EXPECT_EQ(SaveData.StageBase, "data\\stg4\\c07.");
    EXPECT_EQ(SaveData.nStageNo, 7);
    EXPECT_EQ(SaveData.nPartNo, 1);
    EXPECT_EQ(SaveData.bMultiPart, 1);
    EXPECT_EQ(SaveData.nStartLives, c.startLives);
    EXPECT_EQ(SaveData.nLives, c.lives);
    EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{kSoundDecide}));
  }
}

TEST_F(ChallengeSceneTest, TheCursorAndTheScrollPositionSurviveAChallenge) {
  WriteStageFile("data/stg4/c12-1.stg4_000");
  SaveData.nChallengesOpen = 20;
  SceneManager.m_nChallengeCursor = 11;
  // With row 5 at the top, row 11 is the seventh line shown, at y 160 + 6 * 32 = 352.
  SceneManager.m_nChallengeTop = 5;
  cSceneChallenge& list = OpenList();
  EXPECT_EQ(MenuCursor.Current().row, 11);
  EXPECT_EQ(list.m_nListTop, 5);
  Press(0, kButtonDecide);
  ASSERT_EQ(scene_->m_nState, kChallengeFadeOut);
  EXPECT_EQ(SceneManager.m_nChallengeCursor, 11);
  EXPECT_EQ(SceneManager.m_nChallengeTop, 5);
  // Back after the challenge: where it was left.
  OpenList();
  EXPECT_EQ(MenuCursor.Current().row, 11);
  EXPECT_EQ(scene_->m_nListTop, 5);
  EXPECT_EQ(MenuCursor.Current().y, 160 + 6 * 32);
}

TEST_F(ChallengeSceneTest, AMissingStageFileRefusesAndTheListStays) {
  // The cursor starts on row 0, challenge 1, for which no test here writes a stage file.
  OpenList();
  Press(0, kButtonDecide);
  EXPECT_EQ(scene_->m_nState, kChallengeList);
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{kSoundRefuse}));
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("data\\stg4\\c01-1.stg4"), std::string::npos);
  // Cancel still leads to the title, which shows that the list takes keys again after the message.
  Press(0, kButtonCancel);
  EXPECT_EQ(scene_->m_nState, kChallengeFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneTitle);
}

TEST_F(ChallengeSceneTest, AnOpenedCountBeyondTheResultsListsSafely) {
  SaveData.nChallengesOpen = 60;  // not brought to the project's count
  // Index 39 is the last result there is; rows 40 to 59 are listed without one.
  SaveData.ChallengeResults[39].bPairCleared = 1;
  SceneManager.m_nChallengeCursor = 59;
  // Too far down for 60 rows with 10 visible: the last full page starts at 60 - 10 = 50, and the
  // list top is brought back to that.
  SceneManager.m_nChallengeTop = 55;
  cSceneChallenge& list = OpenList();
  EXPECT_EQ(MenuCursor.Current().row, 59);
  EXPECT_EQ(list.m_nListTop, 50);
  for (int i = 0; i < 3; ++i) Press(kDirDown, 0);
  EXPECT_EQ(MenuCursor.Current().row, 59);
  EXPECT_EQ(CloseRequestCount(), 0) << "no guard fired";
}

TEST_F(ChallengeSceneTest, TheScreenIsDrawnOnlyWhenSomethingShownChanges) {
  SystemData.RankingSets[kPlayChallenge].bRankingOn = 1;
  cSceneChallenge& list = OpenList();
  // The opening has drawn the screen already, so only the difference from this count matters.
  const int32_t draws = list.m_nScreenDraws;
  for (int i = 0; i < 10; ++i) scene_->Run();
  EXPECT_EQ(list.m_nScreenDraws, draws) << "idle frames only show it";
  Press(kDirDown, 0);
  // The press covers two frames but costs one draw: the frame with the key released changes
  // nothing shown.
  EXPECT_EQ(list.m_nScreenDraws, draws + 1);
  Press(0, 4);  // button 3: the ranking panel
  EXPECT_EQ(SaveData.bShowRanking, 1);
  EXPECT_EQ(list.m_nScreenDraws, draws + 2);
  // Holds everything asked for since the list opened, so the cursor move before it added no sound.
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{kSoundRankingPanel}));
}

}  // namespace
