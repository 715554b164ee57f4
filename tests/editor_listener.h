#pragma once
// The environment of a start by the editor for tests: a variable set for
// one test, and a datagram socket standing for the editor that receives
// the game's notices.

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace testutil {

// Sets (or with a null value removes) an environment variable for its
// lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A socket path must fit in 108 bytes, so it lives in a short folder of
// its own rather than in a test's scratch folder.
class EditorListener {
 public:
  EditorListener() : fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    char folder[] = "/tmp/korvane-editor-XXXXXX";
    if (mkdtemp(folder) == nullptr) return;
    folder_ = folder;
    path_ = folder_ + "/socket";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    bound_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~EditorListener() {
    close(fd_);
    if (!folder_.empty()) {
      unlink(path_.c_str());
      rmdir(folder_.c_str());
    }
  }
  EditorListener(const EditorListener&) = delete;
  EditorListener& operator=(const EditorListener&) = delete;

  const std::string& path() const { return path_; }
  bool Bound() const { return bound_; }
  // The next notice as {dwData, value, window}; empty when none waits.
  std::vector<uint64_t> Next() {
    uint8_t bytes[32];
    const ssize_t got = recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
    if (got != 16) return {};
    auto field = [&](int at, int size) {
      uint64_t value = 0;
      for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
      return value;
    };
    return {field(0, 4), field(4, 4), field(8, 8)};
  }

 private:
  int fd_;
  std::string folder_;
  std::string path_;
  bool bound_ = false;
};

}  // namespace testutil
