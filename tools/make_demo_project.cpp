// make_demo_project [--second] <output folder>: writes the demo project into
// the folder, or with --second the second project the tests play on their
// generic road.

#include <cstdio>
#include <string_view>

#include "demo_project.h"

int main(int argc, char** argv) {
  const bool second = argc == 3 && std::string_view(argv[1]) == "--second";
  if (argc != 2 && !second) {
    std::fprintf(stderr, "usage: %s [--second] <output folder>\n", argc > 0 ? argv[0] : "make_demo_project");
    return 2;
  }
  const char* folder = argv[argc - 1];
  if (!(second ? demo::WriteSecondProject(folder) : demo::WriteDemoProject(folder))) {
    std::fprintf(stderr, "make_demo_project: could not write the project into %s\n", folder);
    return 1;
  }
  return 0;
}
