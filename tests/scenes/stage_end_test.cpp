// The stage end of the play scene: the results a stage adds with the extra
// lives they earn, the ranking positions, where play goes on for each way
// of starting the game (the next part of a series, the story's clear, the
// challenge's record in Challenge.dat), and the ranking registration with
// its display on the ranking thread.

#include <algorithm>
#include <filesystem>
#include <semaphore>  // also gives the std::chrono durations
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/load_context.h"
#include "data/ranking.h"
#include "data/replay.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/stage_images.h"
#include "data/system_data.h"
#include "data/user_option.h"
#include "data/world_map.h"
#include "draw/picture_table.h"
#include "platform/input/fake_input.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"
#include "scenes/play_steps_recorder.h"
#include "scenes/scene_test_util.h"
#include "sound/sound_requests.h"
#include "support/process_state.h"

namespace {

using testutil::RequestedSounds;

// Counts repeats, so a test can tell a sound asked for twice from one asked for once.
int CountOf(const std::vector<WPARAM>& sounds, int32_t sound) {
  return static_cast<int>(std::count(sounds.begin(), sounds.end(), static_cast<WPARAM>(sound)));
}

// A main window on a thread of its own that takes its messages the whole
// time, as the window thread does while the game thread waits for the
// ranking display: sounds are recorded, and the name-entry request sets
// the play scene's name to `enteredName`.
// The name the name-entry dialog of the window thread enters.
std::string& EnteredName() {
  // One string shared by two threads without a lock: the test writes it before it calls
  // RegisterRanking, and the window thread reads it while it answers kReqNameEntry. Change it only
  // while no name entry is under way.
  static std::string name;
  return name;
}

// The main window on the window thread: it answers the name entry at once.
LRESULT NameEntryProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReqNameEntry) {
    // The name is stored before NameDlgDone is set, so whoever waits for that flag finds the new
    // name in place.
    SceneManager.ScenePlay()->m_strRankName = EnteredName();
    NameDlgDone.Set(true);
    return 0;
  }
  // Everything else goes to the recording procedure, so sounds requested through this window still
  // show up in RequestedSounds.
  return testutil::SoundRecordingProc(window, message, wParam, lParam);
}

// Starts a play scene with one hero in the kPlayFrame state. The tests then set the global save,
// system and stage data and call the scene's stage-end methods directly, without playing the stage
// to its end. SetUp leaves a free play started from a stage file; PlayChallenge turns that into a
// challenge.
class StageEndTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    for (uint32_t* count : {&LoadContext.animeCount, &LoadContext.animeSetCount, &LoadContext.charaBmpCount,
                            &LoadContext.effectCount, &LoadContext.charaEffectCount, &LoadContext.scrEffectCount,
                            &LoadContext.pictureCount, &LoadContext.soundCount, &LoadContext.bgmCount})
      *count = 100;
    std::filesystem::create_directories("data/stg4");
    std::filesystem::create_directories("user_data/challenge");
    std::filesystem::create_directories("user_data/free");
    Stage.SetHitLevel(1);
    Stage.StoreHero = 0;
    // The stage allows every ranking kind here, so a test has to switch kinds on in
    // SystemData.RankingSets, and may narrow them in either place.
    Stage.RankingSwitches.assign(kRankKinds, 1);
    SaveData.Reset();
    // One result for each of the 40 challenges, stored from index 0: challenge 3 is
    // ChallengeResults[2]. The size has to agree with nChallengeStages below.
    SaveData.ChallengeResults.assign(40, cSaveIntPair{});
    SaveData.CheckpointVars.assign(kCommonVarCount, 0);
    SystemData.nChallengeStages = 40;
    SceneManager.m_nPlayMode = kPlayFree;
    SceneManager.m_nTitleEntry = kTitleStageFile;
    bTestPlay = 0;
    bFromEditor = 0;
    steps_.Name(AddHero(), "hero");
    scene_ = &StartPlayScene(kPlayFrame);
    scene_->m_pSteps = &steps_;
    // The game waits while this flag is not set, and one test clears it, so each test starts with
    // it set.
    bAppActive.Set(true);
  }
  // Runs even when an ASSERT leaves a test early, so a simulated full disk does not reach the next
  // test. The members are destroyed only after this body, so steps_, which the scene points to,
  // still exists during Clear.
  ~StageEndTest() override {
    SimulateFullDisk(false);
    SceneManager.Clear();
  }

  cScenePlay& scene() { return *scene_; }

  static void WriteStageFile(const char* path) {
    testutil::StageImage stage = testutil::NewStageImage();
    stage.placedCharas = {testutil::HeroImage()};
    testutil::WriteFileBytes(path, stage.File());
  }

  // A challenge stage of a series being played: challenge 3, part 1.
  static void PlayChallenge(int32_t challenge) {
    SceneManager.m_nTitleEntry = kTitleChallenge;
    SceneManager.m_nPlayMode = kPlayChallenge;
    // The path is that of challenge 3 whatever number is passed; only nStageNo follows the
    // argument, and the tests expect the result's index and the opening of the next challenge to
    // go by it.
    SaveData.SetStageName("data\\stg4\\c03-1.stg4_000", 0, 0, 0);
    SaveData.nStageNo = challenge;
    SaveData.nPartNo = 1;
  }

  testutil::RecordingSteps steps_;
  // Not owned: it points at the scene StartPlayScene returned, and must not be used after
  // SceneManager.Clear.
  cScenePlay* scene_ = nullptr;
  cFakeInput keys_;
};

