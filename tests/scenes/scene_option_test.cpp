// The options: editing a value (wrapping within its range, taken back by
// cancel together with the sound volume), the ranking-name item, the music
// switch taking effect on leaving, Option.dat written (and a failed write
// told) and a project with more option items than the options know.

#include "scenes/scene_option.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/system_data.h"
#include "data/system_texts.h"
#include "data/user_option.h"
#include "draw/picture_table.h"
#include "platform/message_box.h"
#include "platform/whole_file.h"
#include "scenes/scene_test_util.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_requests.h"
#include "sound/sound_test_util.h"

namespace {

using testutil::Picture8;
using testutil::RequestedSounds;

// Global because a window procedure can't reach the fixture; SetUp sets it back to 0 for each
// test.
int NameRequests = 0;

// Plays the part of the main window and its name dialog: the request is answered inside the
// message call itself, so no dialog opens and no test has to wait. Other messages go on to the
// sound recorder.
LRESULT NameAnsweringProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kReqNameEntry) {
    ++NameRequests;
    UserOption.RankingEntryName = "XYZ";
    // Set after the name is stored, so whoever finds the flag set also finds the new name.
    NameDlgDone.Set(true);
    return 0;
  }
  return testutil::SoundRecordingProc(window, message, wParam, lParam);
}

// The pictures of the scene, every option item shown and one sound-table
// entry with two copies on a sound device of its own.
class OptionSceneTest : public testutil::SceneTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    // The pictures below and Option.dat are written by relative path, so their directories must
    // exist first.
    std::filesystem::create_directories("bmp");
    std::filesystem::create_directories("user_data");
    using testutil::WriteBmp;
    WriteBmp("bmp/Accessory.bmp", Picture8(128, 128, std::vector<uint32_t>(128 * 128, testutil::kYellow)));
    WriteBmp("bmp/Window.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kWhite)));
    testutil::WriteFileBytes("a.wav", testutil::WaveFile(testutil::PcmFormat(1, 22050, 16), testutil::Samples16({1, 2})));
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    // Sized before the entry's address is taken; a later resize could move the entry.
    SoundTable.resize(1);
    ASSERT_TRUE(DS_CreateEntry(&SoundTable[0], "a.wav", 2, UserOption.DirectSoundVolume()));
    // With every item enabled a row number equals the item's index, which the fixed row numbers in
    // the tests rely on.
    for (cCmd& item : SystemData.OptionMenu) item.enabled = 1;
    UserOption = cUserOption{};
    SceneManager.m_nTitleEntry = kTitleOptions;
    SceneManager.m_nPreviousKind = kSceneTitle;
    NameRequests = 0;
  }
  // Deletes the scene before the destructors of the fixture run.
  void TearDown() override { scene_.reset(); }

  // Starts a new scene and runs it without input until the menu accepts keys, then one idle frame
  // more. The recorded sounds are cleared last, so a test sees only those it causes. Option values
  // that count as the starting ones must be set before this call.
  cSceneOption& Open() {
    scene_ = std::make_unique<cSceneOption>();
    Hold(0, 0);
    // The limit of 40 frames turns a scene that never reaches the menu into a failed expectation,
    // not an endless loop.
    for (int frame = 0; frame < 40 && scene_->m_nState != kOptionMenu; ++frame) scene_->Run();
    EXPECT_EQ(scene_->m_nState, kOptionMenu);
    scene_->Run();
    RequestedSounds().clear();
    return *scene_;
  }

  // One frame held and one released: two calls in a row are two separate presses, not one long
  // one. Each call therefore runs the scene twice.
  void Press(int16_t dir, int16_t buttons) {
    Hold(dir, buttons);
    scene_->Run();
    Hold(0, 0);
    scene_->Run();
  }

  // From the item list: the cursor to row `row`, then decide.
  void ChooseRow(int row) {
    // Counts steps, not positions, so the cursor must still be on the top row, as it is straight
    // after Open.
    for (int i = 0; i < row; ++i) Press(kDirDown, 0);
    Press(0, kButtonDecide);
  }

  // Leaves with cancel and runs the fade-out to its end.
  void LeaveOptions() {
    // Works only from the item list; while a value is edited, cancel just ends the editing and the
    // loop below has nothing to run.
    Press(0, kButtonCancel);
    for (int frame = 0; frame < 40 && scene_->m_nState == kOptionFadeOut; ++frame) scene_->Run();
  }

  std::unique_ptr<cSceneOption> scene_;
};

