#pragma once
// One running copy at a time, in the manner of a named mutex: a lock file in
// the user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder).
// The running copy holds an exclusive lock on it (released by the system
// when the process ends, however it ends) and writes its process id into
// it, so that a second copy can tell which process to end.

#include <string>
#include <string_view>

#include "platform/win_types.h"

// The lock file for the lock named `name` (Shift-JIS), in a folder of the
// user's own: $XDG_RUNTIME_DIR, else the user's cache folder.
std::string InstanceLockPath(std::string_view name);

class cInstanceLock {
 public:
  explicit cInstanceLock(std::string path) : path_(std::move(path)) {}
  ~cInstanceLock() { Release(); }
  cInstanceLock(const cInstanceLock&) = delete;
  cInstanceLock& operator=(const cInstanceLock&) = delete;

  // Takes the lock when no other process holds it and writes this process's
  // id into the file. True when this process holds it afterwards.
  bool TryTake();
  bool Held() const { return fd_ >= 0; }
  // Why the last TryTake failed when no other process holds the lock: the
  // lock file cannot be made or written (a full or read-only runtime
  // folder, say), as an errno value. 0 after a success, or when the lock
  // is another process's.
  int UnusableError() const { return unusableError_; }
  const std::string& Path() const { return path_; }
  // The process id the holder wrote; 0 when the lock is free or the id
  // cannot be read (a holder that has not written it yet is waited for
  // briefly).
  int HolderProcessId() const;
  // Lets the lock go.
  void Release();

 private:
  std::string path_;
  int fd_ = -1;
  int unusableError_ = 0;
};

enum class EndResult { kEnded, kGone, kRefused, kStillRunning };

// Ends the process holding `lock` and takes the lock: a terminate signal
// (which the game turns into its orderly close), up to `graceMs` for the
// lock to come free, then a kill and up to 5 s more. kGone when no holder is
// known or it had already ended, kRefused when this process may not signal
// it, kStillRunning when the lock never came free.
EndResult EndLockHolder(cInstanceLock& lock, DWORD graceMs);
