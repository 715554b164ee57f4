#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// A file descriptor, closed when it goes out of scope.
class FileHandle {
 public:
  explicit FileHandle(int fd = -1) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Opens a regular file for reading, without blocking, so that a pipe is
// refused instead of waiting for a writer. `size` receives its length.
FileHandle OpenRegularFile(const std::filesystem::path& path, FileReadError& error, uint64_t& size) {
  FileHandle file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (!file || fstat(file.fd(), &info) != 0) {
    error = FileReadError::kCannotOpen;
    return FileHandle();
  }
  if (!S_ISREG(info.st_mode)) {
    error = FileReadError::kNotRegularFile;
    return FileHandle();
  }
  size = static_cast<uint64_t>(info.st_size);
  return file;
}

// Appends up to `count` bytes of the file to `out`, fewer at its end.
template <typename Bytes>
bool ReadUpTo(int fd, uint64_t count, Bytes& out) {
  uint8_t chunk[65536];
  while (count > 0) {
    const ssize_t got = read(fd, chunk, static_cast<size_t>(std::min<uint64_t>(sizeof chunk, count)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    out.insert(out.end(), chunk, chunk + got);
    count -= static_cast<uint64_t>(got);
  }
  return true;
}

// Reads `count` bytes from `offset` on into `out`; false when the file gives
// fewer.
bool ReadAt(int fd, uint64_t offset, size_t count, std::vector<uint8_t>& out) {
  out.resize(count);
  size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, out.data() + done, count - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// SimulateFullDisk's switch.
std::atomic<bool> fullDiskSimulated{false};
// RunBeforeRenameForTests' step.
std::atomic<void (*)()> beforeRename{nullptr};

void RunBeforeRename() {
  if (const auto step = beforeRename.load()) step();
}

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

// The temporary files being written. A process that ends before their
// rename (an exit() that a library calls on another thread while a save is
// written) removes them in an exit handler, and makes no new one after it.
class cTemporaryFiles {
 public:
  // Made at the first save and never destroyed, so that its exit handler
  // finds it whenever the process ends.
  static cTemporaryFiles& Get() {
    static cTemporaryFiles* files = [] {
      auto* made = new cTemporaryFiles;
      std::atexit(RemoveUnfinishedTemporaryFiles);
      return made;
    }();
    return *files;
  }

  // Makes the temporary file and keeps its name. A leftover of that name
  // (a stale file, or a link planted in a project folder to send the bytes
  // elsewhere) is removed first, and the file is then made afresh: O_EXCL
  // never follows a link. -1 when it cannot be made or the process ends.
  int Create(const std::filesystem::path& temporary) {
    const std::lock_guard lock(mutex_);
    if (ending_) {
      errno = ECANCELED;
      return -1;
    }
    unlink(temporary.c_str());
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) paths_.push_back(temporary.native());
    return fd;
  }

  // The temporary file is renamed or removed.
  void Forget(const std::filesystem::path& temporary) {
    const std::lock_guard lock(mutex_);
    const auto kept = std::find(paths_.begin(), paths_.end(), temporary.native());
    if (kept != paths_.end()) paths_.erase(kept);
  }

  void RemoveAll() {
    const std::lock_guard lock(mutex_);
    ending_ = true;
    for (const std::string& path : paths_) unlink(path.c_str());
    paths_.clear();
  }

  std::mutex mutex_;
  std::vector<std::string> paths_;
  bool ending_ = false;
};

// Writes, flushes and closes the temporary file; false on any error.
bool WriteTemporary(const std::filesystem::path& temporary, std::span<const uint8_t> bytes) {
  const int fd = cTemporaryFiles::Get().Create(temporary);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  const int writeError = errno;
  const bool closed = close(fd) == 0;
  if (!written) errno = writeError;  // the reason of the write, not of the close
  if (fullDiskSimulated) errno = ENOSPC;
  return written && closed && !fullDiskSimulated;
}

// Opens a log file for writing with `flags` added; only a regular file with
// no other name, never through a link in its place.
FileHandle OpenLogFile(const std::filesystem::path& path, int flags) {
  FileHandle file(open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, 0644));
  struct stat info {};
  if (!file || fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) return FileHandle();
  return file;
}

// Opens a regular file of at most `maxBytes` (see OpenRegularFile); a
// larger one is refused from its size as kTooLarge.
FileHandle OpenFileWithin(const std::filesystem::path& path, uint64_t maxBytes, FileReadError& error, uint64_t& size) {
  FileHandle file = OpenRegularFile(path, error, size);
  if (!file || size <= maxBytes) return file;
  error = FileReadError::kTooLarge;
  return FileHandle();
}

template <typename Bytes>
FileReadError ReadWholeFileInto(const std::filesystem::path& path, uint64_t maxBytes, Bytes& out) {
  FileReadError error = FileReadError::kNone;
  uint64_t size = 0;
  const FileHandle file = OpenFileWithin(path, maxBytes, error, size);
  if (!file) return error;
  Bytes bytes;
  bytes.reserve(static_cast<size_t>(size));
  // A file that grew since its size was taken is read no further than the cap.
  if (!ReadUpTo(file.fd(), maxBytes, bytes)) return FileReadError::kCannotOpen;
  out = std::move(bytes);
  return FileReadError::kNone;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadFileStart(const std::filesystem::path& path, size_t maxBytes) {
  FileReadError error = FileReadError::kNone;
  uint64_t size = 0;
  const FileHandle file = OpenRegularFile(path, error, size);
  if (!file) return std::nullopt;
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(std::min<uint64_t>(size, maxBytes)));
  if (!ReadUpTo(file.fd(), maxBytes, bytes)) return std::nullopt;
  return bytes;
}

FileReadError ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes, std::vector<uint8_t>& out) {
  return ReadWholeFileInto(path, maxBytes, out);
}

FileReadError ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes, cFileBytes& out) {
  return ReadWholeFileInto(path, maxBytes, out);
}

