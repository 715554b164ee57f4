// The program on an X server of the test's own, without a window manager,
// as a player starts it: another client destroying its window makes X
// errors the game did not ask for, the server ending takes its display
// away, and the window's place and state are kept as the server has them.

#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "data/data_file.h"
#include "data/player_settings.h"
#include "demo_project.h"
#include "program_run.h"
#include "test_util.h"
#include "virtual_display.h"

namespace {

namespace fs = std::filesystem;
using testutil::kHangLimit;
using testutil::ProgramRun;
using Ms = std::chrono::milliseconds;

class XDisplayTest : public testutil::LoggedTest {
 protected:
  void SetUp() override { ASSERT_TRUE(demo::WriteDemoProject(game_)); }

  // The demo at its title on `display`.
  ProgramRun::Variables Environment(const testutil::VirtualDisplay& display) const {
    return {{"SDL_VIDEODRIVER", "x11"},
            {"DISPLAY", display.Name()},
            {"SDL_AUDIODRIVER", "dummy"},
            {"XDG_RUNTIME_DIR", scratch_.path().string()},
            {"KORVANE4_FROM_EDITOR", std::nullopt},
            {"KORVANE4_KEY_SCRIPT", std::nullopt},
            // SDL's X11 driver and the GL driver leave buffers to the
            // process's end, which the leak check would call leaks.
            {"LSAN_OPTIONS", "detect_leaks=0"}};
  }

  // Starts the run and waits until its window shows, the title drawn.
  static void WaitForTheWindow(const testutil::VirtualDisplay& display, ProgramRun& run) {
    ASSERT_TRUE(run.Started());
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    while (!run.Catches(SIGTERM) || !display.ShowsWindowOf(run.Pid())) {
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "no window: " << run.ErrorOutput();
      std::this_thread::sleep_for(Ms(50));
    }
  }

