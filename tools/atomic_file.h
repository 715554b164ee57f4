#pragma once
// Writes a whole file so that readers only ever see the old file or the
// complete new one: the bytes go to a temporary file beside the target,
// which is flushed to disk and renamed over the target.

#include <cstdint>
#include <filesystem>
#include <span>

namespace demo {

// Replaces `path` with `bytes`. Returns false when anything fails; the
// temporary file is then removed and a previous file at `path` is untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// Writes what an encoder produced; the encoders return no bytes for input
// they cannot encode, and then nothing is written and the result is false.
bool WriteEncodedFile(const std::filesystem::path& path, std::span<const uint8_t> encoded);

}  // namespace demo
