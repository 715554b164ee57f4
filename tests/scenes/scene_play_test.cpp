// The stage-play scene's states, driven frame by frame: the banners, the
// pause menu, the misses, the result screen, the retry prompt, game over,
// the fade-out and the first frame.

#include "scenes/scene_play.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/save_data.h"
#include "draw/dd_surface.h"
#include "draw/picture_table.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "scenes/scene_test_util.h"

namespace {

using testutil::RequestedSounds;

// Shared fixture for driving the play scene by hand: a test sets the globals, gets a scene in the
// wanted state from StartPlayScene, then runs single frames through the helpers below. Settings
// made before the first Run are the ones that frame sees.
class PlaySceneTest : public testutil::SceneTest {
 protected:
  PlaySceneTest() {
    // Loading a stage's backgrounds overwrites these file names in the global PictureTable, so
    // they are copied into strings here and the destructor writes them back. Without that, one
    // test's names would still be in the table for the next.
    for (int32_t k = 0; k < kBackgroundSlots; ++k) backgroundNames_[static_cast<size_t>(k)] = PictureTable[kPictureBackground + k].szFile;
  }
  ~PlaySceneTest() override {
    SceneManager.Clear();  // the scene releases its pictures while the library is up
    for (int32_t k = 0; k < kBackgroundSlots; ++k) PictureTable[kPictureBackground + k].SetFile(backgroundNames_[static_cast<size_t>(k)].c_str());
  }

  // The starting point is free play of a stage file with one hero, the banners off and no test
  // play. A test changes just what it is about; with no banner on, the start banner state is left
  // in its first frame.
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    AddHero();
    cCharaDef placedHero;
    placedHero.controller = 0;
    placedHero.graphicNo = 1;
    Stage.PlacedCharas.assign(1, placedHero);
    Stage.ShowStageBanner = Stage.ShowStartBanner = Stage.ShowClearBanner = Stage.ShowGameOverBanner = 0;
    Stage.SkipResult = 0;
    Stage.TakeOverHero = 0;
    SceneManager.m_nPlayMode = kPlayFree;
    SceneManager.m_nTitleEntry = kTitleStageFile;
    bTestPlay = 0;
    bFromEditor = 0;
    // Zeros as the checkpoint's variables give the retry test a known value: a variable set to 5
    // must read 0 once the checkpoint is restored.
    SaveData.CheckpointVars.assign(kCommonVarCount, 0);
  }

  // Runs frames with player 1's words cleared until the scene leaves
  // `state`; the number of frames run, or `limit` + 1 when it stays.
  static int FramesInState(cScenePlay& scene, int32_t state, int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame) {
      Hold(0, 0);
      scene.Run();
      // The state is compared after the frame ran, so a scene that leaves at once gives 1, not 0.
      // A result of `limit` + 1 cannot be mistaken for leaving in the last frame allowed.
      if (scene.m_nState != state) return frame;
    }
    return limit + 1;
  }

  // One frame with these words.
  static void RunWith(cScenePlay& scene, int16_t dir, int16_t buttons) {
    // The words count as held from one call to the next: two calls with the same button are one
    // press. Tests put a call with 0, 0 between two presses that must both count.
    Hold(dir, buttons);
    scene.Run();
  }

  // From the pause menu's first frame (cursor on "resume"): `moves` rows
  // down (negative: up), then decide.
  static void ChoosePauseRow(cScenePlay& scene, int moves) {
    // Step 0 makes the next frame the menu's first, and a direction held in that very frame
    // already moves the cursor. From resume in row 1, -1 reaches quit in row 0, 1 reaches retry in
    // row 2, and 2 reaches the map in row 3.
    scene.m_nStep = 0;
    for (int i = 0; i < (moves < 0 ? -moves : moves); ++i) {
      RunWith(scene, moves < 0 ? kDirUp : kDirDown, 0);
      // Letting go between moves makes the next one a new press; two rows down would otherwise be
      // one long hold.
      RunWith(scene, 0, 0);
    }
    if (moves == 0) RunWith(scene, 0, 0);
    RunWith(scene, 0, kButtonDecide);
  }

 private:
  std::array<std::string, kBackgroundSlots> backgroundNames_;
};

