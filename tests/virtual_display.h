#pragma once
// An X server of the test's own, for runs of the program whose boxes and
// dialogs must wait for a person: on SDL's dummy display they are answered
// at once. Xvfb needs no screen; it takes the first free display number
// and says which, so tests running beside each other never share one. The
// server ends with the object.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace testutil {

class VirtualDisplay {
 public:
  // A screen of width x height.
  explicit VirtualDisplay(int width = 1024, int height = 768) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    // The server writes its display number to the write end, which it
    // inherits; this process keeps only the read end.
    fcntl(ends[1], F_SETFD, 0);
    const std::string numberFd = std::to_string(ends[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> argv = {"Xvfb", "-displayfd", numberFd, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> pointers;
    for (std::string& argument : argv) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, pointers.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    // The number comes once the server listens; the end of the pipe, when
    // it could not start.
    std::string number;
    char byte = 0;
    while (pid_ > 0 && read(ends[0], &byte, 1) == 1 && byte != '\n') number += byte;
    close(ends[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", empty when the server did not start.
  const std::string& Name() const { return name_; }

  // Whether process `pid` shows a window on this display (mapped, as a box
  // or a dialog is once it waits), as xdotool finds it.
  bool ShowsWindowOf(pid_t pid) const {
    const std::string command =
        "DISPLAY=" + name_ + " xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
    FILE* found = popen(command.c_str(), "r");
    if (found == nullptr) return false;
    char line[64];
    const bool shown = std::fgets(line, sizeof line, found) != nullptr;
    pclose(found);
    return shown;
  }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

}  // namespace testutil