TEST_F(OptionSceneTest, AValueWrapsWithinItsRange) {
  struct Case {
    int row;
    int32_t cUserOption::*value;
    int32_t start;
    int16_t dir;
    int32_t result;
  };
  // Up adds one and down takes one, and each case crosses an end: 23 goes up to 0 and 0 down to 23
  // for the colour scheme, 10 up to 0 for the volume, 0 down to 3 for the ranking entry, 1 up to 0
  // for the music switch.
  for (const Case& c : {Case{5, &cUserOption::ColorScheme, 23, kDirUp, 0}, Case{5, &cUserOption::ColorScheme, 0, kDirDown, 23},
                        Case{1, &cUserOption::SeVolume, 10, kDirUp, 0}, Case{2, &cUserOption::RankingEntryMode, 0, kDirDown, 3},
                        Case{0, &cUserOption::bMusicOn, 1, kDirUp, 0}}) {
    UserOption.*c.value = c.start;
    cSceneOption& options = Open();
    ChooseRow(c.row);
    ASSERT_EQ(options.m_nStep, kOptionStepValue);
    Press(c.dir, 0);
    EXPECT_EQ(UserOption.*c.value, c.result) << "row " << c.row << " from " << c.start;
    Press(0, kButtonDecide);
    EXPECT_EQ(options.m_nStep, kOptionStepItems);
    EXPECT_EQ(UserOption.*c.value, c.result) << "decide keeps it";
    EXPECT_EQ(MenuCursor.Current().row, c.row) << "back on its item";
  }
}

// A new project's captions name what their rows edit: the row captioned
// "BGM" switches the music, not the colour scheme, and so on down the list
// (the values were once shown and edited one item off their captions).
TEST_F(OptionSceneTest, EachCaptionedRowEditsTheValueItsCaptionNames) {
  // Replaces the menu that SetUp enabled throughout, so rows may no longer match item indices.
  SystemData.OptionMenu = DefaultOptionMenu();
  struct Case {
    const char* caption;
    int32_t cUserOption::*value;
  };
  const std::vector<Case> cases = {{"BGM", &cUserOption::bMusicOn},
                                   {"SE", &cUserOption::SeVolume},
                                   {"ランキング登録", &cUserOption::RankingEntryMode}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    UserOption = cUserOption{};
    cSceneOption& options = Open();
    // Looks the caption up through m_Entries, which leads from a shown row to its item. The bound
    // ends the search when the caption is not shown, and the assertion then reports it.
    int row = 0;
    while (row < options.m_nEntryCount && SystemData.OptionMenu[options.m_Entries[row]].label != c.caption) ++row;
    ASSERT_LT(row, options.m_nEntryCount);
    ChooseRow(row);
    ASSERT_EQ(options.m_nStep, kOptionStepValue);
    Press(kDirUp, 0);
    // Compares with a default-built option set: one step must have moved the edited value and none
    // of the others.
    for (const Case& other : cases)
      if (other.value == c.value)
        EXPECT_NE(UserOption.*other.value, cUserOption{}.*other.value) << "its own value";
      else
        EXPECT_EQ(UserOption.*other.value, cUserOption{}.*other.value) << other.caption << " untouched";
    EXPECT_EQ(UserOption.ColorScheme, cUserOption{}.ColorScheme);
    Press(0, kButtonCancel);
  }
}

// Two steps down lead from 7 to 5, and both copies of the sound follow. Cancel must return to 7,
// the value before editing, not to 6, the step before.
TEST_F(OptionSceneTest, CancelTakesBackTheValueAndTheVolume) {
  UserOption.SeVolume = 7;
  Open();
  ChooseRow(1);
  Press(kDirDown, 0);
  Press(kDirDown, 0);
  EXPECT_EQ(UserOption.SeVolume, 5);
  EXPECT_EQ(DS_GetVolume(&SoundTable[0], 0), SeVolumeTable[5]) << "heard while editing";
  EXPECT_EQ(DS_GetVolume(&SoundTable[0], 1), SeVolumeTable[5]);
  Press(0, kButtonCancel);
  EXPECT_EQ(UserOption.SeVolume, 7);
  EXPECT_EQ(DS_GetVolume(&SoundTable[0], 0), SeVolumeTable[7]);
  EXPECT_EQ(DS_GetVolume(&SoundTable[0], 1), SeVolumeTable[7]);
  EXPECT_EQ(scene_->m_nStep, kOptionStepItems);
  EXPECT_EQ(scene_->m_nState, kOptionMenu) << "cancel left the value, not the options";
}

