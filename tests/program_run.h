#pragma once
// A run of one of our programs (the game, a tool) as a child process, for
// the tests of whole programs.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "test_util.h"

extern char** environ;

namespace testutil {

namespace fs = std::filesystem;

// How long a test waits for a run to reach a point or to end before it
// calls the run hung. The limit only stops a hang: a sanitizer build on a
// machine whose every core is busy twice over, the suite's other shards
// running beside it, takes many times a quiet machine's seconds, and never
// this long.
constexpr std::chrono::milliseconds kHangLimit(300000);

// How the terminate and interrupt signals stand when the program starts.
enum class StartSignals {
  kOpen,
  // Blocked, which no shell or launcher does: one sent at once then waits
  // for the program's own first step instead of ending the process while
  // the dynamic loader still runs.
  kBlocked,
};

// One run of the program in `folder`, its standard output and error going
// to files beside the folder. The environment is this process's, with
// `variables` set (or, with no value, removed).
class ProgramRun {
 public:
  using Ms = std::chrono::milliseconds;
  using Variables = std::map<std::string, std::optional<std::string>>;

  ProgramRun(const char* program, const fs::path& folder, const std::string& name,
             const std::vector<std::string>& arguments, const Variables& variables,
             StartSignals signals = StartSignals::kOpen)
      : outPath_(folder.parent_path() / (name + ".stdout")), errorPath_(folder.parent_path() / (name + ".stderr")) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (!variables.contains(text.substr(0, text.find('=')))) environment.push_back(text);
    }
    for (const auto& [variable, value] : variables)
      if (value) environment.push_back(variable + "=" + *value);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (signals == StartSignals::kBlocked) {
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, SIGTERM);
      sigaddset(&blocked, SIGINT);
      posix_spawnattr_setsigmask(&attributes, &blocked);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<char*> envPointers = Pointers(environment);
    if (posix_spawn(&pid_, program, &actions, &attributes, argPointers.data(), envPointers.data()) != 0) pid_ = 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramRun() {
    if (!ended_ && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int signal) const { kill(pid_, signal); }

  // Whether the program has a handler of its own in place for `signal`,
  // as the kernel reports it (the caught-signals mask of /proc/PID/status).
  bool Catches(int signal) const {
    std::istringstream status(ReadFileBytes("/proc/" + std::to_string(pid_) + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
    return false;
  }

  // A figure of the running program's status in bytes: its resident
  // memory ("VmRSS"), the most it has held ("VmHWM"); nullopt when the
  // status has no such line.
  std::optional<uint64_t> StatusBytes(const std::string& key) const {
    std::istringstream status(ReadFileBytes("/proc/" + std::to_string(pid_) + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.starts_with(key + ":")) return std::stoull(line.substr(key.size() + 1)) * 1024;
    return std::nullopt;
  }

  // The exit code once the program has ended, within `limit`; nullopt when
  // it still runs (or ended by a signal).
  std::optional<int> ExitCode(Ms limit) {
    const auto giveUp = std::chrono::steady_clock::now() + limit;
    do {
      int status = 0;
      rusage usage{};
      if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
        ended_ = true;
        peakMemory_ = static_cast<uint64_t>(usage.ru_maxrss) * 1024;
        if (!WIFEXITED(status)) return std::nullopt;
        return WEXITSTATUS(status);
      }
      std::this_thread::sleep_for(Ms(10));
    } while (std::chrono::steady_clock::now() < giveUp);
    return std::nullopt;
  }

  // The most memory the program held at once (its peak resident set), in
  // bytes, once it has ended.
  std::optional<uint64_t> PeakMemory() const { return peakMemory_; }

  std::string Output() const { return ReadFileBytes(outPath_); }
  std::string ErrorOutput() const { return ReadFileBytes(errorPath_); }

 private:
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  fs::path outPath_;
  fs::path errorPath_;
  pid_t pid_ = 0;
  bool ended_ = false;
  std::optional<uint64_t> peakMemory_;
};

}  // namespace testutil
