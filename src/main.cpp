// The program: plays the game in the current folder. The command line names
// a stage to test-play; KORVANE4_FROM_EDITOR says the editor started it.

#include "platform/command_line.h"
#include "platform/editor_link.h"
#include "platform/game_window.h"
#include "shell/win_main.h"

int main(int argc, char** argv) {
  const std::string commandLine = CommandLineFromArguments(argc, argv);
  return WinMain(commandLine.c_str(), StartedByEditor() ? SW_SHOW : SW_SHOWNORMAL);
}
