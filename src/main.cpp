// The program: plays the game in the current folder. The command line names
// a stage to test-play; KORVANE4_FROM_EDITOR says the editor started it.
// --help (or -h) alone prints the usage instead.

#include <cstdio>
#include <string_view>

#include "platform/close_signals.h"
#include "platform/command_line.h"
#include "platform/editor_link.h"
#include "platform/game_window.h"
#include "platform/process_end.h"
#include "platform/threads.h"
#include "shell/win_main.h"

namespace {

// The process's first code: the dynamic loader runs the program's
// pre-initialisers before any library's initialiser and any static object,
// so from here on a terminate or interrupt signal closes the game in order
// (exit status 0, with its report log), however early it comes.
[[gnu::used, gnu::section(".preinit_array")]] void (*catchCloseSignalsFirst)() = CatchCloseSignalsAtStart;

constexpr const char* kUsage =
    "usage: korvane4 [stage file]\n"
    "Plays the game in the current folder, the one holding System.dat: from its\n"
    "title, or test-playing the stage file named (such as data/stg4/stage1.stg4).\n";

bool AsksForHelp(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string_view argument = argv[1];
  return argument == "--help" || argument == "-h";
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Until the game has ended in order, an exit taken by a library (Xlib's
  // when the display is lost) leaves the global objects alone: the game's
  // threads still use them.
  EndAtOnceOnEarlyExit();
  const std::string commandLine = CommandLineFromArguments(argc, argv);
  const int status = WinMain(commandLine.c_str(), StartedByEditor() ? SW_SHOW : SW_SHOWNORMAL);
  // A thread that did not end when asked may still run.
  if (AbandonedThreadCount() == 0) NoteEndInOrder();
  return status;
}
