#pragma once
// Writes what an encoder produced; the encoders return no bytes for input
// they cannot encode, and then nothing is written and the result is false.

#include <cstdint>
#include <filesystem>
#include <span>

#include "platform/whole_file.h"

namespace demo {

inline bool WriteEncodedFile(const std::filesystem::path& path, std::span<const uint8_t> encoded) {
  return !encoded.empty() && WriteFileAtomically(path, encoded);
}

}  // namespace demo
