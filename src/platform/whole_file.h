#pragma once
// Reading and writing files on host paths (see platform/host_path.h for how
// a stored path becomes one). Reads take regular files only: a pipe would
// block and a device such as /dev/zero never ends. Writes never follow a
// link that stands in the target's place.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

#include "platform/large_pages.h"

enum class FileReadError {
  kNone,
  kCannotOpen,      // missing, unreadable, or failed while reading
  kNotRegularFile,  // a folder, a pipe, a device
  kTooLarge,        // declares (or, to its end, holds) more than the cap
};

// The bytes of a file read whole to be parsed: megabytes for a large stage.
using cFileBytes = std::vector<uint8_t, cLargePageAllocator<uint8_t>>;

// Reads the whole file into `out`. A file holding more than `maxBytes` is
// refused from its size, before anything is read, so a file of any size
// costs no more memory than its cap. On failure `out` is untouched.
FileReadError ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes, std::vector<uint8_t>& out);
FileReadError ReadWholeFile(const std::filesystem::path& path, uint64_t maxBytes, cFileBytes& out);
// The file's first `maxBytes` bytes, or all of a shorter file; nullopt when
// it cannot be opened or read.
std::optional<std::vector<uint8_t>> ReadFileStart(const std::filesystem::path& path, size_t maxBytes);

// A file's length and the bytes at both of its ends.
struct FileEnds {
  uint64_t size = 0;
  std::vector<uint8_t> head;  // the first headBytes, or all of a shorter file
  std::vector<uint8_t> tail;  // the last tailBytes, or all of a shorter file
};
// Reads the ends of a file without the bytes between them, for a check that
// needs no more. A file holding more than `maxBytes` is refused from its
// size, as ReadWholeFile refuses it. On failure `out` is untouched.
FileReadError ReadFileEnds(const std::filesystem::path& path, uint64_t maxBytes, size_t headBytes, size_t tailBytes,
                           FileEnds& out);

// Replaces `path` with `bytes`: they go to a temporary file beside the
// target, which is flushed to disk and renamed over the target, so readers
// only ever see the old file or the complete new one, and a link in the
// target's place is replaced, never followed. Returns false when anything
// fails, with the reason in `error` when given; the temporary file is then
// removed and a previous file at `path` is untouched. A process that ends
// while the temporary file is written (an exit() on another thread) removes
// it as it ends.
bool WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::error_code* error = nullptr);
// Removes the temporary files of the writes not finished, and fails every
// write from then on: the process is ending (platform/process_end.h).
void RemoveUnfinishedTemporaryFiles();

// For tests: while on, every WriteFileAtomically fails as on a full disk
// (ENOSPC), after its temporary file was created.
void SimulateFullDisk(bool on);
// For tests: `step` runs in every WriteFileAtomically once its temporary
// file is written, before the rename (null: nothing runs).
void RunBeforeRenameForTests(void (*step)());

// Gives the file `from` the name `to`, which must not exist yet; a link in
// `from`'s place is renamed itself, never followed. False when `to` exists
// or the rename fails; nothing has changed then.
bool RenameFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// ---- Log files, written line by line
// Both refuse a link, a pipe or a device in the file's place, and a file
// with a second name (a hard link), whose other name could be anyone's.

// Creates `path` or empties the regular file there.
bool CreateEmptyFile(const std::filesystem::path& path);

// Appends `bytes` to the existing regular file `path`; false when it is gone.
bool AppendToFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// ---- Media files (bitmaps, WAVE, Ogg, MIDI)
// A media file is read in two steps, so that a file named as one cannot
// make the program read more than the format allows: first its header, then
// at most the length that header declares, refused above a cap.

// The declared length of a format that declares none (Ogg, MIDI): the file
// is read to its end, within the cap.
constexpr uint64_t kMediaLengthToEnd = UINT64_MAX;

struct MediaFileFormat {
  size_t headerBytes = 0;  // read first (all of a shorter file)
  uint64_t maxBytes = 0;   // the cap on the length read
  // The file's whole length, header included, as the header declares it;
  // header.size() to read no more (a header that is not of this format, to
  // be refused by its decoder), or kMediaLengthToEnd.
  std::function<uint64_t(std::span<const uint8_t> header)> declaredLength;
};

// Reads the header, then up to the declared length (less when the file is
// shorter: the decoder finds it truncated). On failure `out` is untouched.
FileReadError ReadMediaFile(const std::filesystem::path& path, const MediaFileFormat& format,
                             std::vector<uint8_t>& out);