// ---- Start banners

struct BannerCase {
  const char* name;
  int32_t playMode;
  int32_t stageBanner;
  int32_t startBanner;
  int32_t testPlay;
  int32_t fromEditor;
  // The frame in which the scene leaves the banner state: 79 for a banner shown, plus the one that
  // finds nothing more to show. That gives 1 for none, 80 for one and 79 + 79 + 1 = 159 for both.
  int framesToPlay;
};

class StartBannerTest : public PlaySceneTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(StartBannerTest, EachBannerShows79FramesAndTheNextStartsInThe80th) {
  const BannerCase& c = GetParam();
  SceneManager.m_nPlayMode = c.playMode;
  Stage.ShowStageBanner = c.stageBanner;
  Stage.ShowStartBanner = c.startBanner;
  bTestPlay = c.testPlay;
  bFromEditor = c.fromEditor;
  cScenePlay& scene = StartPlayScene(kPlayStartBanner);
  EXPECT_EQ(FramesInState(scene, kPlayStartBanner), c.framesToPlay);
  EXPECT_EQ(scene.m_nState, kPlayFrame);
  EXPECT_EQ(scene.m_nBannerFrames, 0);
}

// With both switches on, a replay still takes 80 frames, the time of a single banner. Test play
// shows both like normal play, but test play started from the editor skips them and is left in
// frame 1.
INSTANTIATE_TEST_SUITE_P(
    Banners, StartBannerTest,
    ::testing::Values(BannerCase{"None", kPlayFree, 0, 0, 0, 0, 1}, BannerCase{"StageNumber", kPlayFree, 1, 0, 0, 0, 80},
                      BannerCase{"Start", kPlayStory, 0, 1, 0, 0, 80}, BannerCase{"Both", kPlayFree, 1, 1, 0, 0, 159},
                      BannerCase{"ReplaySignOnly", kPlayReplay, 1, 1, 0, 0, 80},
                      BannerCase{"TestPlay", kPlayFree, 1, 1, 1, 0, 159},
                      BannerCase{"EditorTestPlay", kPlayFree, 1, 1, 1, 1, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlaySceneTest, TheStageBannerIsDrawnInFrame79AndGoneInFrame80) {
  UseTestPalette();
  // No pictures are loaded in this fixture, so the words picture is made by hand and filled with
  // red. Whatever part of it the banner copies, a red pixel on the screen then means that the
  // banner was drawn there.
  ASSERT_TRUE(DDCreateSurface(&PictureSD[kPictureWords], 256, 256, 1, 0, 0, 0, 0));
  DDClear(&PictureSD[kPictureWords], testutil::kRed);
  Stage.ShowStageBanner = 1;
  SaveData.nPartNo = 3;
  cScenePlay& scene = StartPlayScene(kPlayStartBanner);
  const auto colourAt = [](int x, int y) {
    return PixelToArgb(testutil::Memory(BackBuffer).Format(), testutil::Memory(BackBuffer).Pixel(x, y)) & 0xFFFFFF;
  };
  for (int frame = 1; frame <= 80; ++frame) {
    // Clearing to blue before the scene runs removes the last frame's banner; without it, frame 80
    // would still show the red of frame 79.
    DDClear(&BackBuffer, testutil::kBlue);
    scene.Run();
    const bool drawn = frame < 80;
    EXPECT_EQ(colourAt(256, 224) == 0xFF0000u, drawn) << "label, frame " << frame;
    EXPECT_EQ(colourAt(384, 224) == 0xFF0000u, drawn) << "stage number, frame " << frame;
  }
  EXPECT_EQ(scene.m_nState, kPlayFrame);
}

TEST_F(PlaySceneTest, PlayStartsWithTheHerosStandingOrFlyingAnimation) {
  for (int32_t flying : {0, 1}) {
    // The flag must be set before the frame that enters play, since that frame picks the
    // animation: sequence 2 for a flying hero, 0 for a standing one.
    Player[0].m_bFlying = flying;
    cScenePlay& scene = StartPlayScene(kPlayStartBanner);
    scene.Run();
    EXPECT_EQ(Player[0].m_Anime.CurrentSequence(), flying != 0 ? 2 : 0);
  }
}

// ---- Pause menu

struct PauseCase {
  const char* name;
  int32_t playMode;
  int32_t retrySwitch;  // the story's or the challenge's, by the mode
  int32_t toMapSwitch;
  int32_t cleared;
  int32_t retry;
  int32_t toMap;
};

class PauseMenuTest : public PlaySceneTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseMenuTest, TheModeAndTheProgressDecideWhichItemsAreOffered) {
  const PauseCase& c = GetParam();
  SceneManager.m_nPlayMode = c.playMode;
  // The case's one switch goes into both settings, so a row works for either mode. A challenge
  // must then ignore the map switch, which is on in its rows while the item stays disabled.
  SystemData.bStoryPauseRetry = SystemData.bChallengePauseRetry = c.retrySwitch;
  SystemData.bStoryPauseToMap = c.toMapSwitch;
  SaveData.nStageNo = 5;
  // Stage 5 has its mark at index 5 in ClearFlags but at index 4 in ChallengeResults, which is
  // resized to 5 so that this entry exists.
  SaveData.ClearFlags[5] = c.cleared;
  SaveData.ChallengeResults.resize(5);
  SaveData.ChallengeResults[4].bPairCleared = c.cleared;
  cScenePlay& scene = StartPlayScene(kPlayPauseMenu);
  RunWith(scene, 0, 0);
  ASSERT_EQ(scene.m_PauseMenu.size(), 4u);
  std::vector<int32_t> enabled;
  for (const cCmd& item : scene.m_PauseMenu) enabled.push_back(item.enabled);
  // The items stand in the order quit, resume, retry, map. The first two are enabled in all the
  // cases; the case decides the other two.
  EXPECT_EQ(enabled, (std::vector<int32_t>{1, 1, c.retry, c.toMap}));
  EXPECT_EQ(scene.m_PauseMenu[0].label, SystemData.SystemTexts[19]);
  EXPECT_EQ(scene.m_PauseMenu[3].label, SystemData.SystemTexts[22]);
  EXPECT_EQ(MenuCursor.Current().row, 1) << "the cursor starts on resume";
}

// In the story, retry and map each need their switch and a cleared stage. A challenge needs the
// same for retry and has no way to the map. A stage file and a replay offer retry with the switch
// off and nothing cleared.
INSTANTIATE_TEST_SUITE_P(
    Items, PauseMenuTest,
    ::testing::Values(PauseCase{"StoryCleared", kPlayStory, 1, 1, 1, 1, 1},
                      PauseCase{"StoryNotCleared", kPlayStory, 1, 1, 0, 0, 0},
                      PauseCase{"StorySwitchesOff", kPlayStory, 0, 0, 1, 0, 0},
                      PauseCase{"StoryRetryOnly", kPlayStory, 1, 0, 1, 1, 0},
                      PauseCase{"ChallengeCleared", kPlayChallenge, 1, 1, 1, 1, 0},
                      PauseCase{"ChallengeNotCleared", kPlayChallenge, 1, 1, 0, 0, 0},
                      PauseCase{"StageFile", kPlayFree, 0, 0, 0, 1, 0},
                      PauseCase{"Replay", kPlayReplay, 0, 0, 0, 1, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlaySceneTest, ResumeAndCancelGoBackToTheSavedStateAndLatchTheButtons) {
  for (int16_t button : {kButtonDecide, kButtonCancel}) {
    // The list of sounds grows over both passes of the loop, so it is emptied to leave just this
    // button's sound: 1 for decide, 2 for cancel.
    RequestedSounds().clear();
    cScenePlay& scene = StartPlayScene(kPlayPauseMenu);
    scene.m_nStep = 0;
    // The saved state and step differ from the menu's own state and step 0, so the checks after
    // the frame show that both were restored and not merely left alone.
    scene.m_nSavedState = kPlayResult;
    scene.m_nSavedStep = 1;
    scene.m_bButtonLatch = 0;
    RunWith(scene, 0, button);
    EXPECT_EQ(scene.m_nState, kPlayResult);
    EXPECT_EQ(scene.m_nStep, 1);
    EXPECT_EQ(scene.m_bButtonLatch, 1);
    EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{button == kButtonDecide ? 1u : 2u}));
    RunWith(scene, 0, 0);  // the buttons are let go before the next try
  }
}

TEST_F(PlaySceneTest, QuittingTestPlayClosesTheProgram) {
  bTestPlay = 1;
  cScenePlay& scene = StartPlayScene(kPlayPauseMenu);
  // Set beforehand to show that quitting test play leaves the next scene as it was and asks for
  // the program to close, where other play would choose the title.
  SceneManager.m_nNextKind = kScenePlay;
  ChoosePauseRow(scene, -1);
  EXPECT_EQ(scene.m_nState, kPlayFadeOut);
  EXPECT_EQ(CloseRequestCount(), 1);
  EXPECT_EQ(SceneManager.m_nNextKind, kScenePlay);
}

TEST_F(PlaySceneTest, QuittingOtherPlayGoesToTheTitle) {
  cScenePlay& scene = StartPlayScene(kPlayPauseMenu);
  ChoosePauseRow(scene, -1);
  EXPECT_EQ(scene.m_nState, kPlayFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneTitle);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(PlaySceneTest, RetryFromThePauseMenuRestoresTheLivesToo) {
  SaveData.nLives = 2;
  // Current and checkpoint lives differ, so 7 afterwards can come only from the checkpoint. A
  // retry after a miss goes the other way: it keeps the reduced count.
  SaveData.CheckpointLives = 7;
  SaveData.CommonVars[0] = 5;
  cScenePlay& scene = StartPlayScene(kPlayPauseMenu);
  ChoosePauseRow(scene, 1);
  EXPECT_EQ(scene.m_nState, kPlayStartBanner);
  EXPECT_EQ(scene.m_nStep, 0);
  EXPECT_EQ(SaveData.nLives, 7);
  EXPECT_EQ(SaveData.CommonVars[0], 0);
}

TEST_F(PlaySceneTest, BackToTheMapGivesUpWithoutRestoringTheLives) {
  // The map item is enabled for a cleared story stage, so the mode and stage 2's clear flag must
  // be set before the menu's first frame builds the items.
  SceneManager.m_nPlayMode = kPlayStory;
  SaveData.nStageNo = 2;
  SaveData.ClearFlags[2] = 1;
  SaveData.nLives = 2;
  SaveData.CheckpointLives = 7;
  cScenePlay& scene = StartPlayScene(kPlayPauseMenu);
  ChoosePauseRow(scene, 2);
  EXPECT_EQ(scene.m_nState, kPlayFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneWorldMap);
  EXPECT_EQ(SaveData.bGaveUp, 1);
  EXPECT_EQ(SaveData.nLives, 2);
}

// ---- The hero's defeat

struct MissCase {
  const char* name;
  int32_t playMode;
  int32_t testPlay;
  int32_t lives;
  int32_t retryPrompt;
  int32_t state;
  int32_t livesAfter;
};

class HeroMissTest : public PlaySceneTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(HeroMissTest, TheEndOfTheDyingDisplayTakesALifeAndDecidesWhatFollows) {
  const MissCase& c = GetParam();
  SceneManager.m_nPlayMode = c.playMode;
  bTestPlay = c.testPlay;
  SystemData.bStoryRetryPrompt = c.retryPrompt;
  SaveData.nLives = c.lives;
  // A count that the other cases do not end with: 9 afterwards means the lives came from the
  // checkpoint, as they do for a replay.
  SaveData.CheckpointLives = 9;
  Player[0].m_bDefeated = 1;
  Player[0].m_nDyingFrames = Stage.Fps;  // its dying display ends with this frame
  cScenePlay& scene = StartPlayScene(kPlayFrame);
  // A step other than 0 shows that entering the retry prompt resets it; the prompt would otherwise
  // start in the middle of its steps.
  scene.m_nStep = 3;
  // StepHeroLook returns 1 in the frame that ends the dying display, and that is the moment to
  // take the miss. The two calls must come in this order.
  ASSERT_EQ(scene.StepHeroLook(0), 1);
  scene.TakeMissAfterDyingDisplay();
  EXPECT_EQ(scene.m_nState, c.state);
  EXPECT_EQ(SaveData.nLives, c.livesAfter);
  if (c.state == kPlayRetryPrompt) {
    EXPECT_EQ(scene.m_nStep, 0);
  }
}

// With 2 lives a miss leaves 1 and starts again; with 0 there is none to take and the game is
// over. Test play goes on at 0, and 999999 stays as it is. The prompt setting counts in the story;
// the replay row has it on and starts over without asking.
INSTANTIATE_TEST_SUITE_P(
    Misses, HeroMissTest,
    ::testing::Values(MissCase{"Retry", kPlayFree, 0, 2, 0, kPlayStartBanner, 1},
                      MissCase{"LastLifeLost", kPlayFree, 0, 0, 0, kPlayGameOver, 0},
                      MissCase{"TestPlayNeverRunsOut", kPlayFree, 1, 0, 0, kPlayStartBanner, 0},
                      MissCase{"Unlimited", kPlayFree, 0, 999999, 0, kPlayStartBanner, 999999},
                      MissCase{"StoryAsks", kPlayStory, 0, 2, 1, kPlayRetryPrompt, 1},
                      MissCase{"StoryWithoutPrompt", kPlayStory, 0, 2, 0, kPlayStartBanner, 1},
                      MissCase{"ReplayStartsOver", kPlayReplay, 0, 2, 1, kPlayStartBanner, 9}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlaySceneTest, ALivingHeroTakesNoMiss) {
  SaveData.nLives = 2;
  cScenePlay& scene = StartPlayScene(kPlayFrame);
  // A result of 0 says that no dying display ended in this frame, so there is no miss to take and
  // the lives and the state stay.
  EXPECT_EQ(scene.StepHeroLook(0), 0);
  EXPECT_EQ(scene.m_nState, kPlayFrame);
  EXPECT_EQ(SaveData.nLives, 2);
}

TEST_F(PlaySceneTest, AMissForgetsTheCarriedGroupsTheProjectNames) {
  // SetUp turned the taking over of the hero off; this test is about what is carried from stage to
  // stage, so it goes back on.
  Stage.TakeOverHero = 1;
  SystemData.ForgetMask.Fill(0);
  // One group is marked and the carried flags are all 1: after the miss, flag 3 must be cleared
  // while its neighbour 2 is kept.
  SystemData.ForgetMask[3] = 1;
  SaveData.CarryFlags.Fill(1);
  SaveData.nLives = 2;
  Player[0].m_bDefeated = 1;
  Player[0].m_nDyingFrames = Stage.Fps;  // its dying display ends with this frame
  cScenePlay& scene = StartPlayScene(kPlayFrame);
  ASSERT_EQ(scene.StepHeroLook(0), 1);
  scene.TakeMissAfterDyingDisplay();
  EXPECT_EQ(SaveData.CarryFlags[3], 0);
  EXPECT_EQ(SaveData.CarryFlags[2], 1);
}

TEST_F(PlaySceneTest, LivesAreTakenOnlyWhenTheyCount) {
  cScenePlay& scene = StartPlayScene(kPlayFrame);
  cSaveData progress;
  // Each row is test play, lives, result, lives after. The result tells whether play may go on:
  // the last life still gives 1 as it goes from 1 to 0, and the next miss finds 0 and gives 0. A
  // negative count is treated as none left and is not lowered further.
  for (const auto& [testPlay, lives, result, after] : std::vector<std::array<int32_t, 4>>{
           {1, 0, 1, 0}, {0, 999999, 1, 999999}, {0, 3, 1, 2}, {0, 1, 1, 0}, {0, 0, 0, 0}, {0, -4, 0, -4}}) {
    bTestPlay = testPlay;
    progress.nLives = lives;
    EXPECT_EQ(scene.UseLife(progress), result) << "lives " << lives;
    EXPECT_EQ(progress.nLives, after) << "lives " << lives;
  }
}

// ---- Result screen

struct ResultCase {
  const char* name;
  int32_t clearBanner;
  int32_t skipResult;
  int framesToLeave;  // without any key
};

class ResultScreenTest : public PlaySceneTest, public ::testing::WithParamInterface<ResultCase> {};

// The counter gains 4 a frame and stands at 196 in frame 50, so with the clear banner a skipped
// result is left in frame 51, at 200. Without the banner the wait falls away and frame 2 leaves. A
// result that is not skipped outlasts the 300 frames, hence 301.
TEST_P(ResultScreenTest, TheScreenCanBeLeftOnceTheCounterReaches200) {
  const ResultCase& c = GetParam();
  Stage.ShowClearBanner = c.clearBanner;
  Stage.SkipResult = c.skipResult;
  cScenePlay& scene = StartPlayScene(kPlayFrame);
  scene.EndStage();
  EXPECT_EQ(FramesInState(scene, kPlayResult, 300), c.framesToLeave);
  // The case that waits for a key is still in the result state after 300 frames, so what leaving
  // sets up is checked for the other two alone.
  if (c.framesToLeave <= 300) {
    EXPECT_EQ(scene.m_nState, kPlayFadeOut);
    EXPECT_EQ(SceneManager.m_nNextKind, kScenePlay) << "a stage file is played again";
    EXPECT_EQ(scene.m_nBannerFrames, 0);
    EXPECT_EQ(scene.m_nStep, 0);
    EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{14})) << "the stage-end sound alone";
  }
}

INSTANTIATE_TEST_SUITE_P(Timing, ResultScreenTest,
                         ::testing::Values(ResultCase{"SkippedWithBanner", 1, 1, 51},
                                           ResultCase{"SkippedWithoutBanner", 0, 1, 2},
                                           ResultCase{"ShownWaitsForTheKey", 1, 0, 301}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlaySceneTest, TheDecideKeyLeavesTheResultOnlyOnceTheBannerIsUp) {
  Stage.ShowClearBanner = 1;
  cScenePlay& scene = StartPlayScene(kPlayFrame);
  scene.EndStage();
  for (int frame = 1; frame < 50; ++frame) RunWith(scene, 0, 0);
  RunWith(scene, 0, kButtonDecide);  // frame 50: the counter was 196
  EXPECT_EQ(scene.m_nState, kPlayResult);
  RunWith(scene, 0, kButtonDecide);  // still held: not a new press
  EXPECT_EQ(scene.m_nState, kPlayResult);
  RunWith(scene, 0, 0);
  // After one frame with the button up this counts as a new press, and the counter is past 200.
  // The sounds confirm it: one decide sound after the stage-end sound, none for the two presses
  // that were refused.
  RunWith(scene, 0, kButtonDecide);
  EXPECT_EQ(scene.m_nState, kPlayFadeOut);
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{14, 1}));
}

