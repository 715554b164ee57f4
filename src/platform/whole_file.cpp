#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

namespace {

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

// Writes, flushes and closes the temporary file; false on any error. A
// leftover of that name (a stale file, or a link planted in a project folder
// to send the bytes elsewhere) is removed first, and the file is then made
// afresh: O_EXCL never follows a link.
bool WriteTemporary(const std::filesystem::path& temporary, std::span<const uint8_t> bytes) {
  unlink(temporary.c_str());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  return written && closed;
}

}  // namespace

// Only regular files are read: a pipe would block and a device such as
// /dev/zero never ends. The file is opened without blocking so that a pipe
// is refused instead of waiting for a writer.
std::optional<std::vector<uint8_t>> ReadFileStart(const std::filesystem::path& path, size_t maxBytes) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::vector<uint8_t>> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    bytes.emplace();
    bytes->reserve(std::min(static_cast<size_t>(info.st_size), maxBytes));
    uint8_t chunk[65536];
    while (bytes->size() < maxBytes) {
      const ssize_t got = read(fd, chunk, std::min(sizeof chunk, maxBytes - bytes->size()));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) bytes.reset();
      if (got <= 0) break;
      bytes->insert(bytes->end(), chunk, chunk + got);
    }
  }
  close(fd);
  return bytes;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
  return ReadFileStart(path, std::numeric_limits<size_t>::max());
}

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  if (WriteTemporary(temporary, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return false;
}
