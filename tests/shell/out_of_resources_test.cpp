// Memory or a thread that the game cannot have, met by the real program: a
// box that names what could not be made (written to standard error, as
// every box is), the same line in the report log, and an end with exit code
// 1 through the ordinary close, which keeps the window place as always.

#include <filesystem>
#include <string>

#include "data/data_file.h"
#include "data/player_settings.h"
#include "demo_project.h"
#include "platform/cp932.h"
#include "platform/message_box.h"
#include "program_run.h"
#include "seams/failure_seams.h"
#include "test_util.h"

namespace {

namespace fs = std::filesystem;
using testutil::ProgramRun;
using Ms = std::chrono::milliseconds;

constexpr Ms kRunLimit(90000);  // start-up and close, in the sanitizer build on a busy machine

class OutOfResourcesTest : public testutil::LoggedTest {
 protected:
  void SetUp() override { ASSERT_TRUE(demo::WriteDemoProject(game_)); }

  ProgramRun::Variables Environment(const char* variable, const std::string& value) const {
    return {{"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"XDG_RUNTIME_DIR", scratch_.path().string()},
            {"KORVANE4_FROM_EDITOR", std::nullopt},
            {"KORVANE4_EDITOR_SOCKET", std::nullopt},
            {kMessageBoxAnswerVariable, std::nullopt},
            {variable, value}};
  }

  const fs::path game_ = scratch_ / "game";
};

TEST_F(OutOfResourcesTest, WhatCannotBeMadeIsSaidAndTheGameEndsWith1) {
  struct Case {
    const char* name;
    const char* variable;
    std::string value;     // Shift-JIS
    std::string said;      // Shift-JIS, the start of the box's text
    bool runStarted;       // the game ran, so its close kept the window place
  };
  const Case cases[] = {
      // The stage's pictures are made on the game thread as the stage
      // starts; the start-up's are smaller.
      {"pictures", kFailPixelsAboveVariable, "2200000", "メモリが不足しています！(", true},
      {"game thread", kFailThreadVariable, "ゲームスレッド", "スレッドの作成に失敗しました！(ゲームスレッド)", true},
      // A helper of the window thread's, started once the game runs.
      {"helper thread", kFailThreadVariable, "最初の画面", "スレッドの作成に失敗しました！(最初の画面)", true},
      // Started before the report log exists: its line is written once it does.
      {"before the log", kFailThreadVariable, "終了シグナルの監視",
       "スレッドの作成に失敗しました！(終了シグナルの監視)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(game_ / "Report_Game.txt");
    fs::remove(game_ / "user_data" / "Window.dat");
    ProgramRun run(KORVANE4_FAILURE_SEAMS_PROGRAM, game_, c.name, {"data/stg4/stage1.stg4"}, Environment(c.variable, c.value));
    ASSERT_TRUE(run.Started());
    EXPECT_EQ(run.ExitCode(kRunLimit), 1) << run.ErrorOutput();
    EXPECT_NE(run.ErrorOutput().find("[" + Cp932ToUtf8Replacing("エラー") + "] " + Cp932ToUtf8Replacing(c.said)),
              std::string::npos)
        << run.ErrorOutput();
    const std::string report = testutil::ReadFileBytes(game_ / "Report_Game.txt");
    EXPECT_EQ(report.rfind("App : ver 785\r\n", 0), 0u) << report;
    EXPECT_NE(report.find("\n" + c.said), std::string::npos) << report;
    EXPECT_EQ(report.find("abandoned"), std::string::npos) << report;
    EXPECT_EQ(fs::exists(game_ / "user_data" / "Window.dat"), c.runStarted);
  }
}

}  // namespace