// ---- Retry prompt and game over

TEST_F(PlaySceneTest, TheRetryPromptRetriesOrGoesBackToTheMap) {
  cScenePlay& scene = StartPlayScene(kPlayRetryPrompt);
  RunWith(scene, 0, kButtonDecide);
  EXPECT_EQ(scene.m_nState, kPlayStartBanner);
  EXPECT_EQ(SaveData.bGaveUp, 0);

  // The same scene is put back at the prompt's first step, which sets the cursor to row 0 again.
  // The frame with down held also lets go of the decide button from the first half, so that the
  // next decide is a new press.
  scene.m_nState = kPlayRetryPrompt;
  scene.m_nStep = 0;
  RunWith(scene, kDirDown, 0);
  EXPECT_EQ(MenuCursor.Current().row, 1);
  RunWith(scene, 0, kButtonDecide);
  EXPECT_EQ(scene.m_nState, kPlayFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneWorldMap);
  EXPECT_EQ(SaveData.bGaveUp, 1);
  // One sound for each of the two decisions; moving the cursor asked for none.
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{1, 1}));
}

TEST_F(PlaySceneTest, GameOverWaitsForTheDecideButtonAndGoesToTheTitle) {
  Stage.ShowGameOverBanner = 1;
  cScenePlay& scene = StartPlayScene(kPlayGameOver);
  // A result of 101 means that the scene was still waiting after 100 frames without a key: the
  // state has no time limit within them.
  EXPECT_EQ(FramesInState(scene, kPlayGameOver, 100), 101);
  RunWith(scene, 0, kButtonDecide);
  EXPECT_EQ(scene.m_nState, kPlayFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneTitle);
  EXPECT_EQ(RequestedSounds(), (std::vector<WPARAM>{1}));
}