TEST_F(OptionSceneTest, TheNameItemAsksForTheNameAndStaysInTheList) {
  const HWND window = CreateWindowHandle(NameAnsweringProc);
  // Created before hWndMain changes, so the state it keeps is the one with the test's own window.
  const testutil::ProcessStateKeeper backToTheTestWindow;
  hWndMain = window;
  cSceneOption& options = Open();
  ChooseRow(3);
  // One request, although the press ran the scene for two frames.
  EXPECT_EQ(NameRequests, 1);
  EXPECT_EQ(UserOption.RankingEntryName, "XYZ");
  EXPECT_EQ(options.m_nStep, kOptionStepItems);
  EXPECT_EQ(options.m_nState, kOptionMenu);
  DestroyWindow(window);
}

TEST_F(OptionSceneTest, TheMusicSwitchTakesEffectOnLeavingAndOptionDatIsWritten) {
  Bgm.Release();
  // Not 0 beforehand, so the 0 expected after leaving shows that the scene reset it.
  SceneManager.m_nMenuMusic = 4;
  UserOption.bMusicOn = 1;  // on while the music manager is off: it starts
  Open();
  LeaveOptions();
  EXPECT_EQ(SceneManager.m_nCurrentKind, kSceneTitle);
  EXPECT_EQ(Bgm.m_bInit, 1);
  EXPECT_EQ(SceneManager.m_nMenuMusic, 0) << "the title asks for its music again";

  SceneManager.m_nMenuMusic = 4;
  Open();
  ChooseRow(0);
  Press(kDirUp, 0);
  Press(0, kButtonDecide);
  LeaveOptions();
  EXPECT_EQ(Bgm.m_bInit, 0) << "music off releases the music";
  EXPECT_EQ(SceneManager.m_nMenuMusic, 0);
  // Read into a separate object, so the check sees the file and not the options in memory.
  cUserOption onDisk;
  ASSERT_TRUE(LoadFile(onDisk, DataPathTable[DataPath::kOption].c_str()));
  EXPECT_EQ(onDisk.bMusicOn, 0);
  EXPECT_TRUE(RecordedMessageBoxes().empty());
}

TEST_F(OptionSceneTest, AFailedOptionDatWriteIsToldAndTheOldFileStays) {
  ASSERT_TRUE(SaveFile(UserOption, DataPathTable[DataPath::kOption].c_str()));
  const std::string before = testutil::ReadFileBytes("user_data/Option.dat");
  // Makes the options differ from the saved file, so a write that got through would show in the
  // comparison at the end.
  UserOption.ColorScheme = 5;
  Open();
  SimulateFullDisk(true);
  LeaveOptions();
  // Switched off before the checks, since a failed ASSERT returns at once and would leave the disk
  // full.
  SimulateFullDisk(false);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find("Option.dat"), std::string::npos);
  EXPECT_NE(ReportText().find("Option.dat の保存に失敗しました"), std::string::npos);
  EXPECT_EQ(testutil::ReadFileBytes("user_data/Option.dat"), before);
}

TEST_F(OptionSceneTest, AProjectWithMoreItemsShowsOnlyTheSixTheOptionsKnow) {
  SystemData.OptionMenu.resize(9);
  // Enables the added items too, so that only the scene's own limit can keep them off the list.
  for (cCmd& item : SystemData.OptionMenu) item.enabled = 1;
  cSceneOption& options = Open();
  EXPECT_EQ(options.m_nEntryCount, 6);
  // Eight steps are more than six rows, so a cursor that ran past the last one would be caught.
  for (int i = 0; i < 8; ++i) Press(kDirDown, 0);
  EXPECT_LT(MenuCursor.Current().row, 6);
  const int32_t draws = options.m_nScreenDraws;
  for (int i = 0; i < 10; ++i) scene_->Run();
  EXPECT_EQ(options.m_nScreenDraws, draws) << "idle frames only show the screen";
}

}  // namespace