// ---- The results and the extra lives

TEST_F(StageEndTest, TheStageAddsItsResultsAndAStoppedTimeAddsNoTimeLeft) {
  // AddStageResults adds to the running sums, so each round sets them all again. With the time
  // running, 10 + 42 gives 52; stopped, the 10 stays. The clear time is 20 + 1234 = 1254 either
  // way, because it comes from the time played and not from the time left.
  for (int32_t stopped : {0, 1}) {
    SaveData.nRunScore = 100;
    SaveData.nSumTime = 10;
    SaveData.nSumClearTime = 20;
    SaveData.nSumHP = SaveData.nSumSP = 0;
    SaveData.nScore = 50;
    scene().m_nTime = 42;
    scene().m_bTimeStopped = stopped;
    scene().m_nPlayTime = 1234;
    Player[0].m_nHP = 7;
    Player[0].m_nSP = 3;
    scene().AddStageResults();
    EXPECT_EQ(SaveData.nRunScore, 150);
    EXPECT_EQ(SaveData.nSumTime, stopped != 0 ? 10 : 52) << "stopped " << stopped;
    EXPECT_EQ(SaveData.nSumClearTime, 1254);
    EXPECT_EQ(SaveData.nSumHP, 7);
    EXPECT_EQ(SaveData.nSumSP, 3);
  }
}

// totalBefore is the run's score before the stage and score what the stage adds. notices is kept
// apart from the lives gained because the two can differ at the limit of 99.
struct LifeCase {
  const char* name;
  int32_t lives;
  int32_t totalBefore;
  int32_t score;
  int32_t livesAfter;
  int notices;
};

class ExtraLifeTest : public StageEndTest, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(ExtraLifeTest, EachScoreStepPassedGivesALifeWithItsOwnNotice) {
  const LifeCase& c = GetParam();
  SystemData.bScoreExtraLife = 1;
  SystemData.nExtraLifeScore = 1000;
  SaveData.nLives = c.lives;
  SaveData.nRunScore = c.totalBefore;
  SaveData.nScore = c.score;
  scene().AddStageResults();
  EXPECT_EQ(SaveData.nLives, c.livesAfter);
  EXPECT_EQ(CountOf(RequestedSounds(), kSoundExtraLife), c.notices);
  EXPECT_EQ(host_.presented, 30 * c.notices) << "each notice holds the game for 30 frames";
  EXPECT_TRUE(scene().m_MessageList.empty()) << "the icons are gone afterwards";
  EXPECT_FALSE(thPause.IsRunning());
}