// ---- Fade-out and the first frame

TEST_F(PlaySceneTest, TheFadeOutHandsOverToTheNextSceneAndResetsTheFrameRate) {
  SaveData.bMultiPart = 1;  // the next part is loaded already: no reload
  // A rate other than 60 makes the reset visible. The scene object outlives the change to the map,
  // so its state can still be read afterwards.
  SceneManager.m_nFps = 30;
  SceneManager.m_nNextKind = kSceneWorldMap;
  cScenePlay& scene = StartPlayScene(kPlayFadeOut);
  EXPECT_LE(FramesInState(scene, kPlayFadeOut, 20), 20);
  EXPECT_EQ(scene.m_nState, kStateInit);
  EXPECT_EQ(SceneManager.m_nFps, 60);
  EXPECT_EQ(SceneManager.m_nCurrentKind, kSceneWorldMap);
  EXPECT_EQ(SceneManager.m_nPreviousKind, kScenePlay);
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(PlaySceneTest, AStageFileThatCannotBeReadAgainClosesTheProgram) {
  bTestPlay = 1;
  SaveData.bMultiPart = 1;
  // No file has this name, so reading the stage again fails. The fade-out clears bMultiPart and
  // asks for the program to close once.
  Stage.FilePath = "data\\stg4\\gone.stg4_000";
  cScenePlay& scene = StartPlayScene(kPlayFadeOut);
  FramesInState(scene, kPlayFadeOut, 20);
  EXPECT_EQ(SaveData.bMultiPart, 0);
  EXPECT_EQ(CloseRequestCount(), 1);
}

// Runs in the test's folder, where the stage's pictures are.
class PlaySceneInitTest : public PlaySceneTest {
 protected:
  // A small picture for every play picture made from a file.
  static void WritePlayPictures() {
    for (int32_t k : kPlayPictures) {
      std::string name = PictureTable[k].szFile;
      const bool background = k >= kPictureBackground && k < kPictureBackground + kBackgroundSlots;
      // The backgrounds take their file names from the stage, not from the table's own entries,
      // and an entry named "E" stands for no file to write.
      if (background || name == "E") continue;
      for (char& c : name)
        if (c == '\\') c = '/';
      // The table's names use backslashes, turned into slashes above so that the folder can be
      // split off. It must exist before the bitmap is written into it.
      std::filesystem::create_directories(std::filesystem::path(name).parent_path());
      testutil::WriteBmp(name, testutil::Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kRed)));
    }
  }
};

