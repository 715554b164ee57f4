// make_demo_project [--second | --player-files] <output folder>: writes the
// demo project into the folder; with --player-files with the files a player
// who has played it a while has under user_data (settings, save slots,
// rankings, a replay), or with --second the second project the tests play
// on their generic road. --help (or -h) alone prints the usage instead.

#include <cstdio>
#include <string_view>

#include "demo_project.h"

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "make_demo_project";
  const std::string_view option = argc == 3 ? argv[1] : "";
  const bool second = option == "--second";
  const bool playerFiles = option == "--player-files";
  const bool help = argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
  if (help || (argc != 2 && !second && !playerFiles)) {
    std::fprintf(help ? stdout : stderr,
                 "usage: %s [--second | --player-files] <output folder>\n"
                 "Writes the demo project into the folder; with --second the second project,\n"
                 "with --player-files the demo with a player's files under user_data.\n",
                 program);
    return help ? 0 : 2;
  }
  const char* folder = argv[argc - 1];
  const bool written = second        ? demo::WriteSecondProject(folder)
                       : playerFiles ? demo::WriteDemoProjectWithPlayerFiles(folder)
                                     : demo::WriteDemoProject(folder);
  if (!written) {
    std::fprintf(stderr, "make_demo_project: could not write the project into %s\n", folder);
    return 1;
  }
  return 0;
}
