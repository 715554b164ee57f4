// make_demo_project [--second] <output folder>: writes the demo project into
// the folder, or with --second the second project the tests play on their
// generic road. --help (or -h) alone prints the usage instead.

#include <cstdio>
#include <string_view>

#include "demo_project.h"

int main(int argc, char** argv) {
  const char* program = argc > 0 ? argv[0] : "make_demo_project";
  const bool second = argc == 3 && std::string_view(argv[1]) == "--second";
  const bool help = argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
  if (help || (argc != 2 && !second)) {
    std::fprintf(help ? stdout : stderr,
                 "usage: %s [--second] <output folder>\n"
                 "Writes the demo project into the folder, or with --second the second project.\n",
                 program);
    return help ? 0 : 2;
  }
  const char* folder = argv[argc - 1];
  if (!(second ? demo::WriteSecondProject(folder) : demo::WriteDemoProject(folder))) {
    std::fprintf(stderr, "make_demo_project: could not write the project into %s\n", folder);
    return 1;
  }
  return 0;
}
