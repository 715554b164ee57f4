#pragma once
// Data files: an int32 data version (the writer's), then the image of one
// record and whatever its class appends. There is no magic number, length
// or checksum; stage files add their own trailer.
//
// Reading takes the whole file into memory; writing collects the image in
// memory and then replaces the file in one step, so a crash or a full disk
// never destroys the previous file.
//
// Paths are stored paths (Windows form, Shift-JIS), as records and tables
// keep them.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/data_stream.h"
#include "data/record.h"

constexpr size_t kDataHeaderBytes = 4;

// The largest data file read, unless its kind names its own cap: far above
// any System.dat, database, palette or player file (the demo's largest is a
// few KiB, a large game's databases a few MiB). A file above the cap of its
// kind is refused from its size, before it is read, as damaged. Loading
// holds the file and what its records take, at most about six bytes of
// memory per byte of the file (a list of the smallest records an old
// version allows, see MinImageBytes), so a file at the cap costs about
// 100 MiB and never 200.
constexpr uint64_t kMaxDataFileBytes = uint64_t{16} << 20;

// Both are the calling thread's own: the window thread reads Window.dat at
// the close while the game thread or the stage loader may be reading a file.
// The version word of the last data file whose header this thread read.
extern thread_local uint32_t FileDataVersion;
// True when this thread's last open refused a file written by a newer
// version; false after a successful open or a file too short for its
// header. An open that cannot read the file at all leaves it as it was.
extern thread_local bool FileTooNew;

// Reads the data file at `path` (null or "" is the file "err") and returns a
// reader positioned after the header and carrying the file's version. Empty
// when the file cannot be read, holds more than `maxBytes` or is shorter
// than its header (both reported), or has a version above CurDataVersion
// (compared unsigned: FileTooNew). `owner` says whose file it is (see
// FileOwner).
std::optional<DataReader> OpenDataFile(const char* path, uint64_t maxBytes = kMaxDataFileBytes,
                                       FileOwner owner = FileOwner::kProject);

// What a check of a data file's ends needs: its version, its length and its
// last bytes.
struct DataFileEnds {
  uint32_t version = 0;
  uint64_t size = 0;
  std::vector<uint8_t> tail;  // the last tailBytes, or all of a shorter file
};
// Reads the header and the last `tailBytes` of the data file at `path`,
// without the bytes between. Empty exactly when OpenDataFile would be, and
// FileDataVersion and FileTooNew are set as it sets them; nothing is
// reported, as the load that follows reports.
std::optional<DataFileEnds> PeekDataFileEnds(const char* path, uint64_t maxBytes, size_t tailBytes);

// A writer holding the header of a new data file (CurDataVersion).
DataWriter CreateDataFile();
// Writes the image collected in `out` to `path`: into a temporary file
// beside it, then renamed over it. False, with the previous file untouched,
// when the writer failed or the file cannot be written; the report log then
// gets a line naming the file and the reason.
bool CommitDataFile(const char* path, const DataWriter& out);

// Runs `load`, which reads from `in`. A failed allocation on the way (the
// file's records need more memory than the system gives) fails the reader,
// whose report line names the file, instead of ending the program.
template <std::invocable Load>
void LoadWithinMemory(DataReader& in, Load&& load) {
  try {
    std::forward<Load>(load)();
  } catch (const std::bad_alloc&) {
    in.Fail("メモリが足りません");
  }
}

// Loads `record` from the data file at `path` (at most `maxBytes`, owned by
// `owner`, see OpenDataFile): into a copy of it, which replaces it only when
// the whole load succeeded. False otherwise, with the record untouched.
template <std::derived_from<cRecord> T>
bool LoadFile(T& record, const char* path, uint64_t maxBytes = kMaxDataFileBytes,
              FileOwner owner = FileOwner::kProject) {
  std::optional<DataReader> in = OpenDataFile(path, maxBytes, owner);
  if (!in) return false;
  std::optional<T> loaded;
  LoadWithinMemory(*in, [&] {
    loaded.emplace(record);
    loaded->Load(*in);
  });
  if (!in->ok()) return false;
  record = std::move(*loaded);
  return true;
}

// Saves `record` as the data file at `path` (see CommitDataFile).
bool SaveFile(cRecord& record, const char* path);

// Keeps the file at `path` aside before it is replaced: it is renamed to
// the first free name of "<path>.bad", "<path>.bad2" ... "<path>.bad99",
// which goes into `keptAs`. False, with the file where it was, when every
// name is taken or the rename fails.
bool KeepFileAside(const char* path, std::string& keptAs);