  // What `command` prints on `display`.
  static std::string Output(const testutil::VirtualDisplay& display, const std::string& command) {
    FILE* pipe = popen(("DISPLAY=" + display.Name() + " " + command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return "";
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
    return text;
  }

  // The X window that `run` shows, once it is the same for half a second:
  // SDL makes the game window anew for its renderer after it first shows.
  static std::string WindowOf(const testutil::VirtualDisplay& display, const ProgramRun& run) {
    const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
    std::string before;
    for (;;) {
      std::string found = Output(display, "xdotool search --onlyvisible --pid " + std::to_string(run.Pid()));
      found = found.substr(0, found.find('\n'));
      if ((!found.empty() && found == before) || std::chrono::steady_clock::now() > giveUp) return found;
      before = found;
      std::this_thread::sleep_for(Ms(500));
    }
  }

  std::string Report() const { return testutil::ReadFileBytes(game_ / "Report_Game.txt"); }

  // Closes the run as a service manager does, and waits for its end.
  static std::optional<int> CloseBySignal(ProgramRun& run) {
    run.Signal(SIGTERM);
    return run.ExitCode(kHangLimit);
  }

  cWindowSetting StoredWindow() const {
    cWindowSetting stored;
    const testutil::CurrentDirectoryScope inGame(game_);
    EXPECT_TRUE(LoadFile(stored, "user_data\\Window.dat"));
    return stored;
  }

  void StoreWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t maximized) const {
    cWindowSetting stored;
    stored.Set(x, y, width, height, maximized);
    const testutil::CurrentDirectoryScope inGame(game_);
    ASSERT_TRUE(SaveFile(stored, "user_data\\Window.dat"));
  }

  const fs::path game_ = scratch_ / "game";
};

// Another client destroys the game's window (as a window manager that
// ends destroys the frame it had put the window in): SDL's requests about
// it fail. Each such error is written to the report log, and the game
// plays on until it is closed, in order.
TEST_F(XDisplayTest, AnXErrorTheGameDidNotAskForIsReportedAndTheGameGoesOn) {
  const testutil::VirtualDisplay display;
  if (display.Name().empty()) GTEST_SKIP() << "no Xvfb";
  ProgramRun run(KORVANE4_PROGRAM, game_, "destroyed", {}, Environment(display));
  WaitForTheWindow(display, run);
  const std::string window = WindowOf(display, run);
  ASSERT_FALSE(window.empty());
  Output(display, "xdotool windowclose " + window);
  const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
  while (Report().find("X error: BadWindow") == std::string::npos) {
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << Report() << run.ErrorOutput();
    std::this_thread::sleep_for(Ms(50));
  }
  EXPECT_EQ(CloseBySignal(run), 0) << run.ErrorOutput();
  EXPECT_NE(Report().find("App : close asked for by SIGTERM"), std::string::npos) << Report();
  EXPECT_EQ(run.ErrorOutput().find("X Error"), std::string::npos) << run.ErrorOutput();
}

// The X server ends under the game, at its title and while a stage is
// test-played: one line on standard error and in the report log, exit
// status 1, and no crash while the game's threads still run.
TEST_F(XDisplayTest, TheDisplayEndingEndsTheGameWithExitStatus1AndItsLine) {
  for (const char* stage : {"", "data/stg4/stage1.stg4"}) {
    SCOPED_TRACE(stage);
    std::optional<testutil::VirtualDisplay> display(std::in_place);
    if (display->Name().empty()) GTEST_SKIP() << "no Xvfb";
    const std::string name = display->Name();
    const std::vector<std::string> arguments = *stage != '\0' ? std::vector<std::string>{stage} : std::vector<std::string>{};
    ProgramRun run(KORVANE4_PROGRAM, game_, "lost", arguments, Environment(*display));
    WaitForTheWindow(*display, run);
    display.reset();
    EXPECT_EQ(run.ExitCode(kHangLimit), 1) << "a signal's end, or none: " << run.ErrorOutput();
    const std::string line = "the X display " + name + " went away";
    EXPECT_NE(run.ErrorOutput().find("korvane4: " + line), std::string::npos) << run.ErrorOutput();
    EXPECT_NE(Report().find(line), std::string::npos) << Report();
  }
}

// On a 640 x 480 display a 640 x 480 window stored at (100, 100) opens at
// (0, 0), the only place where it lies wholly on the display, and its close
// keeps the place where it shows.
TEST_F(XDisplayTest, WindowDatHoldsThePlaceWhereTheWindowShows) {
  const testutil::VirtualDisplay display(640, 480);
  if (display.Name().empty()) GTEST_SKIP() << "no Xvfb";
  testutil::WriteFileBytes(game_ / "System.ini", "Direct3D=1\r\nWindowMode=1\r\nExit\r\n");
  StoreWindow(100, 100, 640, 480, 0);
  ProgramRun run(KORVANE4_PROGRAM, game_, "place", {}, Environment(display));
  WaitForTheWindow(display, run);
  const auto giveUp = std::chrono::steady_clock::now() + kHangLimit;
  for (;;) {
    const std::string shown = Output(display, "xwininfo -id " + WindowOf(display, run));
    if (shown.find("Absolute upper-left X:  0\n") != std::string::npos &&
        shown.find("Absolute upper-left Y:  0\n") != std::string::npos)
      break;
    ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << shown;
    std::this_thread::sleep_for(Ms(50));
  }
  EXPECT_EQ(CloseBySignal(run), 0) << run.ErrorOutput();
  const cWindowSetting stored = StoredWindow();
  EXPECT_EQ((std::vector<int>{stored.x, stored.y, stored.width, stored.height}), (std::vector<int>{0, 0, 640, 480}));
}

// A resizable window that opens maximized, as its last close left it, is
// kept as maximized at its next close.
TEST_F(XDisplayTest, AWindowOpenedMaximizedIsSavedMaximized) {
  const testutil::VirtualDisplay display;
  if (display.Name().empty()) GTEST_SKIP() << "no Xvfb";
  testutil::WriteFileBytes(game_ / "System.ini", "Direct3D=1\r\nWindowMode=2\r\nExit\r\n");
  StoreWindow(50, 40, 800, 600, 1);
  ProgramRun run(KORVANE4_PROGRAM, game_, "maximized", {}, Environment(display));
  WaitForTheWindow(display, run);
  EXPECT_EQ(CloseBySignal(run), 0) << run.ErrorOutput();
  EXPECT_EQ(StoredWindow().maximized, 1);
}

}  // namespace
