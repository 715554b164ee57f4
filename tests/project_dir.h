#pragma once
// A scratch folder made the current directory for one test, as the project
// folder is for the game; the previous current directory comes back after.

#include <filesystem>
#include <string>

#include "test_util.h"

namespace testutil {

// Returns the bytes of a UTF-8 literal as a std::string (narrow literals are
// Shift-JIS in this build).
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// A character Shift-JIS lacks, in UTF-8 (U+1F600; the compiler refuses it
// in a literal, as it has no Shift-JIS form).
inline const std::string kEmoji = "\xF0\x9F\x98\x80";

class ProjectDirTest : public ::testing::Test {
 protected:

  // Creates a file (and the folders on its way) below the project folder;
  // `hostPath` is a host path, UTF-8 or raw bytes.
  static void MakeFile(const std::string& hostPath, const std::string& bytes = "x") {
    const std::filesystem::path path(hostPath);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path, bytes);
  }
  static void MakeFolder(const std::string& hostPath) { std::filesystem::create_directories(hostPath); }

  ScratchDir scratch_;
  CurrentDirectoryScope inScratch_{scratch_.path()};
};

}  // namespace testutil
