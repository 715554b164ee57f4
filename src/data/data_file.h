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
#include <optional>
#include <string>
#include <utility>

#include "data/data_stream.h"
#include "data/record.h"

constexpr size_t kDataHeaderBytes = 4;

// The version word of the last data file whose header was read.
extern uint32_t FileDataVersion;
// True when the last open refused a file written by a newer version; false
// after a successful open or a file too short for its header. An open that
// cannot read the file at all leaves it as it was.
extern bool FileTooNew;

// Reads the data file at `path` (null or "" is the file "err") and returns a
// reader positioned after the header and carrying the file's version. Empty
// when the file cannot be read, is shorter than its header (reported), or
// has a version above CurDataVersion (compared unsigned: FileTooNew).
std::optional<DataReader> OpenDataFile(const char* path);

// A writer holding the header of a new data file (CurDataVersion).
DataWriter CreateDataFile();
// Writes the image collected in `out` to `path`: into a temporary file
// beside it, then renamed over it. False, with the previous file untouched,
// when the writer failed or the file cannot be written.
bool CommitDataFile(const char* path, const DataWriter& out);

// Loads `record` from the data file at `path`: into a copy of it, which
// replaces it only when the whole load succeeded. False otherwise, with the
// record untouched.
template <std::derived_from<cRecord> T>
bool LoadFile(T& record, const char* path) {
  std::optional<DataReader> in = OpenDataFile(path);
  if (!in) return false;
  T loaded = record;
  loaded.Load(*in);
  if (!in->ok()) return false;
  record = std::move(loaded);
  return true;
}

// Saves `record` as the data file at `path` (see CommitDataFile).
bool SaveFile(cRecord& record, const char* path);

// Keeps the file at `path` aside before it is replaced: it is renamed to
// the first free name of "<path>.bad", "<path>.bad2" ... "<path>.bad99",
// which goes into `keptAs`. False, with the file where it was, when every
// name is taken or the rename fails.
bool KeepFileAside(const char* path, std::string& keptAs);