TEST_F(PlaySceneInitTest, AFirstVisitLoadsThePicturesAndStartsWithTheVisitsLives) {
  WritePlayPictures();
  // Coming from the title makes this a first visit: the lives are dealt out from nStartLives and
  // the run's score of 500 goes back to 0. Going on from an earlier play keeps the lives instead.
  SceneManager.m_nPreviousKind = kSceneTitle;
  SaveData.nStartLives = 3;
  SaveData.nLives = 0;
  SaveData.nRunScore = 500;
  SceneManager.Switch(kScenePlay);
  cScenePlay& scene = *SceneManager.m_pScenePlay;
  scene.Run();
  EXPECT_EQ(CloseRequestCount(), 0);
  EXPECT_NE(PictureSD[kPictureWords].lpDDS, nullptr);
  EXPECT_EQ(SaveData.nLives, 2) << "three for the visit, one of them in play";
  EXPECT_EQ(SaveData.nRunScore, 0);
  EXPECT_NE(scene.m_nState, kStateInit);
}

TEST_F(PlaySceneInitTest, MissingPicturesCloseTheProgramAndTheSceneStaysInItsFirstState) {
  SceneManager.m_nPreviousKind = kSceneTitle;
  SaveData.nStartLives = 3;
  SaveData.nLives = 0;
  SceneManager.Switch(kScenePlay);
  SceneManager.m_pScenePlay->Run();
  EXPECT_EQ(CloseRequestCount(), 1);
  // Still 0 and not 2: the pictures are loaded before the visit's lives are dealt out, so a failed
  // load leaves the progress untouched.
  EXPECT_EQ(SaveData.nLives, 0);
  EXPECT_EQ(RecordedMessageBoxes().size(), 1u);
}

