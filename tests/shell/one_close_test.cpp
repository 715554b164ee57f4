// One close ends the game from every place where the game thread waits for
// another thread or a dialog: the pause loop of each job kind (a game wait,
// a message, an effect, a picture, the extra-life notice), the results, the
// name dialog that F3 opens there and the ranking display that follows it.
//
// WinMain runs in this process on SDL's dummy display with the real frame
// step, test-playing a stage of the demo that reaches the place at once.
// The close comes while the place is up (the thread that draws it sends it
// and, for a loop, waits until the window thread has taken it), once as
// the player's Escape (the close box while a dialog holds the keyboard) and
// once as a terminate signal. The game must end in order after that one
// close: WinMain returns 0, no loop waits out its grace for a close that
// missed it, Window.dat is kept, the report log names no abandoned thread
// and no bad index, and the ranking file is written exactly when the
// registration was made.

#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/data_file.h"
#include "data/load_context.h"
#include "data/command_kinds.h"
#include "data/common_palette.h"
#include "data/flow.h"
#include "data/flow_cmd.h"
#include "data/save_data.h"
#include "data/stage.h"
#include "data/system_texts.h"
#include "demo_content.h"
#include "demo_project.h"
#include "flow/command_table.h"
#include "platform/close_signals.h"
#include "platform/dialogs/dialog_window.h"
#include "platform/game_window.h"
#include "platform/input/fake_input.h"
#include "platform/input/keyboard.h"
#include "platform/message_box.h"
#include "platform/messages.h"
#include "editor_listener.h"
#include "project_dir.h"
#include "scenes/frame_timing.h"
#include "scenes/scene_manager.h"
#include "scenes/scene_play.h"
#include "shell/start_state_keeper.h"
#include "shell/win_main.h"
#include "support/main_window_handle.h"
#include "support/thread.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A game that ignored the close would play on, and one that never reached
// the place would wait there: after these times more closes are sent, so
// that the test ends and says so. They only stop a hang, and leave the
// sanitizer build on a busy machine its many seconds.
constexpr std::chrono::seconds kReachLimit(180);
constexpr std::chrono::seconds kCloseLimit(120);
constexpr const char* kStageFile = "data\\stg4\\hold.stg4_000";

constexpr int32_t kJobExtraLife = 4;

enum class Place { kPauseLoop, kResults, kNameDialog, kRanking };
enum class CloseBy { kEscape, kSignal };

// The stage: the hero, beside him a character whose flow runs at once,
// and the goal far away.
constexpr std::string_view kRows[] = {
    "                    ", "                    ", "                    ", "                    ",
    "                    ", "                    ", "                    ", "                    ",
    "                    ", "                    ", "                    ", "                    ",
    "  @ I            F  ", "====================", "####################",
};

std::vector<cFlowCmd> holderCommands;

cFlowCmd Command(int8_t kind, std::initializer_list<std::pair<size_t, int32_t>> values, const char* text = "") {
  cFlowCmd command;
  command.kind = kind;
  command.parameters.assign(static_cast<size_t>(CharaCmdKinds[static_cast<size_t>(kind)].paramCount), 0);
  for (const auto& [index, value] : values) command.parameters.at(index) = value;
  command.text = text;
  return command;
}

// The stage's own character (palette entry 2): a copy of the runner that
// stays on the hero's side and runs holderCommands once play starts.
void AddHolder(cStage& stage, const cCommonPalette&) {
  cCharaDef holder = stage.CharaDefs[demo::kStageCharaRunner];
  holder.name = "holder";
  holder.group = 0;  // the hero's side: touching him does not hurt
  cFlow flow;
  flow.trigger = kTriggerAlways;
  flow.commands = holderCommands;
  holder.flows = {flow};
  stage.CharaDefs.push_back(holder);
}

bool WriteHoldStage() {
  cCommonPalette common;
  if (!LoadFile(common, "data\\CommonPalette.cplt4")) return false;
  const cLoadContext saved = LoadContext;
  LoadContext.commonPalette = common.Sizes();
  const demo::DemoStage stage = {"hold", kStageFile, 0, 0, kRows, AddHolder};
  cStage built = demo::BuildDemoStage(stage, common);
  const bool saved_ = SaveFile(built, kStageFile);
  LoadContext = saved;
  return saved_;
}

// What the present hook and the dialog script share with the test.
struct CloseRun {
  Place place = Place::kPauseLoop;
  int32_t jobKind = 0;
  CloseBy by = CloseBy::kEscape;
  std::atomic<DWORD> gameThread{0};
  std::atomic<bool> closed{false};
  std::atomic<int> resultFrames{0};
  Clock::time_point closedAt;
  cFakeInput* keys = nullptr;
};
CloseRun* current = nullptr;

void SendTheClose(bool dialogUp) {
  CloseRun& run = *current;
  run.closedAt = Clock::now();
  run.closed = true;
  if (run.by == CloseBy::kSignal)
    std::raise(SIGTERM);
  else if (dialogUp)
    PostMessage(hWndMain, WM_CLOSE, 0, 0);  // the close box: the dialog holds the keyboard
  else
    PostMessage(hWndMain, WM_KEYDOWN, VK_ESCAPE, 0);
}

