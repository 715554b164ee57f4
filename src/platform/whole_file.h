#pragma once
// Whole-file reads and writes on host paths. A write goes to a temporary
// file beside the target, which is flushed to disk and renamed over the
// target, so readers only ever see the old file or the complete new one.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

// The whole file; nullopt when it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);
// The file's first `maxBytes` bytes, or all of a shorter file; nullopt as
// ReadWholeFile.
std::optional<std::vector<uint8_t>> ReadFileStart(const std::filesystem::path& path, size_t maxBytes);

// Replaces `path` with `bytes`. Returns false when anything fails; the
// temporary file is then removed and a previous file at `path` is untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
