#pragma once
// Runs the replay checker (tools/check_replay.cpp) of this build or of the
// release build on a replay of a project, for the tests that compare the
// world of every replayed frame across the two builds. The checkers' paths
// come from the build (KORVANE4_REPLAY_CHECKER, KORVANE4_RELEASE_REPLAY_CHECKER).

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace testutil {

struct ReplayCheck {
  std::optional<int> exitCode;
  std::vector<std::string> lines;  // "<frame> <checksum>"
  std::string errors;
};

// The release build's checker, or null when it has not been built
// (scripts/test.sh builds it before the tests).
inline const char* ReleaseReplayChecker() {
  return std::filesystem::exists(KORVANE4_RELEASE_REPLAY_CHECKER) ? KORVANE4_RELEASE_REPLAY_CHECKER : nullptr;
}

// Plays `replay` (a path relative to `project`, as the game names it) with
// `checker`; its output goes to files named `name` beside the project.
inline ReplayCheck CheckReplay(const char* checker, const std::filesystem::path& project, const std::string& replay,
                               const std::string& name) {
  // Sanitized, on a loaded 2-core machine.
  constexpr ProgramRun::Ms kCheckLimit(300000);
  ProgramRun run(checker, project, name, {".", replay}, {});
  ReplayCheck check;
  if (!run.Started()) return check;
  check.exitCode = run.ExitCode(kCheckLimit);
  std::istringstream out(run.Output());
  for (std::string line; std::getline(out, line);) check.lines.push_back(line);
  check.errors = run.ErrorOutput();
  return check;
}

}  // namespace testutil