FileReadError ReadFileEnds(const std::filesystem::path& path, uint64_t maxBytes, size_t headBytes, size_t tailBytes,
                           FileEnds& out) {
  FileReadError error = FileReadError::kNone;
  uint64_t size = 0;
  const FileHandle file = OpenFileWithin(path, maxBytes, error, size);
  if (!file) return error;
  FileEnds ends;
  ends.size = size;
  const uint64_t tail = std::min<uint64_t>(tailBytes, size);
  if (!ReadAt(file.fd(), 0, static_cast<size_t>(std::min<uint64_t>(headBytes, size)), ends.head) ||
      !ReadAt(file.fd(), size - tail, static_cast<size_t>(tail), ends.tail))
    return FileReadError::kCannotOpen;
  out = std::move(ends);
  return FileReadError::kNone;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::error_code* error) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  errno = 0;
  bool replaced = WriteTemporary(temporary, bytes);
  if (replaced) {
    RunBeforeRename();
    replaced = std::rename(temporary.c_str(), path.c_str()) == 0;
  }
  if (!replaced) {
    if (error != nullptr) *error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
  }
  cTemporaryFiles::Get().Forget(temporary);
  return replaced;
}

void RemoveUnfinishedTemporaryFiles() { cTemporaryFiles::Get().RemoveAll(); }

void SimulateFullDisk(bool on) { fullDiskSimulated = on; }

void RunBeforeRenameForTests(void (*step)()) { beforeRename = step; }

bool RenameFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

bool CreateEmptyFile(const std::filesystem::path& path) {
  const FileHandle file = OpenLogFile(path, O_CREAT);
  return file && ftruncate(file.fd(), 0) == 0;
}

bool AppendToFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const FileHandle file = OpenLogFile(path, O_APPEND);
  return file && WriteAll(file.fd(), bytes);
}

FileReadError ReadMediaFile(const std::filesystem::path& path, const MediaFileFormat& format,
                             std::vector<uint8_t>& out) {
  FileReadError error = FileReadError::kNone;
  uint64_t size = 0;
  const FileHandle file = OpenRegularFile(path, error, size);
  if (!file) return error;
  std::vector<uint8_t> bytes;
  if (!ReadUpTo(file.fd(), format.headerBytes, bytes)) return FileReadError::kCannotOpen;
  uint64_t length = format.declaredLength(bytes);
  if (length == kMediaLengthToEnd) length = size;
  if (length > format.maxBytes) return FileReadError::kTooLarge;
  if (length <= bytes.size()) {
    bytes.resize(static_cast<size_t>(length));
  } else {
    bytes.reserve(static_cast<size_t>(std::min(length, size)));
    if (!ReadUpTo(file.fd(), length - bytes.size(), bytes)) return FileReadError::kCannotOpen;
  }
  out = std::move(bytes);
  return FileReadError::kNone;
}
