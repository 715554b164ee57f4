// make_demo_project [--second | --player-files] <output folder>: writes the
// demo project into the folder; with --player-files with the files a player
// who has played it a while has under user_data (settings, save slots,
// rankings, a replay), or with --second the second project the tests play
// on their generic road.

#include <cstdio>
#include <string_view>

#include "demo_project.h"

int main(int argc, char** argv) {
  const std::string_view option = argc == 3 ? argv[1] : "";
  const bool second = option == "--second";
  const bool playerFiles = option == "--player-files";
  if (argc != 2 && !second && !playerFiles) {
    std::fprintf(stderr, "usage: %s [--second | --player-files] <output folder>\n",
                 argc > 0 ? argv[0] : "make_demo_project");
    return 2;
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