// A step is each multiple of 1000 the total reaches. 2950 + 1150 = 4100 passes 3000 and 4000, so
// two lives; 2950 + 49 = 2999 passes none. At 99 lives, 3050 passes one step: the notice is shown
// but the count stays. Unlimited lives are a special value that must not be added to.
INSTANTIATE_TEST_SUITE_P(Lives, ExtraLifeTest,
                         ::testing::Values(LifeCase{"TwoSteps", 3, 2950, 1150, 5, 2},
                                           LifeCase{"NoStepPassed", 3, 2950, 49, 3, 0},
                                           LifeCase{"AtMostNinetyNine", 99, 2950, 100, 99, 1},
                                           LifeCase{"UnlimitedLivesGetNoNotice", kUnlimitedLives, 2950, 1150,
                                                    kUnlimitedLives, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// The game goes inactive as the first of two notices ends, and a quit comes
// with it: the wait for the window to be active again ends on the quit, the
// second life is not given, and the quit stays for the game loop. The frame
// limiter's sleep before the hold's last check is where the window goes
// inactive, after the hold's own check for it. Should the quit not end the
// wait, the window is made active after a minute, and the test fails on a
// second life instead of hanging.
TEST_F(StageEndTest, AQuitEndsTheWaitOfAGameInactiveBetweenTwoExtraLives) {
  SystemData.bScoreExtraLife = 1;
  SystemData.nExtraLifeScore = 1000;
  SaveData.nLives = 3;
  SaveData.nRunScore = 2950;
  SaveData.nScore = 1150;  // two steps passed
  const DWORD gameThread = GetCurrentThreadId();
  // The hook runs after the 30th presented frame, the last one of the first notice, and only then
  // replaces the sleep, so the sleeps of the earlier frames are not affected.
  host_.afterPresent[30] = [this, gameThread] {
    FrameHost.sleep = [this, gameThread, first = true](DWORD ms) mutable {
      host_.now += ms;
      // Only the first sleep after the swap takes the activity away and posts the quit; later ones
      // just move the test clock on, so a single WM_QUIT is posted.
      if (!std::exchange(first, false)) return;
      bAppActive.Set(false);
      PostThreadMessage(gameThread, WM_QUIT, 0, 0);
    };
  };
  std::binary_semaphore done(0);
  std::thread watchdog([&done] {
    if (!done.try_acquire_for(std::chrono::seconds(60))) bAppActive.Set(true);
  });
  scene().AddStageResults();
  // Wakes the watchdog at once, so a passing run does not sit out the 60 seconds in join. The
  // semaphore is declared before the thread because the thread holds a reference to it.
  done.release();
  watchdog.join();
  EXPECT_EQ(SaveData.nLives, 4);
  EXPECT_EQ(host_.presented, 30);
  // The watchdog would have set the flag, so finding it clear shows that the quit ended the wait.
  EXPECT_FALSE(bAppActive.IsSet());
  MSG msg;
  // PM_REMOVE also takes the quit out of this thread's queue, where a later test would otherwise
  // meet it.
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// ---- Where the results would enter the rankings

TEST_F(StageEndTest, TheEditorsTestPlayShowsItsResultsButEntersNoRanking) {
  SystemData.RankingSets[kPlayFree].RankingKinds.assign(kRankingKindCount, 1);
  SaveData.nScore = 500;
  for (int32_t fromEditor : {1, 0}) {
    // Back to 0 each round, so the value to be ranked is the stage's 500 alone and not a sum over
    // both rounds.
    SaveData.nRunScore = 0;
    bTestPlay = 1;
    bFromEditor = fromEditor;
    scene().OnStageEnd();
    EXPECT_EQ(scene().m_RankValue[0], 500);
    // A position of -1 means not ranked, and 0 is the first place. Only the editor's flag changes
    // between the rounds, so it alone makes the difference.
    const int32_t expected = fromEditor != 0 ? -1 : 0;
    EXPECT_EQ(scene().m_RankPos, (cCheckedVector<int32_t>(kRankKinds, expected))) << "from editor " << fromEditor;
    EXPECT_EQ(scene().m_bNewRecord, fromEditor != 0 ? 0 : 1);
  }
  EXPECT_EQ(CountOf(RequestedSounds(), kSoundStageEnd), 2);
}

TEST_F(StageEndTest, OnlyTheLastStageOfASeriesAndTheKindsSwitchedOnAreRanked) {
  WriteStageFile("data/stg4/c03-2.stg4_000");
  PlayChallenge(3);
  SceneManager.m_bRanking = 1;
  // A kind counts only where both the project and the stage have a 1. Here that leaves kinds 0, 1
  // and 4; kind 2 is off in the project and kind 3 in the stage, which gives the positions {0, 0,
  // -1, -1, 0} below.
  SystemData.RankingSets[kPlayChallenge].RankingKinds = {1, 1, 0, 1, 1};
  Stage.RankingSwitches = {1, 1, 1, 0, 1};
  scene().m_nNextStage = 2;  // part 2 exists: not the last stage
  scene().OnStageEnd();
  EXPECT_EQ(scene().m_RankPos, (cCheckedVector<int32_t>(kRankKinds, -1)));
  scene().m_nNextStage = 3;  // no part 3
  scene().OnStageEnd();
  EXPECT_EQ(scene().m_RankPos, (cCheckedVector<int32_t>{0, 0, -1, -1, 0}));
  EXPECT_EQ(scene().m_bNewRecord, 1);
  // OnStageEnd only works out the positions; entering them is left to RegisterRanking, which sets
  // this flag.
  EXPECT_EQ(scene().m_bRankDone, 0);
}

// ---- Where play goes on

struct FinishCase {
  const char* name;
  int32_t titleEntry;
  int32_t nextKind;
};

class FinishStageTest : public StageEndTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishStageTest, TheTitleEntryDecidesTheNextScene) {
  const FinishCase& c = GetParam();
  SceneManager.m_nTitleEntry = c.titleEntry;
  SaveData.nStageNo = 1;
  SaveData.nPartNo = 4;
  EXPECT_EQ(scene().FinishStage(), c.nextKind);
  EXPECT_EQ(SaveData.nPartNo, 4) << "the part shown stays";
}

// The Options row pins the result for an entry that is neither a story, a stage file nor a replay:
// it goes the same way as a challenge.
INSTANTIATE_TEST_SUITE_P(Entries, FinishStageTest,
                         ::testing::Values(FinishCase{"NewStory", kTitleNewStory, kSceneWorldMap},
                                           FinishCase{"Continue", kTitleContinue, kSceneWorldMap},
                                           FinishCase{"Challenge", kTitleChallenge, kSceneChallenge},
                                           FinishCase{"StageFile", kTitleStageFile, kScenePlay},
                                           FinishCase{"Replay", kTitleReplay, kScenePlay},
                                           FinishCase{"Options", kTitleOptions, kSceneChallenge}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(StageEndTest, AStoryClearRecordsTheStageAndFollowsItsMapPoint) {
  SceneManager.m_nTitleEntry = kTitleNewStory;
  SaveData.SetStageName("data\\stg4\\forest.stg4", 0, 0, 0);
  SaveData.nStageNo = 12;
  SaveData.nRunScore = 300;
  cWorldMapStage entry;
  // The save data points at a local entry here, so the pointer is set back to null at the end of
  // the test, before the entry goes out of scope.
  SaveData.pMapStage = &entry;
  // AfterClear 0 returns to the map with the flag kept, 1 returns to the map with the flags
  // cleared, and 2 goes to the title with the flag kept. The flag is reset each round so that a
  // value left by the round before cannot pass the check.
  for (const auto& [afterClear, kind] : {std::pair{0, kSceneWorldMap}, {1, kSceneWorldMap}, {2, kSceneTitle}}) {
    SaveData.ClearFlags[12] = 0;
    entry.AfterClear = afterClear;
    EXPECT_EQ(scene().FinishStage(), kind) << "after clear " << afterClear;
    // A new round clears every flag again.
    EXPECT_EQ(SaveData.ClearFlags[12], afterClear == 1 ? 0 : 1) << "after clear " << afterClear;
  }
  EXPECT_EQ(SaveData.GetStageResult(SaveData.StageKey), 300);
  SaveData.pMapStage = nullptr;
}

TEST_F(StageEndTest, AReplayEndingWithAClearStartsAgainFromItsStart) {
  SceneManager.m_nTitleEntry = kTitleReplay;
  SceneManager.m_nPlayMode = kPlayReplay;
  SaveData.nLives = 2;
  SaveData.nRunScore = 700;
  // The checkpoint holds 2 lives and a score of 700. The values set after it stand for what the
  // replay changed, and FinishStage has to bring the stored ones back.
  SaveData.SetCheckpoint();
  SaveData.nLives = 0;
  SaveData.nRunScore = 1500;
  EXPECT_EQ(scene().FinishStage(), kScenePlay);
  EXPECT_EQ(SaveData.nLives, 2);
  EXPECT_EQ(SaveData.nRunScore, 700);
}

TEST_F(StageEndTest, AClearedChallengeIsRecordedAndWrittenToChallengeDat) {
  PlayChallenge(3);
  SaveData.nChallengesOpen = 3;
  SaveData.ChallengeResults[2].nPairBest = 200;
  SaveData.nTotalBest = 200;
  SaveData.nRunScore = 450;
  EXPECT_EQ(scene().FinishStage(), kSceneChallenge);
  // The checks read a fresh object loaded from the file, so they hold only if the results were
  // recorded before the file was written. Challenge 3 is the only one with a result, so the total
  // rises with its best, from 200 to 450.
  cSaveData onDisk;
  ASSERT_TRUE(LoadFile(onDisk, DataPathTable[DataPath::kChallengeSave].c_str()));
  EXPECT_EQ(onDisk.ChallengeResults[2].bPairCleared, 1);
  EXPECT_EQ(onDisk.ChallengeResults[2].nPairBest, 450);
  EXPECT_EQ(onDisk.nTotalBest, 450);
  EXPECT_EQ(onDisk.nChallengesOpen, 4);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(StageEndTest, ClearingTheNewestChallengeOpensTheNextUpToTheProjectsCount) {
  struct Case {
    int32_t challenge, open, expected;
  };
  // Clearing the newest, 3 of 3, opens 4, while clearing an older one, 2 of 5, changes nothing.
  // Clearing 5 with 4 open gives 6, so the count follows the challenge cleared and does not just
  // go up by one. 40 is the project's last and stays.
  for (const Case& c : {Case{3, 3, 4}, Case{2, 5, 5}, Case{5, 4, 6}, Case{40, 40, 40}}) {
    PlayChallenge(c.challenge);
    SaveData.nChallengesOpen = c.open;
    scene().FinishStage();
    EXPECT_EQ(SaveData.nChallengesOpen, c.expected) << "challenge " << c.challenge << " of " << c.open;
  }
}

TEST_F(StageEndTest, AChallengeNumberWithoutAResultIsReportedAndTheFileStillWritten) {
  // The numbers just outside 1 to 40; as indexes they would be -1 and 40, on either side of the
  // result list. The file is removed each round, so its presence proves a new write.
  for (int32_t challenge : {0, 41}) {
    std::filesystem::remove("user_data/challenge/Challenge.dat");
    PlayChallenge(challenge);
    SaveData.nChallengesOpen = 40;
    EXPECT_EQ(scene().FinishStage(), kSceneChallenge);
    EXPECT_TRUE(std::filesystem::exists("user_data/challenge/Challenge.dat"));
    EXPECT_NE(ReportText().find("チャレンジ番号 " + std::to_string(challenge)), std::string::npos);
  }
  EXPECT_EQ(CloseRequestCount(), 0) << "no guard fired";
}

TEST_F(StageEndTest, AFailedChallengeDatWriteIsToldAndTheOldFileStays) {
  PlayChallenge(3);
  ASSERT_TRUE(SaveFile(SaveData, DataPathTable[DataPath::kChallengeSave].c_str()));
  const std::string before = testutil::ReadFileBytes("user_data/challenge/Challenge.dat");
  // The score differs from the one in the file just saved, so a write that went through would
  // change the bytes compared at the end.
  SaveData.nRunScore = 999;
  SimulateFullDisk(true);
  EXPECT_EQ(scene().FinishStage(), kSceneChallenge);
  SimulateFullDisk(false);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("Challenge.dat"), std::string::npos);
  EXPECT_NE(ReportText().find("Challenge.dat の保存に失敗しました"), std::string::npos);
  EXPECT_EQ(testutil::ReadFileBytes("user_data/challenge/Challenge.dat"), before);
}

TEST_F(StageEndTest, TheNextPartOfASeriesIsLoadedAndABadPartNumberEndsTheSeries) {
  WriteStageFile("data/stg4/c03-2.stg4_000");
  // Part 2 exists with the endings 000 and 001, and the higher one is expected to be loaded.
  WriteStageFile("data/stg4/c03-2.stg4_001");
  PlayChallenge(3);
  scene().m_nNextStage = 2;
  EXPECT_EQ(scene().FinishStage(), kScenePlay);
  EXPECT_EQ(SaveData.nPartNo, 2);
  EXPECT_NE(Stage.FilePath.find("c03-2.stg4_001"), std::string::npos) << Stage.FilePath;
  EXPECT_EQ(SaveData.ChallengeResults[2].bPairCleared, 0) << "not cleared before its last part";

  // All four end the series and count the challenge as cleared. 0 and 7 do so without a report, 7
  // because no such part file exists; -1 and 1000 are out of range and are reported as well.
  for (int32_t number : {0, -1, 1000, 7}) {
    PlayChallenge(3);
    scene().m_nNextStage = number;
    EXPECT_EQ(scene().FinishStage(), kSceneChallenge) << "number " << number;
    EXPECT_EQ(SaveData.nPartNo, 1);
    EXPECT_EQ(SaveData.ChallengeResults[2].bPairCleared, 1);
    const bool reported = ReportText().find("次のステージの番号 " + std::to_string(number)) != std::string::npos;
    EXPECT_EQ(reported, number == -1 || number == 1000) << "number " << number;
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

TEST_F(StageEndTest, AStageFileSeriesGoesToTheTitleWhenItsNextPartIsMissing) {
  // Only the name of part 1 is set and no file for part 2 is written, so the lookup of the next
  // part fails.
  SaveData.SetStageName("data\\stg4\\c03-1.stg4_000", 0, 0, 0);
  scene().m_nNextStage = 2;
  SaveData.bStartPos = 1;
  EXPECT_EQ(scene().FinishStage(), kSceneTitle);
  bTestPlay = 1;  // test play plays the same stage again
  EXPECT_EQ(scene().FinishStage(), kScenePlay);
  EXPECT_EQ(SaveData.bStartPos, 0);
}

// ---- Registering the ranking

TEST_F(StageEndTest, ARegisteredRankingIsSavedAndShownOnTheRankingThread) {
  const testutil::WindowThread window(NameEntryProc);
  // Locals are destroyed in reverse order, so the keeper has to be declared after the window: it
  // puts hWndMain back while the window still exists.
  const testutil::ProcessStateKeeper backToTheTestWindow;  // before the window thread ends
  hWndMain = window.window();
  PlayChallenge(3);
  SceneManager.m_bRanking = 1;
  SystemData.RankingSets[kPlayChallenge].RankingKinds.assign(kRankingKindCount, 1);
  struct Case {
    int32_t mode;
    const char* name;
  };
  // Mode 3 takes the name from the options and leaves SaveData.RankingName at "old". Mode 0 asks
  // the window thread, and the name entered there is also kept in the save data.
  for (const Case& c : {Case{3, "OPT"}, Case{0, "NEW"}}) {
    UserOption.RankingEntryMode = c.mode;
    UserOption.RankingEntryName = "OPT";
    EnteredName() = "NEW";
    SaveData.RankingName = "old";
    Ranking.Reset();
    cScenePlay& play = scene();
    play.m_bNewRecord = 1;
    play.m_bRankDone = 0;
    // Only the first kind has a place, so table 0 gets the entry with 500 and table 1 has to stay
    // unused.
    play.m_RankPos = {0, -1, -1, -1, -1};
    play.m_RankValue = {500, 0, 0, 0, 0};
    // The hooks go by the number of frames presented, so the count and the hooks start again each
    // round. The Z held at the end of the round before is released too, and pressed only after the
    // third frame.
    host_.presented = 0;
    host_.afterPresent.clear();
    keys_.HoldOnly({});
    host_.afterPresent[3] = [&] { keys_.HoldOnly({'Z'}); };
    play.RegisterRanking();
    EXPECT_EQ(host_.presented, 3) << "the display ran until the decide key";
    EXPECT_FALSE(thRanking.IsRunning());
    EXPECT_EQ(play.m_bRankDone, 1);
    EXPECT_EQ(SaveData.RankingName, c.mode == 0 ? "NEW" : "old");
    cRanking onDisk;
    ASSERT_TRUE(LoadRanking(onDisk, kPlayChallenge, SaveData.StageBase, 0, 0, 0));
    EXPECT_EQ(onDisk.Tables[0].Entries[0].Name, c.name);
    EXPECT_EQ(onDisk.Tables[0].Entries[0].nValue, 500);
    EXPECT_EQ(onDisk.Tables[1].Entries[0].bUsed, 0);
    play.RegisterRanking();  // once only
    EXPECT_EQ(host_.presented, 3);
  }
  // One sound a round, so the second call of RegisterRanking in each round made none.
  EXPECT_EQ(CountOf(RequestedSounds(), kSoundRankingEntered), 2);
}

}  // namespace
