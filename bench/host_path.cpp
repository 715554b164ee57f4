// Every file the game opens goes through the stored-to-host path lookup.
// In a project of 2,000 files, resolving 1,000 stored paths must cost
// within a small factor of opening the same files by their exact host names.
#include "platform/host_path.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFilesPerFolder = 1000;
constexpr int kLookups = 1000;

// A project folder made the current directory while the benchmarks run:
// data/stg4 and bmp with 1,000 files each, in mixed case.
class Project {
 public:
  Project() : previous_(fs::current_path()), root_(fs::temp_directory_path() / "korvane_bench_host_path") {
    fs::remove_all(root_);
    fs::create_directories(root_ / "Data/Stg4");
    fs::create_directories(root_ / "BMP");
    fs::current_path(root_);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      const std::string number = std::to_string(1000 + i);
      Add("Data/Stg4/Stage" + number + ".stg4_785", "data\\stg4\\stage" + number + ".STG4_785");
      Add("BMP/Chara" + number + ".bmp", "bmp\\CHARA" + number + ".bmp");
    }
  }
  ~Project() {
    fs::current_path(previous_);
    fs::remove_all(root_);
  }

  std::vector<std::string> host;             // exact host names
  std::vector<std::string> storedOtherCase;  // the same files asked in another case
  std::vector<std::string> storedExact;      // and asked exactly

 private:
  void Add(const std::string& hostName, const std::string& storedName) {
    std::ofstream(hostName) << "x";
    if (host.size() >= kLookups) return;
    host.push_back(hostName);
    storedOtherCase.push_back(storedName);
    std::string exact = hostName;
    for (char& c : exact)
      if (c == '/') c = '\\';
    storedExact.push_back(exact);
  }

  fs::path previous_;
  fs::path root_;
};

Project& TheProject() {
  static Project project;
  return project;
}

void OpenExactHostNames(benchmark::State& state) {
  const Project& project = TheProject();
  for (auto _ : state) {
    for (const std::string& name : project.host) {
      const int fd = ::open(name.c_str(), O_RDONLY);
      benchmark::DoNotOptimize(fd);
      ::close(fd);
    }
  }
}
BENCHMARK(OpenExactHostNames);

// Resolves each stored path of the list `names` of the project, then opens it.
void OpenStoredPaths(benchmark::State& state, std::vector<std::string> Project::*names) {
  const Project& project = TheProject();
  for (auto _ : state) {
    for (const std::string& name : project.*names) {
      const int fd = ::open(ResolveHostPath(name).c_str(), O_RDONLY);
      benchmark::DoNotOptimize(fd);
      ::close(fd);
    }
  }
}
BENCHMARK_CAPTURE(OpenStoredPaths, InAnotherCase, &Project::storedOtherCase);
BENCHMARK_CAPTURE(OpenStoredPaths, SpelledExactly, &Project::storedExact);

}  // namespace
