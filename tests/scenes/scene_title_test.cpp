// The title scene: its menu of the project's title items, what each entry
// starts, the continue entry's slot list, and the starts of play (a stage
// file with the stage-file mode's lives, unlimited in test play; a new
// story).

#include "scenes/scene_title.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/stage_images.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "data/world_map.h"
#include "draw/picture_table.h"
#include "scenes/scene_test_util.h"
#include "sound/sound_requests.h"
#include "support/process_state.h"

namespace {

using testutil::Picture8;

// The main window of the title tests: it notes the sounds and the music
// asked of it and answers the file dialogs' requests with `fileAnswer`.
struct TitleWindow {
  // These are static because a window procedure is a plain function with no object to reach. They
  // outlive a test, so SetUp empties them before each one.
  static inline std::vector<WPARAM> sounds;
  static inline std::vector<WPARAM> music;
  static inline std::vector<UINT> fileRequests;
  static inline int32_t fileAnswer = 0;

  static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case kReqPlaySound: sounds.push_back(wParam); return 0;
      case kReqPlayMusic: music.push_back(wParam); return 0;
      case kReqOpenStage:
      case kReqOpenReplay:
        // The message is noted first, so a test can tell which dialog was asked for. ReqResult is
        // stored before ReqDone is set, so that code waiting on ReqDone finds the answer already
        // in place.
        fileRequests.push_back(message);
        ReqResult = fileAnswer;
        ReqDone.Set(true);
        return 0;
      default: return DefWindowProc(window, message, wParam, lParam);
    }
  }
};

