// Memory or a thread that the game cannot have, met by the real program: a
// box that names what could not be made (written to standard error, as
// every box is), the same line in the report log, and an end with exit code
// 1 through the ordinary close, which keeps the window place as always. The
// failures are asked of the program's test copy through its environment
// (seams/failure_seams.h); the program itself ignores that environment.
// A check of whether memory can be had costs the program none.

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "demo_project.h"
#include "platform/audio/midi_synth.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "platform/video/pixel_budget.h"
#include "program_run.h"
#include "seams/failure_seams.h"
#include "test_util.h"
#include "video_test_util.h"

namespace {

namespace fs = std::filesystem;
using testutil::kHangLimit;
using testutil::ProgramRun;
using Ms = std::chrono::milliseconds;


// The release build's program (scripts/test.sh builds it), whose memory is
// the program's own: the sanitizers' shadow and quarantine would hide it.
const char* ReleaseProgram() { return fs::exists(KORVANE4_RELEASE_PROGRAM) ? KORVANE4_RELEASE_PROGRAM : nullptr; }

class OutOfResourcesTest : public testutil::LoggedTest {
 protected:
  void SetUp() override { ASSERT_TRUE(demo::WriteDemoProject(game_)); }

  ProgramRun::Variables Environment(const ProgramRun::Variables& failures = {}) const {
    ProgramRun::Variables variables = {{"SDL_VIDEODRIVER", "dummy"},
                                       {"SDL_AUDIODRIVER", "dummy"},
                                       {"XDG_RUNTIME_DIR", scratch_.path().string()},
                                       {"KORVANE4_FROM_EDITOR", std::nullopt},
                                       {"KORVANE4_EDITOR_SOCKET", std::nullopt},
                                       {kMessageBoxAnswerVariable, std::nullopt},
                                       {kFailThreadVariable, std::nullopt},
                                       {kFailMemoryInVariable, std::nullopt},
                                       {kFailPixelsAboveVariable, std::nullopt}};
    for (const auto& [variable, value] : failures) variables[variable] = value;
    return variables;
  }

  // Starts `program` on the demo's first stage, afresh: no report log and
  // no window place from an earlier run.
  ProgramRun Run(const char* program, const std::string& name, const ProgramRun::Variables& variables) const {
    fs::remove(game_ / "Report_Game.txt");
    fs::remove(game_ / "user_data" / "Window.dat");
    return ProgramRun(program, game_, name, {"data/stg4/stage1.stg4"}, variables);
  }

  std::string Report() const { return testutil::ReadFileBytes(game_ / "Report_Game.txt"); }