// Each finished frame: the thread that draws the place sends the close.
// Half a second into the results, F3 is held for the name dialog and the
// ranking display.
void OnPresent() {
  CloseRun& run = *current;
  cScenePlay* play = SceneManager.ScenePlay();
  if (run.closed || play == nullptr) return;
  const bool loop = GetCurrentThreadId() != run.gameThread;
  // Lives as story play has them (test play's never run out, and unlimited
  // lives earn no extra ones); set on the game thread before play starts.
  if (!loop && run.jobKind == kJobExtraLife && SaveData.nLives == kUnlimitedLives) SaveData.nLives = 3;
  const bool resultsShown = !loop && play->m_nState == kPlayResult && ++run.resultFrames >= 30;
  bool here = false;
  switch (run.place) {
    case Place::kPauseLoop:
      here = loop && thPause.IsRunning() && play->m_Job.nKind == run.jobKind;
      break;
    case Place::kResults:
      here = resultsShown;
      break;
    case Place::kNameDialog:  // the dialog script closes
    case Place::kRanking:
      if (resultsShown) run.keys->Press(VK_F3);
      here = run.place == Place::kRanking && loop && thRanking.IsRunning();
      break;
  }
  if (!here) return;
  SendTheClose(false);
  // The loop goes on only once the window thread has taken the close, so
  // the close comes while it runs.
  if (!loop) return;
  const Clock::time_point giveUp = Clock::now() + kCloseLimit;
  while (play->m_bAbort == 0 && Clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int StepAndNoteTheGameThread() {
  current->gameThread = GetCurrentThreadId();
  return SceneManager.Step();
}

class OneCloseTest : public testutil::ProjectDirTest {
 protected:
  OneCloseTest() : runtime_("XDG_RUNTIME_DIR", scratch_.path().c_str()) {}
  ~OneCloseTest() override {
    ReleaseCloseSignals();
    SetDialogScript({});
    FrameHost.present = nullptr;
    current = nullptr;
  }
  void SetUp() override {
    const char* error = nullptr;
    if (!OpenDisplay(&error)) GTEST_SKIP() << error;
    CloseDisplay();
  }

  static std::string Report() { return testutil::ReadFileBytes("Report_Game.txt"); }

 private:
  testutil::ScopedVariable runtime_;
  testutil::StartStateKeeper keeper_;
};

TEST_F(OneCloseTest, EndsTheGameInOrderFromEveryPlaceTheGameThreadWaits) {
  struct Case {
    const char* name;
    Place place;
    int32_t jobKind;
    std::vector<cFlowCmd> commands;
    bool registers;
  };
  const cFlowCmd clear = Command(kCmdStageClear, {{0, 3}});  // no next stage
  cFlowCmd extraLives = Command(kCmdRunCode, {}, "score = score + 1000");  // three extra lives
  extraLives.zeroTime = 1;
  const Case cases[] = {
      {"game wait", Place::kPauseLoop, 0, {Command(kCmdGameWait, {{0, 600}})}, false},
      {"message", Place::kPauseLoop, 1,
       {Command(kCmdMessage, {{5, 1}, {6, 0}, {8, 1}, {9, 1}, {14, 1}}, "until a key")}, false},
      {"effect", Place::kPauseLoop, 2, {Command(kCmdEffect, {{0, 1}, {6, 100}, {7, 1}})}, false},
      {"picture", Place::kPauseLoop, 3, {Command(kCmdShowPicture, {{0, 1}, {7, 100}, {8, 2}, {9, 600}, {10, 1}})},
       false},
      {"extra-life notice", Place::kPauseLoop, kJobExtraLife, {extraLives, clear}, false},
      {"results", Place::kResults, 0, {clear}, false},
      {"name dialog", Place::kNameDialog, 0, {clear}, false},
      {"ranking display", Place::kRanking, 0, {clear}, true},
  };
  ASSERT_TRUE(demo::WriteDemoProject(scratch_.path()));
  for (const Case& c : cases) {
    holderCommands = c.commands;
    ASSERT_TRUE(WriteHoldStage());
    for (const CloseBy by : {CloseBy::kEscape, CloseBy::kSignal}) {
      SCOPED_TRACE(std::string(c.name) + (by == CloseBy::kSignal ? ", terminate signal" : ", Escape"));
      fs::remove_all("user_data");
      fs::remove("Report_Game.txt");
      cFakeInput keys;
      CloseRun run;
      run.place = c.place;
      run.jobKind = c.jobKind;
      run.by = by;
      run.keys = &keys;
      current = &run;
      FrameStep = StepAndNoteTheGameThread;
      FrameHost.present = OnPresent;
      SetDialogScript(c.place == Place::kNameDialog ? [](HWND) { SendTheClose(true); } : std::function<void(HWND)>{});
      std::atomic<bool> ended{false};
      std::atomic<int> extraCloses{0};
      const Clock::time_point started = Clock::now();
      std::thread watchdog([&] {
        for (Clock::time_point next = started + kReachLimit; !ended;
             std::this_thread::sleep_for(std::chrono::milliseconds(10))) {
          if (run.closed && next == started + kReachLimit) next = run.closedAt + kCloseLimit;
          if (Clock::now() < next) continue;
          ++extraCloses;
          PostMessage(hWndMain, WM_CLOSE, 0, 0);
          next = Clock::now() + std::chrono::seconds(2);
        }
      });
      const int result = WinMain("data\\stg4\\hold.stg4", SW_SHOWNORMAL);
      ended = true;
      watchdog.join();
      ReleaseCloseSignals();
      FrameHost.present = nullptr;
      SetDialogScript({});

      ASSERT_TRUE(run.closed) << "the place was never reached";
      EXPECT_EQ(result, 0);
      EXPECT_EQ(extraCloses, 0) << "one close did not end the game";
      const std::string report = Report();
      EXPECT_EQ(report.find("the loop quits"), std::string::npos) << "the close waited for a loop to give up";
      EXPECT_EQ(report.find("abandoned"), std::string::npos) << report;
      EXPECT_EQ(report.find("err "), std::string::npos) << report;
      EXPECT_TRUE(fs::exists("user_data/Window.dat"));
      EXPECT_EQ(fs::exists("user_data/free/hold.rkg"), c.registers);
    }
  }
}

}  // namespace
