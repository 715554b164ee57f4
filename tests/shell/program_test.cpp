// The program as a player starts it: the real executable in the demo
// project's folder on SDL's dummy display and audio, with a stage to
// test-play or none and a key script, closed as a window close or a second
// copy closes it.

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/data_file.h"
#include "data/player_settings.h"
#include "data/ranking.h"
#include "data/save_data.h"
#include "data/save_slot.h"
#include "data/stage_images.h"
#include "data/user_option.h"
#include "demo_content.h"
#include "demo_project.h"
#include "input/key_config.h"
#include "platform/host_path.h"
#include "platform/input/key_script.h"
#include "platform/message_box.h"
#include "program_run.h"
#include "project_dir.h"
#include "test_util.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
using testutil::kHangLimit;
using testutil::ProgramRun;
using Ms = std::chrono::milliseconds;


// The demo project in a folder of its own, with the lock of the running
// copy in the scratch folder.
class ProgramTest : public testutil::LoggedTest {
 protected:
  void SetUp() override { ASSERT_TRUE(demo::WriteDemoProject(game_)); }

  // The sound of run `name` goes to SDL's disk audio file SoundFile(name).
  ProgramRun::Variables Environment(const std::string& name, const char* boxAnswer = nullptr) const {
    return {{"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "disk"},
            {"SDL_DISKAUDIOFILE", SoundFile(name).string()},
            {"XDG_RUNTIME_DIR", scratch_.path().string()},
            {"KORVANE4_FROM_EDITOR", std::nullopt},
            {"KORVANE4_EDITOR_SOCKET", std::nullopt},
            {kKeyScriptVariable, "100:+RIGHT 600:-RIGHT 300:+Z 400:-Z 700:+X 750:-X 800:+LEFT 1000:-LEFT"},
            {kMessageBoxAnswerVariable, boxAnswer != nullptr ? std::optional<std::string>(boxAnswer) : std::nullopt}};
  }

  std::string Report() const { return testutil::ReadFileBytes(game_ / "Report_Game.txt"); }

  // Waits until the running copy has its display: start-up is under way.
  bool WaitForTheDisplay() const {
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    while (Report().find("Mode : Window") == std::string::npos) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(Ms(20));
    }
    return true;
  }

  fs::path SoundFile(const std::string& name) const { return scratch_ / (name + ".raw"); }

  // Waits until run `name` plays: the disk audio file holds silence until
  // the stage's first sound (its music) is mixed, which only the game
  // thread makes once the start-up is over.
  bool WaitForPlay(const std::string& name) const {
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    size_t checked = 0;
    for (;;) {
      const std::string sound = testutil::ReadFileBytes(SoundFile(name));
      if (std::any_of(sound.begin() + static_cast<std::ptrdiff_t>(std::min(checked, sound.size())), sound.end(),
                      [](char byte) { return byte != 0; }))
        return true;
      checked = sound.size();
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(Ms(50));
    }
  }

  // A run closed in order: its report and the window place it kept.
  void ExpectAnOrderlyClose() const {
    const std::string report = Report();
    EXPECT_EQ(report.rfind("App : ver 785\r\n", 0), 0u) << report;
    EXPECT_EQ(report.find("abandoned"), std::string::npos) << report;
    EXPECT_EQ(report.find("err "), std::string::npos) << report;
    cWindowSetting place;
    const testutil::CurrentDirectoryScope inGame(game_);
    ASSERT_TRUE(LoadFile(place, "user_data\\Window.dat"));
    EXPECT_EQ(place.width, 640);
    EXPECT_EQ(place.height, 480);
  }

  const fs::path game_ = scratch_ / "game";
};

TEST_F(ProgramTest, TheDemoStagePlaysUntilATerminateSignalClosesItInOrder) {
  ProgramRun run(KORVANE4_PROGRAM, game_, "run", {"data/stg4/stage1.stg4"}, Environment("run"));
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(WaitForPlay("run")) << run.ErrorOutput();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
  ExpectAnOrderlyClose();
  EXPECT_EQ(run.ErrorOutput(), "");
}

