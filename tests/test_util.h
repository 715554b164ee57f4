#pragma once
// Helpers shared by the tests: a scratch folder per test, file reading, a
// report log set up in that folder and a main window that counts the close
// requests posted to it.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "platform/messages.h"
#include "support/main_window_handle.h"
#include "support/message_box.h"
#include "support/report_log.h"

// Close requests posted to the main window since the last reset. The test
// thread owns the main window (see MainWindowStandIn), so the requests wait
// in its queue; counting takes them out.
inline int& CloseRequestTally() {
  static int tally = 0;
  return tally;
}

inline int CloseRequestCount() {
  MSG msg;
  while (PeekMessage(&msg, hWndMain, WM_CLOSE, WM_CLOSE, PM_REMOVE)) ++CloseRequestTally();
  return CloseRequestTally();
}

inline void ResetCloseRequestCount() {
  CloseRequestCount();
  CloseRequestTally() = 0;
}

namespace testutil {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every entry below `root` by relative path: file bytes, "link:" + the
// link's target, "folder" or "other" (a pipe, a device).
inline std::map<std::string, std::string> FolderTree(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    if (it->is_symlink())
      tree[name] = "link:" + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      tree[name] = "folder";
    else if (it->is_regular_file())
      tree[name] = ReadFileBytes(it->path());
    else
      tree[name] = "other";
  }
  return tree;
}

// `prefix` followed by `number` in decimal ("t" and 3 give "t3"), for the
// names a test makes in a loop.
inline std::string NameWithNumber(std::string prefix, int number) {
  prefix += std::to_string(number);
  return prefix;
}

// A fresh, empty folder for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    // One folder per process, so that test runs side by side (shards, or
    // several checkouts on one machine) never share a scratch folder.
    path_ = std::filesystem::temp_directory_path() / "korvane_tests" / std::to_string(getpid()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::filesystem::remove_all(path_);
    std::error_code ignored;
    std::filesystem::remove(path_.parent_path(), ignored);  // only once it is empty
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Makes a folder the current directory while it lives, as the project
// folder is for the game; the previous one comes back after.
class CurrentDirectoryScope {
 public:
  explicit CurrentDirectoryScope(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentDirectoryScope() { std::filesystem::current_path(previous_); }
  CurrentDirectoryScope(const CurrentDirectoryScope&) = delete;
  CurrentDirectoryScope& operator=(const CurrentDirectoryScope&) = delete;

 private:
  std::filesystem::path previous_;
};

// Death tests run, while it lives, in a fresh start of the test program (a
// forked one would have this process's libraries, threads and global
// objects as earlier tests left them).
class FreshProcessDeathTests {
 public:
  FreshProcessDeathTests() : previous_(GTEST_FLAG_GET(death_test_style)) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
  ~FreshProcessDeathTests() { GTEST_FLAG_SET(death_test_style, previous_); }
  FreshProcessDeathTests(const FreshProcessDeathTests&) = delete;
  FreshProcessDeathTests& operator=(const FreshProcessDeathTests&) = delete;

 private:
  std::string previous_;
};

// `hWndMain` is a window of the test thread for the stand-in's lifetime.
class MainWindowStandIn {
 public:
  MainWindowStandIn() {
    hWndMain = CreateWindowHandle(DefWindowProc);
    ResetCloseRequestCount();
  }
  // Takes out what is still queued for the window, so that no later test
  // on this thread finds it.
  ~MainWindowStandIn() {
    MSG msg;
    while (PeekMessage(&msg, hWndMain, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(hWndMain);
    hWndMain = nullptr;
  }
  MainWindowStandIn(const MainWindowStandIn&) = delete;
  MainWindowStandIn& operator=(const MainWindowStandIn&) = delete;
};

// Base fixture: a scratch folder made the current directory (the project
// folder) holding a fresh report log, and a main window without close
// requests.
class LoggedTest : public ::testing::Test {
 protected:
  LoggedTest() { ReportInit(ReportPath().c_str()); }
  std::string ReportPath() const { return (scratch_ / "Report_Game.txt").string(); }
  std::string ReportText() const { return ReadFileBytes(ReportPath()); }

  ScratchDir scratch_;
  CurrentDirectoryScope inScratch_{scratch_.path()};
  MainWindowStandIn mainWindow_;
};

}  // namespace testutil
