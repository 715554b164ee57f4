/*
 * Reads the environment to see whether an editor started the program, and sends it notices over a
 * socket opened for each one.
 */
#include "platform/editor_link.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace {

template <typename T>
void PutLittleEndian(uint8_t* out, T value) {
  // Shifts give the same byte order on any host: a uint32_t 0x0102 is stored as 02 01 00 00.
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

}  // namespace

bool StartedByEditor() {
  const char* value = std::getenv(kFromEditorVariable);
  return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

bool SendEditorNotice(uint32_t dwData, int32_t value, uint64_t window) {
  const char* path = std::getenv(kEditorSocketVariable);
  sockaddr_un address{};
  // A path as long as sun_path is refused, since strcpy also writes the terminating zero.
  if (path == nullptr || path[0] == '\0' || std::strlen(path) >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path);

  std::array<uint8_t, 16> notice{};
  PutLittleEndian(notice.data(), dwData);
  PutLittleEndian(notice.data() + 4, static_cast<uint32_t>(value));
  PutLittleEndian(notice.data() + 8, window);

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // With MSG_DONTWAIT a full receiver queue fails the send instead of stalling the caller.
  const ssize_t sent = sendto(fd, notice.data(), notice.size(), MSG_DONTWAIT,
                              reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(fd);
  return sent == static_cast<ssize_t>(notice.size());
}
