// What a start hands the game: the command line joined into one Shift-JIS
// text, the editor's start flag and notices, and the signals that close the
// game in order.

#include <csignal>
#include <semaphore>  // also gives the std::chrono durations
#include <string>
#include <vector>

#include "platform/close_signals.h"
#include "platform/command_line.h"
#include "editor_listener.h"
#include "platform/editor_link.h"
#include "project_dir.h"

namespace {

using testutil::EditorListener;
using testutil::ScopedVariable;
using testutil::Utf8;

TEST(CommandLineTest, ArgumentsJoinIntoOneShiftJisText) {
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  const std::string rawSjis = "\x95\x5C.stg4";  // "表" in Shift-JIS, not UTF-8
  const Case cases[] = {
      {{}, ""},
      {{"data/stg4/a.stg4"}, "data/stg4/a.stg4"},
      {{"\"my", "stage.stg4\""}, "\"my stage.stg4\""},
      {{"", "x"}, " x"},
      {{Utf8(u8"表.stg4")}, "表.stg4"},
      {{rawSjis}, rawSjis},
      {{"a" + testutil::kEmoji}, "a?"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"korvane4"};
    for (const std::string& argument : c.arguments) argv.push_back(argument.c_str());
    EXPECT_EQ(CommandLineFromArguments(static_cast<int>(argv.size()), argv.data()), c.line);
  }
}

TEST(EditorLinkTest, TheEnvironmentSaysWhetherTheEditorStartedTheGame) {
  for (const auto& [value, started] : {std::pair<const char*, bool>{nullptr, false}, {"", false}, {"0", false},
                                       {"1", true}, {"yes", true}}) {
    const ScopedVariable variable(kFromEditorVariable, value);
    EXPECT_EQ(StartedByEditor(), started) << (value != nullptr ? value : "unset");
  }
}

TEST(EditorLinkTest, NoticesReachTheEditorsSocket) {
  EditorListener editor;
  ASSERT_TRUE(editor.Bound());
  {
    const ScopedVariable unset(kEditorSocketVariable, nullptr);
    EXPECT_FALSE(SendEditorNotice(1, 1, 7));
  }
  const ScopedVariable variable(kEditorSocketVariable, editor.path().c_str());
  EXPECT_TRUE(SendEditorNotice(1, 1, 0x1122334455667788u));
  EXPECT_TRUE(SendEditorNotice(0, -1, 0));
  EXPECT_EQ(editor.Next(), (std::vector<uint64_t>{1, 1, 0x1122334455667788u}));
  EXPECT_EQ(editor.Next(), (std::vector<uint64_t>{0, 0xFFFFFFFF, 0}));
  EXPECT_TRUE(editor.Next().empty());
}

TEST(EditorLinkTest, WithoutAListenerANoticeGoesNowhere) {
  std::string path;
  {
    const EditorListener gone;  // its socket is removed again
    path = gone.path();
  }
  const ScopedVariable variable(kEditorSocketVariable, path.c_str());
  EXPECT_FALSE(SendEditorNotice(0, 1, 0));
}

std::vector<std::string> signalsReported;
void NoteReport(const char* signalName) { signalsReported.emplace_back(signalName); }

// Each signal is taken once, and its name is reported as it is taken.
TEST(CloseSignalsTest, TerminateAndInterruptAreNotedAndReportedOnceEach) {
  signalsReported.clear();
  SetCloseSignalReport(NoteReport);
  CatchCloseSignals();
  EXPECT_EQ(TakeCloseSignal(), 0);
  for (int signal : {SIGTERM, SIGINT}) {
    std::raise(signal);
    EXPECT_EQ(TakeCloseSignal(), signal);
    EXPECT_EQ(TakeCloseSignal(), 0) << signal;
  }
  std::raise(SIGTERM);
  ReleaseCloseSignals();
  EXPECT_EQ(TakeCloseSignal(), 0);
  SetCloseSignalReport(nullptr);
  EXPECT_EQ(signalsReported, (std::vector<std::string>{"SIGTERM", "SIGINT"}));
}

std::counting_semaphore<> signalWakes(0);
void CountWake() { signalWakes.release(); }

// Every signal noted calls the wake from the watcher; releasing the signals
// stops the watcher (the join would hang otherwise), and catching them again
// starts a new one.
TEST(CloseSignalsTest, EverySignalCallsTheWakeUntilTheSignalsAreReleased) {
  SetCloseSignalWake(CountWake);
  for (int round = 0; round < 2; ++round) {
    CatchCloseSignals();
    CatchCloseSignals();  // already caught: still one watcher
    for (int signal : {SIGTERM, SIGINT}) {
      std::raise(signal);
      EXPECT_TRUE(signalWakes.try_acquire_for(std::chrono::seconds(60))) << round << " " << signal;
      EXPECT_TRUE(TakeCloseSignal());
    }
    ReleaseCloseSignals();
  }
  EXPECT_FALSE(signalWakes.try_acquire()) << "one wake for each signal";
  SetCloseSignalWake(nullptr);
}

}  // namespace