// A close while the stage still loads ends the start in order: the load
// stops, and the player is neither told that it failed nor given a failed
// start's exit code. The signal comes as soon as the display is there,
// during the start-up's load on most runs and at worst during play.
TEST_F(ProgramTest, ATerminateSignalWhileTheStageLoadsEndsTheStartInOrder) {
  ProgramRun run(KORVANE4_PROGRAM, game_, "loading", {"data/stg4/stage1.stg4"}, Environment("loading"));
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(WaitForTheDisplay()) << run.ErrorOutput();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
  EXPECT_EQ(run.ErrorOutput(), "");
  const std::string report = Report();
  EXPECT_EQ(report.find("abandoned"), std::string::npos) << report;
  EXPECT_EQ(report.find("err "), std::string::npos) << report;
}

// A terminate signal from the moment the program's handler is in place
// closes the game in order: exit status 0 and the report log. The program
// is started as a shell or a launcher starts it, nothing blocked; the test
// waits until the kernel reports the handler in place (the program's first
// initialiser installs it, before any library's) and signals then, or a
// little later, while the start-up goes on. (Before that moment, in the
// tens of milliseconds in which the dynamic loader maps the libraries, the
// signal ends the process at once, as it ends any program; nothing has been
// written by then, so nothing is lost.)
TEST_F(ProgramTest, ATerminateSignalFromTheMomentItsHandlerIsInPlaceClosesTheGameInOrder) {
  for (const int afterMs : {0, 10, 30}) {
    SCOPED_TRACE(afterMs);
    const std::string name = "handled-" + std::to_string(afterMs);
    fs::remove(game_ / "Report_Game.txt");
    ProgramRun run(KORVANE4_PROGRAM, game_, name, {"data/stg4/stage1.stg4"}, Environment(name));
    ASSERT_TRUE(run.Started());
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    while (!run.Catches(SIGTERM)) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no handler: " << run.ErrorOutput();
      std::this_thread::yield();
    }
    std::this_thread::sleep_for(Ms(afterMs));
    run.Signal(SIGTERM);
    EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
    EXPECT_EQ(Report().rfind("App : ver 785\r\n", 0), 0u) << Report();
    EXPECT_EQ(Report().find("abandoned"), std::string::npos) << Report();
  }
}

