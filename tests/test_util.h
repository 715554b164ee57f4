#pragma once
// Helpers shared by the tests: a scratch folder per test, file reading and
// a report log set up in that folder.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/message_box.h"
#include "shell/main_window_handle.h"
#include "support/report_log.h"

namespace testutil {

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = std::filesystem::temp_directory_path() / "korvane_tests" / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Base fixture: a scratch folder holding a fresh report log, no recorded
// boxes and no close requests.
class LoggedTest : public ::testing::Test {
 protected:
  LoggedTest() {
    ReportInit(ReportPath().c_str());
    ResetCloseRequestCount();
    ResetRecordedMessageBoxes();
  }
  std::string ReportPath() const { return (scratch_ / "Report_Game.txt").string(); }
  std::string ReportText() const { return ReadFileBytes(ReportPath()); }

  ScratchDir scratch_;
};

}  // namespace testutil