  // The ended run showed the box `said` (Shift-JIS), which its report log
  // holds as a line of its own; standard error shows it as `shown`, with the
  // paths it names written as this system writes them.
  void ExpectSaid(const ProgramRun& run, const std::string& said, const std::string& shown) const {
    EXPECT_NE(run.ErrorOutput().find(Cp932ToUtf8Replacing("[エラー] " + shown) + " ->"),
              std::string::npos)
        << run.ErrorOutput();
    const std::string report = Report();
    EXPECT_EQ(report.rfind("App : ver 785\r\n", 0), 0u) << report;
    EXPECT_NE(report.find("\n" + said + "\r\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("abandoned"), std::string::npos) << report;
  }

  const fs::path game_ = scratch_ / "game";
};

// Each case's failure is caught where that case says it: the box names
// what that catch names, so a catch that is missing lets the failure reach
// another catch, which names something else.
TEST_F(OutOfResourcesTest, WhatCannotBeMadeIsSaidWhereItFailedAndTheGameEndsWith1) {
  struct Case {
    const char* name;
    const char* variable;
    std::string value;  // Shift-JIS
    std::string said;   // Shift-JIS, the box's whole text
    bool runStarted;    // the game ran, so its close kept the window place
  };
  const Case cases[] = {
      // The picture loader: the stage's pictures are made on the game
      // thread as the stage starts; the first above 2.2 MB is a 1024 x 1024
      // work surface (the start-up's pictures are smaller).
      {"picture", kFailPixelsAboveVariable, "2200000", "メモリが不足しています！(画像 69 (1024 x 1024))", true},
      // The game thread's own routine.
      {"game thread's work", kFailMemoryInVariable, "ゲームスレッド", "メモリが不足しています！(ゲームスレッド)", true},
      {"game thread's start", kFailThreadVariable, "ゲームスレッド", "スレッドの作成に失敗しました！(ゲームスレッド)",
       true},
      // A helper of the window thread's, started once the game runs.
      {"helper's work", kFailMemoryInVariable, "最初の画面", "メモリが不足しています！(最初の画面)", true},
      {"helper's start", kFailThreadVariable, "最初の画面", "スレッドの作成に失敗しました！(最初の画面)", true},
      {"start-up", kFailMemoryInVariable, "起動処理", "メモリが不足しています！(起動処理)", false},
      // Started before the report log exists: its line is written once it does.
      {"before the log", kFailThreadVariable, "終了シグナルの監視",
       "スレッドの作成に失敗しました！(終了シグナルの監視)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = Run(KORVANE4_FAILURE_SEAMS_PROGRAM, c.name, Environment({{c.variable, c.value}}));
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.ExitCode(kHangLimit), 1) << run.ErrorOutput();
    ExpectSaid(run, c.said, c.said);
    EXPECT_EQ(fs::exists(game_ / "user_data" / "Window.dat"), c.runStarted);
  }
}

// A game folder is untrusted: bitmaps of 60 bytes each may declare pictures
// of 256 MB. Eight of the stage's pictures declare 2 GB in 480 bytes; the
// pictures are made until the next would pass the memory pictures may hold,
// which is refused, named, before its memory is taken. The process never
// holds much more than that memory.
TEST_F(OutOfResourcesTest, PicturesThatWouldPassThePictureMemoryAreRefusedNamed) {
  const char* program = ReleaseProgram();
  if (program == nullptr)
    GTEST_SKIP() << "no release program at " << KORVANE4_RELEASE_PROGRAM
                 << " (scripts/test.sh builds it: cmake --build build/release --target korvane4)";
  const std::vector<std::string> bombs = {"Block.bmp", "Character1.bmp", "Shot.bmp", "Item.bmp",
                                          "Item_Mini.bmp", "Mark.bmp", "Window.bmp", "StatusWindow.bmp"};
  for (const std::string& bomb : bombs) testutil::WriteBmp(game_ / "bmp" / bomb, testutil::RunLengthBomb(8192));

  ProgramRun run = Run(program, "bombs", Environment());
  ASSERT_TRUE(run.Started());
  ASSERT_EQ(run.ExitCode(kHangLimit), 1) << run.ErrorOutput();
  std::string refused;
  for (const std::string& bomb : bombs)
    if (Report().find("メモリが不足しています！(bmp\\" + bomb + ")\r\n") != std::string::npos) refused = bomb;
  ASSERT_FALSE(refused.empty()) << Report();
  ExpectSaid(run, "メモリが不足しています！(bmp\\" + refused + ")",
             "メモリが不足しています！(bmp/" + refused + ")");
  constexpr uint64_t kSlack = uint64_t{100} << 20;
  ASSERT_TRUE(run.PeakMemory());
  EXPECT_LT(*run.PeakMemory(), kPixelMemoryCeiling + kSlack);
}

// The synthesiser's check that the process may take the memory it needs
// takes none itself: at the demo's title, whose music is MIDI, the most
// memory the program has held once the soundfont has loaded is within a
// tenth of what it holds then. Without the check the title would hold as
// much, so its peak with the check stays within a tenth of its peak
// without.
TEST_F(OutOfResourcesTest, TheSynthesisersMemoryCheckTakesNoMemoryOfItsOwn) {
  const char* program = ReleaseProgram();
  if (program == nullptr)
    GTEST_SKIP() << "no release program at " << KORVANE4_RELEASE_PROGRAM
                 << " (scripts/test.sh builds it: cmake --build build/release --target korvane4)";
  const std::span<const std::string> soundFonts = SystemSoundFonts();
  ASSERT_TRUE(std::any_of(soundFonts.begin(), soundFonts.end(), [](const std::string& path) { return fs::exists(path); }))
      << "setup installs a General MIDI soundfont";

  fs::remove(game_ / "Report_Game.txt");
  ProgramRun run(program, game_, "midi title", {}, Environment({{kSoundFontVariable, std::nullopt}}));
  ASSERT_TRUE(run.Started());
  const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
  while (Report().find("MIDI soundfont: /") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(Ms(20));
  ASSERT_NE(Report().find("MIDI soundfont: /"), std::string::npos) << Report();
  const std::optional<uint64_t> peak = run.StatusBytes("VmHWM"), held = run.StatusBytes("VmRSS");
  run.Signal(SIGTERM);
  EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
  ASSERT_TRUE(peak && held);
  EXPECT_LE(*peak, *held + *held / 10) << "peak " << (*peak >> 20) << " MiB, held " << (*held >> 20) << " MiB";
}

// The failures the tests ask for are the test copy's alone: the same
// environment that ends the test copy's start leaves the program playing.
TEST_F(OutOfResourcesTest, TheProgramIgnoresTheFailuresThatTheTestCopyIsAskedFor) {
  const ProgramRun::Variables failures = {{kFailThreadVariable, "ゲームスレッド"},
                                          {kFailMemoryInVariable, "起動処理"},
                                          {kFailPixelsAboveVariable, "0"}};
  ProgramRun failing = Run(KORVANE4_FAILURE_SEAMS_PROGRAM, "test copy", Environment(failures));
  ASSERT_TRUE(failing.Started());
  EXPECT_EQ(failing.ExitCode(kHangLimit), 1);

  ProgramRun run = Run(KORVANE4_PROGRAM, "program", Environment(failures));
  ASSERT_TRUE(run.Started());
  const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
  while (Report().find("Game : started") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(Ms(20));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.ExitCode(kHangLimit), 0) << run.ErrorOutput();
  EXPECT_EQ(run.ErrorOutput(), "");
}

}  // namespace