// A terminate signal while the start-up waits for the player, at the box
// that says System.ini could not be read or at the start-up dialog, ends
// the start in order: the box or dialog goes, the game never starts, the
// report log says why, and the exit status is 0, as a service manager
// expects of a close it asked for. Boxes and dialogs wait only on a
// display with a screen: the program runs on an X server of the test's own.
TEST_F(ProgramTest, ATerminateSignalWhileTheStartUpWaitsForThePlayerEndsTheStartInOrder) {
  const testutil::VirtualDisplay display;
  if (display.Name().empty()) GTEST_SKIP() << "no Xvfb";
  struct Case {
    const char* name;
    const char* systemIni;
  };
  for (const Case& c : {Case{"box", "Direct3D=1\r\nWindowMode=1\r\n"},  // no Exit line: refused
                        Case{"dialog", "Direct3D=2\r\nWindowMode=1\r\nExit\r\n"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(game_ / "Report_Game.txt");
    testutil::WriteFileBytes(game_ / "System.ini", c.systemIni);
    ProgramRun::Variables environment = Environment(c.name);
    environment["SDL_VIDEODRIVER"] = "x11";
    environment["DISPLAY"] = display.Name();
    // SDL's X11 driver leaves libdbus's read buffer to the process's end,
    // which the sanitizer would call a leak of ours.
    environment["LSAN_OPTIONS"] = "detect_leaks=0";
    ProgramRun run(KORVANE4_PROGRAM, game_, c.name, {}, environment);
    ASSERT_TRUE(run.Started());
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    while (!run.Catches(SIGTERM) || !display.ShowsWindowOf(run.Pid())) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "nothing waits: " << run.ErrorOutput();
      std::this_thread::sleep_for(Ms(50));
    }
    run.Signal(SIGTERM);
    EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
    const std::string report = Report();
    EXPECT_NE(report.find("App : close asked for by SIGTERM\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("Game : started"), std::string::npos) << report;
  }
}

// A terminate signal that a starter holds back, by starting the program
// with the signal blocked, waits for the program's first initialiser,
// which lets it through once the handler is in place: the game then
// closes in order, even when the signal was sent at the first instant.
// No shell or launcher starts a program so; this shows only that a signal
// pending at that moment is not lost.
TEST_F(ProgramTest, ATerminateSignalHeldBackByTheStarterClosesTheGameInOrderOnceLetThrough) {
  for (const int afterMs : {0, 10, 30}) {
    SCOPED_TRACE(afterMs);
    const std::string name = "held-" + std::to_string(afterMs);
    fs::remove(game_ / "Report_Game.txt");
    ProgramRun run(KORVANE4_PROGRAM, game_, name, {"data/stg4/stage1.stg4"}, Environment(name),
                   testutil::StartSignals::kBlocked);
    ASSERT_TRUE(run.Started());
    std::this_thread::sleep_for(Ms(afterMs));
    run.Signal(SIGTERM);
    EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
    EXPECT_EQ(Report().rfind("App : ver 785\r\n", 0), 0u) << Report();
    EXPECT_EQ(Report().find("abandoned"), std::string::npos) << Report();
  }
}

// Without a stage, as the README's play command starts it, the game starts
// at its title: up from the first entry wraps to the last, quit, which
// closes the game in order.
TEST_F(ProgramTest, WithoutAStageTheTitleStartsAndItsQuitEntryClosesTheGameInOrder) {
  ProgramRun::Variables environment = Environment("title");
  environment[kKeyScriptVariable] = "20f:+UP 25f:-UP 40f:+Z 45f:-Z";
  ProgramRun run(KORVANE4_PROGRAM, game_, "title", {}, environment);
  ASSERT_TRUE(run.Started());
  EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
  ExpectAnOrderlyClose();
  EXPECT_EQ(run.ErrorOutput(), "");
}

// --help or -h alone prints the usage and exits 0 without starting the
// game: no report log and no window place.
TEST_F(ProgramTest, HelpPrintsTheUsageAndStartsNothing) {
  for (const char* asking : {"--help", "-h"}) {
    SCOPED_TRACE(asking);
    ProgramRun run(KORVANE4_PROGRAM, game_, "help", {asking}, Environment("help"));
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
    EXPECT_EQ(run.Output().rfind("usage: korvane4 [stage file]\n", 0), 0u) << run.Output();
    EXPECT_EQ(run.ErrorOutput(), "");
    EXPECT_FALSE(fs::exists(game_ / "Report_Game.txt"));
    EXPECT_FALSE(fs::exists(game_ / "user_data" / "Window.dat"));
  }
}

// The second copy asks whether to end the first: No leaves the first
// running; Yes ends it in order and plays on.
TEST_F(ProgramTest, ASecondCopyOffersToEndTheFirst) {
  ProgramRun first(KORVANE4_PROGRAM, game_, "first", {"data/stg4/stage1.stg4"}, Environment("first"));
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitForPlay("first")) << first.ErrorOutput();

  const std::string runningLog = Report();
  ProgramRun refused(KORVANE4_PROGRAM, game_, "refused", {"data/stg4/stage1.stg4"}, Environment("refused"));
  EXPECT_EQ(refused.ExitCode(kHangLimit), 0) << refused.ErrorOutput();
  EXPECT_EQ(Report().substr(0, runningLog.size()), runningLog) << "the running copy's log is kept";
  EXPECT_NE(refused.ErrorOutput().find(testutil::Utf8(u8"[二重起動] 既に起動しています。")), std::string::npos)
      << refused.ErrorOutput();
  EXPECT_NE(refused.ErrorOutput().find("-> No"), std::string::npos) << refused.ErrorOutput();
  EXPECT_EQ(first.ExitCode(Ms(0)), std::nullopt) << "the first copy plays on";

  ProgramRun second(KORVANE4_PROGRAM, game_, "second", {"data/stg4/stage1.stg4"}, Environment("second", "yes"));
  EXPECT_EQ(first.ExitCode(kHangLimit), 0) << first.ErrorOutput();
  ASSERT_TRUE(WaitForPlay("second")) << second.ErrorOutput();
  second.Signal(SIGINT);  // Ctrl+C
  EXPECT_EQ(second.ExitCode(kHangLimit), 0) << second.ErrorOutput();
  ExpectAnOrderlyClose();
}

// Starts that cannot succeed end with exit code 1 and one line on standard
// error that says why, naming the file, and write nothing outside the
// folder they were started in.
TEST_F(ProgramTest, AFailedStartSaysWhyInOneLineAndExitsWith1) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    std::vector<std::string> arguments;
    const char8_t* said;
    bool runtimeFolderUnusable = false;  // a file where the lock's folder should be
    bool displayUnreachable = false;     // DISPLAY names no server, and no driver is asked for
  };
  const Case cases[] = {
      {"empty", [](const fs::path& folder) { fs::remove_all(folder), fs::create_directory(folder); }, {},
       u8"No game project here"},
      {"damaged", [](const fs::path& folder) { fs::resize_file(folder / "data" / "System.dat", 40); },
       {"data/stg4/stage1.stg4"}, u8"data/System.dat の読み込みに失敗"},
      {"unwritable-log", [](const fs::path& folder) { fs::create_directory(folder / "Report_Game.txt"); },
       {"data/stg4/stage1.stg4"}, u8"cannot write"},
      {"no-palette", [](const fs::path& folder) { fs::remove(folder / "bmp" / "plt" / "Palette.bmp"); },
       {"data/stg4/stage1.stg4"}, u8"bmp/plt/Palette.bmp のロードに失敗"},
      {"bad-index-stage",
       [](const fs::path& folder) {
         testutil::WriteFileBytes(folder / "data" / "stg4" / "bad.stg4_000", testutil::BadIndexStageFile());
       },
       {"data/stg4/bad.stg4_000"}, u8"ステージファイル data/stg4/bad.stg4_000 の読み込みに失敗しました！"},
      {"unusable-lock", [](const fs::path&) {}, {"data/stg4/stage1.stg4"}, u8"the runtime folder must be writable",
       true},
      {"no-display", [](const fs::path&) {}, {"data/stg4/stage1.stg4"}, u8"ウインドウが生成出来ません", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_ / c.name;
    ASSERT_TRUE(demo::WriteDemoProject(folder));
    c.spoil(folder);
    std::set<fs::path> before;
    for (const auto& entry : fs::directory_iterator(scratch_.path())) before.insert(entry.path().filename());
    ProgramRun::Variables environment = Environment(c.name);
    if (c.runtimeFolderUnusable) {
      const fs::path notAFolder = scratch_ / (std::string(c.name) + ".runtime");
      testutil::WriteFileBytes(notAFolder, "");
      environment["XDG_RUNTIME_DIR"] = notAFolder.string();
    }
    if (c.displayUnreachable) {
      // A console screen (KMS) would be a screen to play on.
      if (fs::exists("/dev/dri")) continue;
      environment["SDL_VIDEODRIVER"] = std::nullopt;
      environment["WAYLAND_DISPLAY"] = std::nullopt;
      environment["DISPLAY"] = ":64999";
      // SDL's search for a driver leaves libdbus's read buffer to the
      // process's end, which the sanitizer would call a leak of ours.
      environment["LSAN_OPTIONS"] = "detect_leaks=0";
    }
    ProgramRun run(KORVANE4_PROGRAM, folder, c.name, c.arguments, environment);
    EXPECT_EQ(run.ExitCode(kHangLimit), 1);
    const std::string said = run.ErrorOutput();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(testutil::Utf8(c.said)), std::string::npos) << said;
    for (const auto& entry : fs::directory_iterator(scratch_.path())) {
      const fs::path name = entry.path().filename();
      // The run's own output files, and the lock of the running copy.
      if (before.contains(name) || name.string().starts_with(c.name) || name.string().starts_with("korvane4-"))
        continue;
      ADD_FAILURE() << "written outside the folder: " << name;
    }
  }
}

