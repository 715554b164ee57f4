/*
 * Runs the steps in a fixed order: write, flush, close, rename. Each needs the one before to have
 * succeeded, so the target changes only at the very end.
 */
#include "atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace demo {
namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part of the bytes: 4 taken of 10 leaves 6 for the next round.
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return true;
}

// Writes, flushes and closes the temporary file; false on any error.
bool WriteTemporary(const std::filesystem::path& temporary, std::span<const uint8_t> bytes) {
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  // Closes even after a failed write, so the descriptor is not leaked.
  const bool closed = close(fd) == 0;
  return written && closed;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  if (WriteTemporary(temporary, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0)
    return true;
  // With an error code, remove reports failure without throwing.
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  return false;
}

bool WriteEncodedFile(const std::filesystem::path& path, std::span<const uint8_t> encoded) {
  return !encoded.empty() && WriteFileAtomically(path, encoded);
}

}  // namespace demo