// The title on DirectDraw with its four pictures in the project folder and
// every title item shown; the scene is run frame by frame by hand.
class TitleTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    std::filesystem::create_directories("bmp");
    std::filesystem::create_directories("user_data/story");
    using testutil::WriteBmp;
    WriteBmp("bmp/Title.bmp", Picture8(640, 480, std::vector<uint32_t>(640 * 480, testutil::kBlue)));
    // The picture is 96 by 224 pixels: seven rows of 32, the same row height that the menu's
    // cursor positions are checked against below.
    WriteBmp("bmp/GameMode.bmp", Picture8(96, 7 * 32, std::vector<uint32_t>(96 * 7 * 32, testutil::kRed)));
    WriteBmp("bmp/Accessory.bmp", Picture8(96, 64, std::vector<uint32_t>(96 * 64, testutil::kGreen)));
    WriteBmp("bmp/Window.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kWhite)));
    // This replaces the window the base fixture put in hWndMain, which records only sounds; the
    // title also asks for music and file dialogs.
    titleWindow_ = CreateWindowHandle(&TitleWindow::Procedure);
    hWndMain = titleWindow_;
    TitleWindow::sounds.clear();
    TitleWindow::music.clear();
    TitleWindow::fileRequests.clear();
    TitleWindow::fileAnswer = 0;
    ResetCloseRequestCount();
    SystemData.bTitleMenuPicture = 1;
    SaveSlotList.assign(kSaveSlotCount, cSaveSlot{});
  }
  void TearDown() override {
    // The scenes go first, while the window they send requests to still exists. Then messages
    // still queued for the window are taken out before it is destroyed.
    title_.reset();
    SceneManager.Clear();
    MSG msg;
    while (PeekMessage(&msg, titleWindow_, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(titleWindow_);
  }

  // A new title, run until its fade-in has ended.
  cSceneTitle& OpenTitle() {
    // The new scene is constructed before the assignment deletes the previous one, so for a moment
    // two titles exist when a test opens the title twice.
    title_ = std::make_unique<cSceneTitle>();
    Hold(0, 0);
    // The limit of 30 frames makes a title that never reaches its menu fail the check below
    // instead of hanging the test.
    for (int frame = 0; frame < 30 && title_->m_nState != kTitleMenu; ++frame) title_->Run();
    EXPECT_EQ(title_->m_nState, kTitleMenu);
    return *title_;
  }

  // One frame with these words held (a button shows on its first frame).
  void Frame(int16_t dir, int16_t buttons) {
    Hold(dir, buttons);
    title_->Run();
    // The second run, with nothing held, is the release: without it, the same button in the next
    // call would look held down rather than newly pressed. One call therefore advances the scene
    // by two frames.
    Hold(0, 0);
    title_->Run();
  }

  // This reads the cursor's current level: the menu's row in the menu, but the list's row while
  // the slot list is open.
  int32_t Row() const { return MenuCursor.Current().row; }

  std::unique_ptr<cSceneTitle> title_;

 private:
  HWND titleWindow_ = nullptr;  // the main window while a test runs
};

TEST_F(TitleTest, EachEntryStartsItsGameAndLeavesForItsScene) {
  struct Case {
    int32_t entry;
    int32_t fileAnswer;
    int32_t playMode;  // -1: kept
    int32_t state;
    int32_t nextKind;  // when it leaves
  };
  // Rankings are on in story and stage-file play only.
  SystemData.RankingSets[kPlayStory].bRankingOn = 1;
  SystemData.RankingSets[kPlayChallenge].bRankingOn = 0;
  SystemData.RankingSets[kPlayFree].bRankingOn = 1;
  SystemData.RankingSets[kPlayReplay].bRankingOn = 0;
  SystemData.nChallengeStages = 3;
  // The file entries come twice: with answer 0 the title stays on its menu, with answer 1 it fades
  // out to play. The play mode is expected to change in both cases, whatever the dialog answered.
  for (const Case& c : {Case{kTitleNewStory, 0, kPlayStory, kTitleFadeOut, kSceneWorldMap},
                        Case{kTitleContinue, 0, kPlayStory, kTitleSlotList, -1},
                        Case{kTitleChallenge, 0, kPlayChallenge, kTitleFadeOut, kSceneChallenge},
                        Case{kTitleStageFile, 0, kPlayFree, kTitleMenu, -1},
                        Case{kTitleStageFile, 1, kPlayFree, kTitleFadeOut, kScenePlay},
                        Case{kTitleReplay, 0, kPlayReplay, kTitleMenu, -1},
                        Case{kTitleReplay, 1, kPlayReplay, kTitleFadeOut, kScenePlay},
                        Case{kTitleOptions, 0, -1, kTitleFadeOut, kSceneOption},
                        Case{kTitleQuit, 0, -1, kTitleMenu, -1}}) {
    // The 7 and the -1 are markers that no case expects to be set by the title. An entry that
    // leaves the mode alone must still show 7, and one that does not leave must still show -1.
    SceneManager.m_nPlayMode = 7;
    SceneManager.m_nNextKind = -1;
    SceneManager.m_nTitleEntry = c.entry;
    TitleWindow::fileAnswer = c.fileAnswer;
    TitleWindow::sounds.clear();
    SaveData.nScore = 50;
    cSceneTitle& title = OpenTitle();
    EXPECT_EQ(Row(), c.entry) << "the cursor starts on the last entry";
    Frame(0, kButtonDecide);
    EXPECT_EQ(title.m_nState, c.state) << c.entry;
    EXPECT_EQ(SceneManager.m_nTitleEntry, c.entry);
    EXPECT_EQ(SceneManager.m_nPlayMode, c.playMode == -1 ? 7 : c.playMode) << c.entry;
    if (c.playMode != -1) {
      // The parity test stands in for the ranking switches set above: it needs the story and
      // stage-file modes to have even values and the other two odd ones.
      EXPECT_EQ(SceneManager.m_bRanking, c.playMode % 2 == 0 ? 1 : 0) << c.entry;
    }
    EXPECT_EQ(SceneManager.m_nNextKind, c.nextKind) << c.entry;
    EXPECT_EQ(TitleWindow::sounds.front(), static_cast<WPARAM>(kSoundDecide));
    EXPECT_EQ(CloseRequestCount(), c.entry == kTitleQuit ? 1 : 0) << c.entry;
    ResetCloseRequestCount();
    // The continue case ends inside the slot list, with the list's cursor level still open; the
    // next case must start from a fresh cursor.
    MenuCursor.Reset();
  }
  // The requests are not cleared between cases, so this also shows that no other entry opened a
  // file dialog.
  EXPECT_EQ(TitleWindow::fileRequests,
            (std::vector<UINT>{kReqOpenStage, kReqOpenStage, kReqOpenReplay, kReqOpenReplay}));
}

TEST_F(TitleTest, NewStoryAndChallengeStartFreshProgress) {
  SystemData.StartLives[kPlayStory] = 4;
  SystemData.UnlimitedLives[kPlayStory] = 0;
  WorldMap.StartX = 3;
  WorldMap.StartY = 5;
  SceneManager.m_nTitleEntry = kTitleNewStory;
  // The 50 is a leftover score; reading 0 afterwards proves that the progress was started anew.
  SaveData.nScore = 50;
  OpenTitle();
  Frame(0, kButtonDecide);
  EXPECT_EQ(SaveData.nScore, 0);
  EXPECT_EQ(SaveData.MapX, 3);
  EXPECT_EQ(SaveData.MapY, 5);
  EXPECT_EQ(SaveData.nStartLives, 4);
  // The life being played is already taken off: 4 starting lives leave 3.
  EXPECT_EQ(SaveData.nLives, 3);
  EXPECT_EQ(SaveData.CarryCharas.size(), 1u);

  SystemData.nChallengeStages = 6;
  SceneManager.m_nTitleEntry = kTitleChallenge;
  SaveData.nScore = 50;
  OpenTitle();
  Frame(0, kButtonDecide);  // no challenge file: a fresh one
  EXPECT_EQ(SaveData.nScore, 0);
  EXPECT_EQ(SaveData.ChallengeResults.size(), 6u);
}

TEST_F(TitleTest, TheMenuShowsTheEnabledItemsAndPutsTheCursorOnTheLastEntry) {
  SystemData.TitleMenu[kTitleContinue].enabled = 0;
  SceneManager.m_nTitleEntry = kTitleChallenge;
  cSceneTitle& title = OpenTitle();
  // Seven items less the disabled one. m_Entries maps a row to its entry, so with continue hidden,
  // row 1 holds the challenge entry and rows no longer equal entry numbers.
  ASSERT_EQ(title.m_nEntryCount, 6);
  EXPECT_EQ(title.m_Entries[1], kTitleChallenge);
  EXPECT_EQ(Row(), 1) << "the challenge entry's row";
  Frame(kDirUp, 0);
  EXPECT_EQ(Row(), 0);
  Frame(kDirUp, 0);
  EXPECT_EQ(Row(), 5) << "the menu wraps";
  EXPECT_EQ(MenuCursor.Current().y, title.m_nMenuY + 5 * 32);

  // The entry that started the game is not shown: the first row.
  SceneManager.m_nTitleEntry = kTitleContinue;
  OpenTitle();
  EXPECT_EQ(Row(), 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(SceneManager.m_nTitleEntry, kTitleNewStory);

  // A longer list than the title's seven items shows seven.
  SystemData.TitleMenu.resize(9);
  // This also enables the continue item again, which was switched off at the start of the test.
  for (cCmd& item : SystemData.TitleMenu) item.enabled = 1;
  EXPECT_EQ(OpenTitle().m_nEntryCount, 7);
  EXPECT_EQ(CloseRequestCount(), 0) << "the pictures and the menu surface were made";
}

TEST_F(TitleTest, WithEveryItemDisabledOneRowStartsANewStory) {
  for (cCmd& item : SystemData.TitleMenu) item.enabled = 0;
  SceneManager.m_nTitleEntry = kTitleReplay;
  cSceneTitle& title = OpenTitle();
  ASSERT_EQ(title.m_nEntryCount, 1);
  EXPECT_EQ(Row(), 0);
  // With a single row, moving down wraps onto the same row.
  Frame(kDirDown, 0);
  EXPECT_EQ(Row(), 0);
  Frame(0, kButtonDecide);
  EXPECT_EQ(SceneManager.m_nTitleEntry, kTitleNewStory);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneWorldMap);
}

TEST_F(TitleTest, TheTitleMusicIsAskedForUnlessItPlaysAlready) {
  SystemData.ScreenBgm[0] = 0;
  OpenTitle();
  OpenTitle();
  EXPECT_EQ(TitleWindow::music, (std::vector<WPARAM>{0, 0})) << "no music: asked every time, so it stops";
  TitleWindow::music.clear();
  SystemData.ScreenBgm[0] = 3;
  OpenTitle();
  OpenTitle();
  // The second title stays silent because music 3 is already noted in m_nMenuMusic. The recorded
  // value is 0 although the music is 3, so the request does not carry the music's number.
  EXPECT_EQ(TitleWindow::music, (std::vector<WPARAM>{0}));
  EXPECT_EQ(SceneManager.m_nMenuMusic, 3);
}

TEST_F(TitleTest, TheContinueListLoadsAStoryFromAFullSlotOnly) {
  for (int slot : {0, 1, 4}) {
    cSaveData saved;
    // Each slot gets its own score, 100 plus its index, so that the score loaded at the end tells
    // which file was read.
    saved.nScore = 100 + slot;
    ASSERT_TRUE(saved.SaveSlot(slot));
  }
  SaveSlotList.assign(kSaveSlotCount, cSaveSlot{});  // as at start-up: read when the list opens
  SceneManager.m_nTitleEntry = kTitleContinue;
  cSceneTitle& title = OpenTitle();
  Frame(0, kButtonDecide);
  ASSERT_EQ(title.m_nState, kTitleSlotList);
  EXPECT_EQ(title.m_nVisibleRows, 10);
  EXPECT_EQ(SaveSlotList[4].bSlotExists, 1);
  EXPECT_EQ(SaveSlotList[2].bSlotExists, 0);
  Frame(kDirDown, 0);
  Frame(kDirDown, 0);
  EXPECT_EQ(Row(), 2);
  // The list's rows are 16 pixels high and start at 160, so row 2 lies at 192.
  EXPECT_EQ(MenuCursor.Current().y, 160 + 2 * 16);
  // Sounds from opening the list and moving the cursor are dropped, leaving only the answer to the
  // next press.
  TitleWindow::sounds.clear();
  Frame(0, kButtonDecide);  // slot 3 is empty
  EXPECT_EQ(TitleWindow::sounds, (std::vector<WPARAM>{kSoundRefuse}));
  EXPECT_EQ(title.m_nState, kTitleSlotList);

  // Cancel goes back to the menu, on the continue entry.
  Frame(0, kButtonCancel);
  EXPECT_EQ(title.m_nState, kTitleMenu);
  EXPECT_EQ(MenuCursor.m_Stack.size(), 1u);
  EXPECT_EQ(Row(), kTitleContinue);

  Frame(0, kButtonDecide);
  // One step down reaches slot 2, so the list has opened on its first row again and not on row 2,
  // where it was left.
  Frame(kDirDown, 0);
  Frame(0, kButtonDecide);  // slot 2
  EXPECT_EQ(title.m_nState, kTitleFadeOut);
  EXPECT_EQ(SceneManager.m_nNextKind, kSceneWorldMap);
  // Slot 2 on the screen is index 1, saved above with 100 + 1.
  EXPECT_EQ(SaveData.nScore, 101);
}

TEST_F(TitleTest, AfterItsFadeOutTheOptionsEntryLeadsToTheOptions) {
  SceneManager.m_nCurrentKind = kSceneTitle;
  // Here the scene manager owns the title, because the test follows the change of scene. title_
  // stays empty, so Frame cannot be used and the input is set by hand.
  SceneManager.Switch(kSceneTitle);
  cScene* title = SceneManager.SceneOf(kSceneTitle);
  ASSERT_NE(title, nullptr);
  // The entry is set after the scene was made but before its first run, which is early enough for
  // the cursor to start on it.
  SceneManager.m_nTitleEntry = kTitleOptions;
  Hold(0, 0);
  for (int frame = 0; frame < 30 && title->m_nState != kTitleMenu; ++frame) title->Run();
  Hold(0, kButtonDecide);
  title->Run();
  Hold(0, 0);
  // The title changes m_nCurrentKind itself when its fade-out ends. The loop stops at once, so the
  // title is not run after it has handed over.
  for (int frame = 0; frame < 30 && SceneManager.m_nCurrentKind == kSceneTitle; ++frame) title->Run();
  ASSERT_EQ(SceneManager.m_nCurrentKind, kSceneOption);
  EXPECT_EQ(SceneManager.m_nPreviousKind, kSceneTitle);
  // The change of kind alone makes no scene; this call does, and drops the title. The local
  // pointer must not be used from here on.
  SceneManager.Switch(SceneManager.m_nCurrentKind);
  EXPECT_NE(SceneManager.SceneOf(kSceneOption), nullptr);
  EXPECT_EQ(SceneManager.SceneOf(kSceneTitle), nullptr);
}

class StartPlayFromFileTest : public testutil::LoadContextTest {
 protected:
  StartPlayFromFileTest() {
    testutil::StageImage stage = testutil::NewStageImage();
    stage.placedCharas = {testutil::HeroImage()};
    std::filesystem::create_directories("data/stg4");
    // Only stage 1 exists on disk. The tests below rely on this: one asks for number 1, the other
    // for a file that is not there.
    testutil::WriteFileBytes("data/stg4/forest.stg4_001", stage.File());
  }
  // The flag is global, and the last case of the lives test leaves it at 1.
  ~StartPlayFromFileTest() override { bTestPlay = 0; }
};

TEST_F(StartPlayFromFileTest, ANewProgressPlaysStageOneWithTheStageFileModesLives) {
  struct Case {
    int32_t testPlay;
    int32_t unlimited;  // the stage-file mode's switch
    int32_t startLives;
    int32_t lives;
  };
  // Limited play takes off the life in use, so 3 gives 2. Unlimited play, through the mode's
  // switch or through test play, puts 999999 in both fields with nothing taken off.
  for (const Case& c : {Case{0, 0, 3, 2}, Case{0, 1, 999999, 999999}, Case{1, 0, 999999, 999999}}) {
    bTestPlay = c.testPlay;
    SystemData.StartLives[kPlayFree] = 3;
    SystemData.UnlimitedLives[kPlayFree] = c.unlimited;
    SaveData.nScore = 50;
    SaveData.CommonVars[7] = 9;
    ASSERT_EQ(StartPlayFromFile("data\\stg4\\forest.stg4", 1), 1);
    // The name was given without a number; stage 1 adds "_001". StageBase, checked below, keeps
    // the path only up to and including the dot.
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
  // The old score is gone although the load failed: the new progress is begun regardless, and the
  // previous one is not brought back.
  EXPECT_EQ(SaveData.nScore, 0);
}

}  // namespace
