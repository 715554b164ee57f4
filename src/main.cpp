// The program: plays the game in the current folder. The command line names
// a stage to test-play; KORVANE4_FROM_EDITOR says the editor started it.

#include "platform/close_signals.h"
#include "platform/command_line.h"
#include "platform/editor_link.h"
#include "platform/game_window.h"
#include "shell/win_main.h"

namespace {

// The process's first code: the dynamic loader runs the program's
// pre-initialisers before any library's initialiser and any static object,
// so from here on a terminate or interrupt signal closes the game in order
// (exit status 0, with its report log), however early it comes.
[[gnu::used, gnu::section(".preinit_array")]] void (*catchCloseSignalsFirst)() = CatchCloseSignalsAtStart;

}  // namespace

int main(int argc, char** argv) {
  const std::string commandLine = CommandLineFromArguments(argc, argv);
  return WinMain(commandLine.c_str(), StartedByEditor() ? SW_SHOW : SW_SHOWNORMAL);
}
