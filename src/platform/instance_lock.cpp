#include "platform/instance_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/cp932.h"

namespace {

constexpr int kIdWaitPolls = 50;  // a holder writes its id right after taking the lock
constexpr DWORD kPollMs = 10;

int ReadProcessId(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  if (got <= 0) return 0;
  const long id = std::strtol(text, nullptr, 10);
  return id > 0 && id <= INT32_MAX ? static_cast<int>(id) : 0;
}

bool WaitForLock(cInstanceLock& lock, DWORD limitMs) {
  const DWORD start = timeGetTime();
  while (!lock.TryTake()) {
    if (timeGetTime() - start >= limitMs) return false;
    Sleep(kPollMs);
  }
  return true;
}

// The descriptors of the locks this process holds. A forked child (a
// message box's helper) closes them at once: the lock belongs to the open
// file, so a child that kept it open would hold the lock after this
// process ended. A slot holds the descriptor plus one (0: free).
constexpr int kHeldSlots = 8;
std::atomic<int> heldFds[kHeldSlots];

void CloseHeldInChild() {
  for (std::atomic<int>& slot : heldFds)
    if (const int held = slot.load(); held > 0) close(held - 1);
}

void NoteHeld(int fd) {
  static std::once_flag installed;
  std::call_once(installed, [] { pthread_atfork(nullptr, nullptr, CloseHeldInChild); });
  for (std::atomic<int>& slot : heldFds) {
    int free = 0;
    if (slot.compare_exchange_strong(free, fd + 1)) return;
  }
}

void ForgetHeld(int fd) {
  for (std::atomic<int>& slot : heldFds) {
    int held = fd + 1;
    if (slot.compare_exchange_strong(held, 0)) return;
  }
}

}  // namespace

namespace {

bool IsSet(const char* variable) { return variable != nullptr && variable[0] != '\0'; }

// A folder of the user's own: the session's runtime folder, else the
// user's cache folder (made if need be). A lock in a folder every user
// shares would be one lock for them all. Only where neither can be had,
// the shared temporary folder, the user's id in the lock's name.
std::filesystem::path UserLockFolder(std::string& prefix) {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsSet(runtime)) return runtime;
  std::filesystem::path cache;
  if (const char* xdgCache = std::getenv("XDG_CACHE_HOME"); IsSet(xdgCache)) {
    cache = xdgCache;
  } else if (const char* home = std::getenv("HOME"); IsSet(home)) {
    cache = std::filesystem::path(home) / ".cache";
  }
  std::error_code error;
  if (!cache.empty()) {
    const std::filesystem::path own = cache / "korvane4";
    std::filesystem::create_directories(own, error);
    if (std::filesystem::is_directory(own, error)) return own;
  }
  prefix += std::to_string(getuid()) + "-";
  return std::filesystem::temp_directory_path(error);
}

}  // namespace

std::string InstanceLockPath(std::string_view name) {
  std::string prefix = "korvane4-";
  const std::filesystem::path folder = UserLockFolder(prefix);
  return (folder / (prefix + Cp932ToUtf8Replacing(name) + ".lock")).string();
}

bool cInstanceLock::TryTake() {
  unusableError_ = 0;
  if (Held()) return true;
  // O_NOFOLLOW: a link planted under the lock's name is not written through.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    unusableError_ = errno;
    return false;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) unusableError_ = errno;
    close(fd);
    return false;
  }
  const std::string id = std::to_string(getpid()) + "\n";
  errno = 0;
  if (ftruncate(fd, 0) != 0 || pwrite(fd, id.data(), id.size(), 0) != static_cast<ssize_t>(id.size())) {
    // A short write without an error is a full folder too.
    unusableError_ = errno != 0 ? errno : ENOSPC;
    close(fd);
    return false;
  }
  fd_ = fd;
  NoteHeld(fd_);
  return true;
}

int cInstanceLock::HolderProcessId() const {
  if (Held()) return getpid();
  for (int poll = 0; poll < kIdWaitPolls; ++poll) {
    const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return 0;
    const bool free = flock(fd, LOCK_SH | LOCK_NB) == 0;
    close(fd);
    if (free) return 0;
    if (const int id = ReadProcessId(path_)) return id;
    Sleep(kPollMs);
  }
  return 0;
}

void cInstanceLock::Release() {
  if (!Held()) return;
  // The id stays in the file: a free lock means no holder, whatever it says.
  ForgetHeld(fd_);
  close(fd_);
  fd_ = -1;
}

EndResult EndLockHolder(cInstanceLock& lock, DWORD graceMs) {
  const int holder = lock.HolderProcessId();
  if (holder == 0 || holder == getpid()) return EndResult::kGone;
  if (kill(holder, SIGTERM) != 0) return errno == ESRCH ? EndResult::kGone : EndResult::kRefused;
  if (WaitForLock(lock, graceMs)) return EndResult::kEnded;
  // A killed process always ends; how soon its lock comes free is only the
  // system's latency, which a busy machine stretches.
  constexpr DWORD kAfterKillMs = 5000;
  kill(holder, SIGKILL);
  return WaitForLock(lock, kAfterKillMs) ? EndResult::kEnded : EndResult::kStillRunning;
}
