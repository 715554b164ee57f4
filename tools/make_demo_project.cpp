// make_demo_project <output folder>: writes the demo project into the folder.

#include <cstdio>

#include "demo_project.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argc > 0 ? argv[0] : "make_demo_project");
    return 2;
  }
  if (!demo::WriteDemoProject(argv[1])) {
    std::fprintf(stderr, "make_demo_project: could not write the project into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