// The damaged files of the player's that the table below starts with,
// written into the game's folder as the game writes them.
class PlayerFileDamage {
 public:
  explicit PlayerFileDamage(const fs::path& game) : inGame_(game) {}

  // The file at the stored path `path` as `record` saves it, with the
  // int32 at `offset` raised by one.
  static std::string RaisedWord(cRecord& record, const std::string& path, size_t offset) {
    EXPECT_TRUE(SaveFile(record, path.c_str()));
    const std::string host = ResolveHostPath(path);
    std::string bytes = testutil::ReadFileBytes(host);
    int32_t word = 0;
    std::memcpy(&word, bytes.data() + offset, sizeof word);
    ++word;
    std::memcpy(bytes.data() + offset, &word, sizeof word);
    testutil::WriteFileBytes(host, bytes);
    return bytes;
  }

 private:
  testutil::CurrentDirectoryScope inGame_;
};

// The key script of a title quit: up from the first entry to the last.
constexpr const char* kTitleQuit = "20f:+UP 25f:-UP 40f:+Z 45f:-Z";

// A damaged count word in one of the player's files (a string count of
// Option.dat one higher closed the game with exit 0 at every start, unsaid)
// is said on standard error and in the report log, naming the file; the
// game plays on without it, to the title's quit and the exit status 0 that
// it gives, at this start and the next; and the player's saves and
// rankings stay on disk as they were.
TEST_F(ProgramTest, ADamagedCountInAPlayersFileIsSaidAndTheGamePlaysOnAtEveryStart) {
  struct Case {
    const char* name;
    std::string path;  // stored
    std::function<std::string()> damage;  // writes the damaged file; its bytes
    const char* road;
  };
  const std::string slot = GetSaveSlotPath(0);
  const std::string challenge = DataPathTable[DataPath::kChallengeSave];
  std::string ranking;
  {
    cSaveData first;
    first.SetStageName(demo::ChallengeStageFile(1).c_str(), 0, 0, 0);
    ASSERT_TRUE(GetRankingPath(ranking, kPlayChallenge, first.StageBase, 0, 0, 0));
  }
  const Case cases[] = {
      {"option-strings", DataPathTable[DataPath::kOption],
       [] {
         cUserOption option;
         return PlayerFileDamage::RaisedWord(option, DataPathTable[DataPath::kOption], 24);
       },
       kTitleQuit},
      {"option-fields", DataPathTable[DataPath::kOption],
       [] {
         cUserOption option;
         return PlayerFileDamage::RaisedWord(option, DataPathTable[DataPath::kOption], 4);
       },
       kTitleQuit},
      {"window-fields", DataPathTable[DataPath::kWindow],
       [] {
         cWindowSetting place;
         place.Set(10, 10, 640, 480, 0);
         return PlayerFileDamage::RaisedWord(place, DataPathTable[DataPath::kWindow], 4);
       },
       kTitleQuit},
      {"keyconfig-entries", DataPathTable[DataPath::kKeyConfig],
       [] {
         KEYCONFIGDATA keys{};
         SetDefaultKeyConfig(&keys);
         keys.nMode = 1;
         keys.nCount = kKeyConfigEntries + 1;
         std::string bytes(reinterpret_cast<const char*>(&keys), sizeof keys);
         testutil::WriteFileBytes("user_data/KeyConfig.dat", bytes);
         return bytes;
       },
       kTitleQuit},
      // The continue entry lists the slots; cancel, then up twice to quit.
      {"story-slot-fields", slot,
       [&slot] {
         cSaveData progress;
         return PlayerFileDamage::RaisedWord(progress, slot, 4);
       },
       "20f:+DOWN 25f:-DOWN 40f:+Z 45f:-Z 80f:+X 85f:-X 100f:+UP 105f:-UP 115f:+UP 120f:-UP 130f:+Z 135f:-Z"},
      // The challenge select reads the challenge save, and the ranking of
      // the first challenge under its cursor; cancel, then down to quit.
      {"challenge-fields", challenge,
       [&challenge] {
         cSaveData progress;
         return PlayerFileDamage::RaisedWord(progress, challenge, 4);
       },
       "40f:+DOWN 45f:-DOWN 55f:+DOWN 60f:-DOWN 70f:+Z 75f:-Z 160f:+X 165f:-X 200f:+DOWN 205f:-DOWN 215f:+DOWN "
       "220f:-DOWN 230f:+DOWN 235f:-DOWN 245f:+DOWN 250f:-DOWN 265f:+Z 270f:-Z"},
      {"ranking-strings", ranking,
       [&ranking] {
         cRanking damaged;
         damaged.Reset();
         return PlayerFileDamage::RaisedWord(damaged, ranking, 8);
       },
       "40f:+DOWN 45f:-DOWN 55f:+DOWN 60f:-DOWN 70f:+Z 75f:-Z 160f:+X 165f:-X 200f:+DOWN 205f:-DOWN 215f:+DOWN "
       "220f:-DOWN 230f:+DOWN 235f:-DOWN 245f:+DOWN 250f:-DOWN 265f:+Z 270f:-Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_ / c.name;
    ASSERT_TRUE(demo::WriteDemoProject(folder));
    std::string damaged;
    {
      const PlayerFileDamage inGame(folder);
      fs::create_directories("user_data/story");
      fs::create_directories("user_data/challenge");
      damaged = c.damage();
    }
    const fs::path host = folder / StoredPathsForTerminal(c.path);
    for (const char* start : {"first", "next"}) {
      SCOPED_TRACE(start);
      const std::string name = std::string(c.name) + "-" + start;
      ProgramRun::Variables environment = Environment(name);
      environment[kKeyScriptVariable] = std::string(c.road) + " 400f:end";
      ProgramRun run(KORVANE4_PROGRAM, folder, name, {}, environment);
      ASSERT_TRUE(run.Started());
      EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
      // Window.dat is written afresh as the game closes, the damaged one
      // kept beside it.
      const bool damagedStill = std::string(start) == "first" || c.path != DataPathTable[DataPath::kWindow];
      const std::string said = run.ErrorOutput();
      const std::string report = testutil::ReadFileBytes(folder / "Report_Game.txt");
      EXPECT_EQ(said.find("korvane4: " + StoredPathsForTerminal(c.path) + " is damaged or unreadable and is not used") !=
                    std::string::npos,
                damagedStill)
          << said;
      EXPECT_EQ(report.find(c.path + " is damaged or unreadable and is not used") != std::string::npos, damagedStill)
          << report;
      EXPECT_NE(report.find("Game : started"), std::string::npos) << report;
      EXPECT_EQ(report.find("err "), std::string::npos) << report;
      EXPECT_EQ(report.find("KeyScript : ended"), std::string::npos) << "strayed from its road: " << report;
      if (c.path != DataPathTable[DataPath::kWindow]) {
        EXPECT_EQ(testutil::ReadFileBytes(host), damaged) << "the file changed";
      } else {
        EXPECT_EQ(testutil::ReadFileBytes(host.string() + ".bad"), damaged) << "kept at the first close";
      }
    }
  }
}

// Whatever failed, a failure box that ends the game ends it with exit
// status 1: in the start-up, at the title, on the world map and at the start
// of test play.
TEST_F(ProgramTest, AFailureBoxThatEndsTheGameEndsItWithExitStatus1) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;
    std::vector<std::string> arguments;
    const char* road;
    const char8_t* box;
  };
  const auto cutStage1 = [](const fs::path& folder) { fs::resize_file(folder / "data" / "stg4" / "stage1.stg4_000", 64); };
  const Case cases[] = {
      {"fail-start", [](const fs::path& folder) { fs::resize_file(folder / "data" / "System.dat", 40); }, {}, "",
       u8"[エラー] data/System.dat の読み込みに失敗"},
      {"fail-title", [](const fs::path& folder) { fs::remove(folder / "bmp" / "Title.bmp"); }, {}, "",
       u8"[エラー] bmp/Title.bmp の読み込みに失敗！"},
      // A new story, four cells right to the first stage and a decide.
      {"fail-map", cutStage1, {}, "40f:+Z 45f:-Z 70f:+RIGHT 130f:-RIGHT 140f:+Z 145f:-Z",
       u8"data/stg4/stage1.stg4_000"},
      {"fail-test-play", cutStage1, {"data/stg4/stage1.stg4"}, "", u8"data/stg4/stage1.stg4_000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = scratch_ / c.name;
    ASSERT_TRUE(demo::WriteDemoProject(folder));
    c.spoil(folder);
    ProgramRun::Variables environment = Environment(c.name);
    environment[kKeyScriptVariable] = std::string(c.road) + " 600f:end";
    ProgramRun run(KORVANE4_PROGRAM, folder, c.name, c.arguments, environment);
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.ExitCode(kHangLimit), 1) << run.ErrorOutput();
    EXPECT_NE(run.ErrorOutput().find(testutil::Utf8(c.box)), std::string::npos) << run.ErrorOutput();
    const std::string report = testutil::ReadFileBytes(folder / "Report_Game.txt");
    EXPECT_EQ(report.find("KeyScript : ended"), std::string::npos) << "strayed from its road: " << report;
  }
}

}  // namespace