TEST_F(PlaySceneInitTest, AnotherPlayLoadsOnlyTheStagesBackgrounds) {
  std::filesystem::create_directories("bmp");
  testutil::WriteBmp("bmp/back.bmp", testutil::Picture8(8, 8, std::vector<uint32_t>(64, testutil::kRed)));
  Stage.Backgrounds.assign(2, cBackground{});
  Stage.Backgrounds[0].PictureFile = "bmp\\back.bmp";
  Stage.Backgrounds[1].PictureFile = "bmp\\other.bmp";
  // A layer filled with a colour needs no picture. Its table entry becomes empty although
  // PictureFile is set, and the file, which is not written here, is not missed.
  Stage.Backgrounds[1].ColorFill = 1;
  SaveData.nLives = 2;
  cScenePlay& scene = StartPlayScene(kStateInit);
  scene.Run();
  EXPECT_STREQ(PictureTable[kPictureBackground].szFile, "bmp\\back.bmp");
  EXPECT_STREQ(PictureTable[kPictureBackground + 1].szFile, "");
  EXPECT_NE(PictureSD[kPictureBackground].lpDDS, nullptr);
  EXPECT_EQ(PictureSD[kPictureWords].lpDDS, nullptr) << "the other play pictures are kept, not loaded";
  EXPECT_EQ(SaveData.nLives, 2) << "the visit's lives go on";
  EXPECT_EQ(CloseRequestCount(), 0);
}

