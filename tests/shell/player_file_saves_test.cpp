// Every place the game writes one of the player's files, driven as the game
// drives it, over a damaged file of that name: leaving the options, the
// window's close, the start-up dialog's start button, a story save in the
// save slots, the end of a challenge and a ranking registered at a stage's
// end. The damaged file is kept beside the new one as "<name>.bad", byte
// for byte, and said; the new file loads. When the damaged file cannot be
// kept, nothing is written in its place, and that is said; on a full disk
// the damaged file is kept and the failed write is logged. A caller that
// wrote its file with the plain save would fail here.

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/data_paths.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage.h"
#include "data/system_ini.h"
#include "data/user_option.h"
#include "draw/picture_table.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/host_path.h"
#include "platform/input/fake_input.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "platform/whole_file.h"
#include "scenes/scene_option.h"
#include "scenes/scene_save_slot.h"
#include "scenes/scene_test_util.h"
#include "shell/boot_dialog.h"
#include "shell/main_window.h"
#include "support/main_window_handle.h"
#include "support/process_state.h"
#include "support/process_state_keeper.h"

namespace {

using testutil::Picture8;

// A damaged player's file: its version word, then one byte of a count.
const std::string kDamaged("\x11\x03\x00\x00\x05", 5);

// The stage a challenge and its ranking belong to.
constexpr const char* kChallengeStage = "data\\stg4\\c03.stg4_000";

std::string ChallengeRankingPath() {
  cSaveData progress;
  progress.SetStageName(kChallengeStage, 0, 0, 0);
  std::string path;
  EXPECT_TRUE(GetRankingPath(path, kPlayChallenge, progress.StageBase, 0, 0, 0));
  return path;
}

template <typename T>
bool Loads(const std::string& path) {
  T record;
  return LoadFile(record, path.c_str());
}

// The scenes on the drawing library with the pictures of the option and
// save-slot screens, the start-up dialog and the game window's procedure,
// each run on the player's files in the project folder.
class PlayerFileSaveTest : public testutil::SceneTest {
 public:
  void SetUp() override {
    ASSERT_TRUE(DDInit(0, nullptr, 640, 480, 32, 0, 1, 1, 60, 0, PictureSD, PictureTable, kPictureCount, 0));
    for (const char* folder : {"bmp", "user_data/story", "user_data/challenge"})
      std::filesystem::create_directories(folder);
    using testutil::WriteBmp;
    WriteBmp("bmp/Accessory.bmp", Picture8(128, 128, std::vector<uint32_t>(128 * 128, testutil::kYellow)));
    WriteBmp("bmp/Window.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kWhite)));
    WriteBmp("bmp/Symbol.bmp", Picture8(64, 64, std::vector<uint32_t>(64 * 64, testutil::kRed)));
    SaveData.Reset();
  }
  void TearDown() override {
    SetDialogScript(nullptr);
    SimulateFullDisk(false);
    ResetRecordedMessageBoxes();
    CloseMainWindow();
  }

  // Leaves the options with cancel, to the end of the fade-out.
  void LeaveTheOptions() {
    cSceneOption options;
    RunScene(options, [&] { return options.m_nState == kOptionMenu; });
    options.Run();  // the menu's first frame places the cursor
    Press(options, 0, kButtonCancel);
    RunScene(options, [&] { return options.m_nState != kOptionFadeOut; });
  }

  // Closes the game window of a game started in a window.
  void CloseTheWindow() {
    // The close clears hWndMain; the test's window is the main window again
    // afterwards, so that the close requests counted are its own.
    const testutil::ProcessStateKeeper backToTheTestWindow;
    SystemIni.WindowMode = 1;
    bGameStarted = 1;
    OpenMainWindow();
    SendMessage(MainWindow.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(MainWindow.m_hWnd, nullptr) << "the window is gone";
  }

  // The start-up dialog, asked for as start-up asks when System.ini leaves
  // the drawing open, answered with its start button.
  void StartFromTheStartUpDialog() {
    OpenMainWindow();
    int shown = 0;
    SetDialogScript([&shown](HWND dialog) {
      ++shown;
      DialogClickItem(dialog, kBootStart);
    });
    EXPECT_TRUE(AskDrawingBackEnd());
    EXPECT_EQ(shown, 1) << "a damaged Boot.dat asks again";
  }

  // Saves the story into slot 1 from the save slots' menu.
  void SaveTheStory() {
    SaveSlotList.assign(kSaveSlotCount, cSaveSlot{});
    cSceneSaveSlot slots;
    RunScene(slots, [&] { return slots.m_nState > kSaveSlotFadeIn; });
    Press(slots, 0, kButtonDecide);  // save
    Press(slots, 0, kButtonDecide);  // slot 1
    Press(slots, kDirUp, 0);         // the question opens on "no"
    Press(slots, 0, kButtonDecide);
  }

  // The results of a cleared challenge left for the challenge select.
  void FinishAChallenge() {
    PlayChallenge();
    SaveData.ChallengeResults.assign(3, cSaveIntPair{});
    SaveData.nRunScore = 450;
    Stage.StoreHero = 0;
    EXPECT_EQ(StartPlayScene(kPlayFrame).FinishStage(), kSceneChallenge);
  }

  // A new record of the challenge's stage entered under the options' fixed
  // name, its ranking shown until the decide key.
  void RegisterARanking() {
    PlayChallenge();
    LoadRanking(Ranking, kPlayChallenge, SaveData.StageBase, 0, 0, 0);  // as the stage's start reads it
    UserOption.RankingEntryMode = 3;
    SceneManager.m_bRanking = 1;
    cScenePlay& play = StartPlayScene(kPlayFrame);
    play.m_bNewRecord = 1;
    play.m_bRankDone = 0;
    play.m_RankPos = {0, -1, -1, -1, -1};
    play.m_RankValue = {500, 0, 0, 0, 0};
    // The ranking thread asks the window thread for its sounds.
    const testutil::WindowThread window(testutil::SoundRecordingProc);
    const testutil::ProcessStateKeeper backToTheTestWindow;
    hWndMain = window.window();
    bAppActive.Set(true);  // the display's frames run only while the game is active
    cFakeInput keys;
    host_.afterPresent[host_.presented + 3] = [&keys] { keys.HoldOnly({'Z'}); };
    play.RegisterRanking();
    EXPECT_EQ(play.m_bRankDone, 1);
  }

 private:
  template <typename Scene, typename Done>
  void RunScene(Scene& scene, Done done) {
    Hold(0, 0);
    for (int frame = 0; frame < 60 && !done(); ++frame) scene.Run();
    EXPECT_TRUE(done());
  }
  template <typename Scene>
  static void Press(Scene& scene, int16_t dir, int16_t buttons) {
    Hold(dir, buttons);
    scene.Run();
    Hold(0, 0);
    scene.Run();
  }

  static void PlayChallenge() {
    SceneManager.m_nTitleEntry = kTitleChallenge;
    SceneManager.m_nPlayMode = kPlayChallenge;
    SaveData.SetStageName(kChallengeStage, 0, 0, 0);
    SaveData.nStageNo = 3;
    SaveData.nPartNo = 1;
  }

  void OpenMainWindow() {
    MainWindow.m_hWnd = CreateWindowHandle(MainWindowProc);
    MainWindow.Init();
  }
  // The window goes with every message left for it, the WM_QUIT of its
  // destruction among them.
  static void CloseMainWindow() {
    if (MainWindow.m_hWnd != nullptr) DestroyWindow(MainWindow.m_hWnd);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    MainWindow.m_hWnd = nullptr;
  }
};

// One place where the game writes a player's file.
struct PlayerFileSave {
  const char* name;
  std::function<std::string()> path;  // the stored path
  void (PlayerFileSaveTest::*save)();
  bool (*loads)(const std::string& path);
  bool toldInABox;  // a file not written is told in a box (the others only in the log)
};

const PlayerFileSave kSaves[] = {
    {"OptionsLeft", [] { return DataPathTable[DataPath::kOption]; }, &PlayerFileSaveTest::LeaveTheOptions,
     &Loads<cUserOption>, true},
    {"WindowClosed", [] { return DataPathTable[DataPath::kWindow]; }, &PlayerFileSaveTest::CloseTheWindow,
     &Loads<cWindowSetting>, false},
    {"StartUpDialogStarted", [] { return DataPathTable[DataPath::kBoot]; },
     &PlayerFileSaveTest::StartFromTheStartUpDialog, &Loads<cBootSetting>, false},
    {"StorySaved", [] { return GetSaveSlotPath(0); }, &PlayerFileSaveTest::SaveTheStory, &Loads<cSaveData>, true},
    {"ChallengeFinished", [] { return DataPathTable[DataPath::kChallengeSave]; },
     &PlayerFileSaveTest::FinishAChallenge, &Loads<cSaveData>, true},
    {"RankingRegistered", &ChallengeRankingPath, &PlayerFileSaveTest::RegisterARanking, &Loads<cRanking>, true},
};

void PrintTo(const PlayerFileSave& save, std::ostream* out) { *out << save.name; }

// What keeps a damaged file's place from being written as usual.
struct Fault {
  const char* name;
  void (*make)(const std::string& host);
  bool kept;  // the damaged file is kept as <name>.bad
};

const Fault kFaults[] = {
    // Every name the damaged file could be kept under is taken.
    {"EveryBadNameTaken",
     [](const std::string& host) {
       testutil::WriteFileBytes(host + ".bad", "taken");
       for (int n = 2; n <= 99; ++n) testutil::WriteFileBytes(host + ".bad" + std::to_string(n), "taken");
     },
     false},
    {"FullDisk", [](const std::string&) { SimulateFullDisk(true); }, true},
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

// Writes the damaged file at the save's place (with `fault` made) and runs
// the save; what the game said on standard error comes back.
std::string SaveOverDamage(PlayerFileSaveTest& test, const PlayerFileSave& save, const Fault* fault = nullptr) {
  const std::string host = ResolveHostPathForWrite(save.path());
  EXPECT_FALSE(host.empty());
  testutil::WriteFileBytes(host, kDamaged);
  if (fault != nullptr) fault->make(host);
  testing::internal::CaptureStderr();
  (test.*save.save)();
  SimulateFullDisk(false);
  return testing::internal::GetCapturedStderr();
}

std::string HostPathOf(const PlayerFileSave& save) { return ResolveHostPathForWrite(save.path()); }

class SaveOverADamagedFileTest : public PlayerFileSaveTest, public testing::WithParamInterface<PlayerFileSave> {};

TEST_P(SaveOverADamagedFileTest, KeepsTheDamagedFileAsBadAndWritesOneThatLoads) {
  const PlayerFileSave& save = GetParam();
  const std::string said = SaveOverDamage(*this, save);
  const std::string path = save.path();
  const std::string host = HostPathOf(save);
  EXPECT_EQ(testutil::ReadFileBytes(host + ".bad"), kDamaged);
  EXPECT_TRUE(save.loads(path)) << "the new file";
  EXPECT_FALSE(std::filesystem::exists(host + ".bad2"));
  const std::string kept = " is kept as it stood, as ";
  EXPECT_NE(said.find("korvane4: " + StoredPathsForTerminal(path) + kept + StoredPathsForTerminal(path) + ".bad"),
            std::string::npos)
      << said;
  EXPECT_NE(ReportText().find(path + kept + path + ".bad"), std::string::npos) << ReportText();
  EXPECT_TRUE(RecordedMessageBoxes().empty());
  EXPECT_EQ(CloseRequestCount(), 0);
}

std::string SaveName(const testing::TestParamInfo<PlayerFileSave>& save) { return save.param.name; }

INSTANTIATE_TEST_SUITE_P(EveryPlayersFile, SaveOverADamagedFileTest, testing::ValuesIn(kSaves), SaveName);

std::string SaveAndFaultName(const testing::TestParamInfo<std::tuple<PlayerFileSave, Fault>>& saveAndFault) {
  return std::string(std::get<0>(saveAndFault.param).name) + std::get<1>(saveAndFault.param).name;
}

class SaveOverADamagedFileFaultTest : public PlayerFileSaveTest,
                                      public testing::WithParamInterface<std::tuple<PlayerFileSave, Fault>> {};

// The game goes on and the damaged file is never lost: kept where it was
// when no name is left to keep it under (which is said), or kept aside
// when the disk is full. The file not written is logged, and told in a box
// where the player saved it.
TEST_P(SaveOverADamagedFileFaultTest, NeverLosesTheDamagedFileAndSaysWhatWasNotWritten) {
  const auto& [save, fault] = GetParam();
  const std::string said = SaveOverDamage(*this, save, &fault);
  const std::string path = save.path();
  const std::string host = HostPathOf(save);
  if (fault.kept) {
    EXPECT_EQ(testutil::ReadFileBytes(host + ".bad"), kDamaged);
    EXPECT_FALSE(std::filesystem::exists(host)) << "nothing written";
    EXPECT_NE(ReportText().find(path + " を保存できません (No space left on device)"), std::string::npos)
        << ReportText();
  } else {
    EXPECT_EQ(testutil::ReadFileBytes(host), kDamaged) << "not written over";
    EXPECT_EQ(testutil::ReadFileBytes(host + ".bad"), "taken");
    EXPECT_NE(said.find("korvane4: " + StoredPathsForTerminal(path) +
                        " cannot be kept under another name; it is not written over"),
              std::string::npos)
        << said;
  }
  EXPECT_EQ(RecordedMessageBoxes().size(), save.toldInABox ? 1u : 0u);
  if (save.toldInABox && !RecordedMessageBoxes().empty()) {
    EXPECT_EQ(RecordedMessageBoxes()[0].text, path + " の保存に失敗しました！");
  }
  EXPECT_EQ(CloseRequestCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryPlayersFile, SaveOverADamagedFileFaultTest,
                         testing::Combine(testing::ValuesIn(kSaves), testing::ValuesIn(kFaults)), SaveAndFaultName);

}  // namespace