// ---- Through the frame step, with keys

TEST_F(PlaySceneTest, TheFrameStepCarriesAQuitFromThePauseMenuThroughTheFadeOut) {
  bTestPlay = 1;
  SaveData.bMultiPart = 0;
  Stage.FilePath = "data\\stg4\\gone.stg4_000";
  SceneManager.m_nNextKind = kScenePlay;
  cScenePlay& scene = StartPlayScene(kPlayPauseMenu);
  scene.m_nStep = 0;
  cFakeInput keys;
  // The keys go through SceneManager.Step, so reading the input is covered too, where the other
  // tests set the words themselves. The lambda returns nothing, as ASSERT_EQ requires of the
  // function it stands in.
  const auto step = [&](std::initializer_list<int> held) {
    keys.HoldOnly(held);
    ASSERT_EQ(SceneManager.Step(), 1);
  };
  // Up, let go, decide: from resume in row 1 to quit in row 0. The empty step separates the two
  // presses.
  step({VK_UP});
  step({});
  step({'Z'});
  EXPECT_EQ(scene.m_nState, kPlayFadeOut);
  EXPECT_EQ(CloseRequestCount(), 1);
  // The loop ends as soon as the state changes, so no further frame starts the stage before the
  // checks; the bound of 20 keeps a fade-out that does not end from hanging the test.
  for (int frame = 0; frame < 20 && scene.m_nState == kPlayFadeOut; ++frame) step({});
  EXPECT_EQ(scene.m_nState, kStateInit);
  EXPECT_EQ(SceneManager.m_nCurrentKind, kScenePlay);
  step({});  // the same scene object starts the stage again
  EXPECT_EQ(SceneManager.m_pScenePlay.get(), &scene);
  EXPECT_NE(scene.m_nState, kStateInit);
}

}  // namespace
