/*
 * Turns a stored path into a reader over the whole file in memory, and a writer's collected bytes
 * into a file. OpenDataFile and PeekDataFileEnds apply the same size and version checks and leave
 * the outcome in this thread's FileDataVersion and FileTooNew. Saving goes through CreateDataFile,
 * the record's Save and CommitDataFile in that order, and the target is not touched before the
 * last.
 */
#include "data/data_file.h"

#include <cstring>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_path.h"
#include "platform/whole_file.h"
#include "support/report_log.h"

thread_local uint32_t FileDataVersion = CurDataVersion;
thread_local bool FileTooNew = false;

namespace {

// The stored name of a data file: null or "" is the file "err".
const char* DataFileName(const char* path) { return path != nullptr && *path != '\0' ? path : "err"; }

// Takes the version word that `head` starts with into FileDataVersion and
// FileTooNew; false when the version is above CurDataVersion.
bool TakeVersion(std::span<const uint8_t> head) {
  // Both callers check that the file holds a full header before this copy. FileDataVersion is set
  // even when the version is refused, and a stored -1 reads as 4294967295, which counts as too
  // new.
  std::memcpy(&FileDataVersion, head.data(), kDataHeaderBytes);
  FileTooNew = FileDataVersion > CurDataVersion;
  return !FileTooNew;
}

}  // namespace

std::optional<DataReader> OpenDataFile(const char* path, uint64_t maxBytes, FileOwner owner) {
  const char* name = DataFileName(path);
  const std::string hostPath = ResolveHostPath(name);
  if (hostPath.empty()) return std::nullopt;
  cFileBytes bytes;
  FileReadError error = FileReadError::kNone;
  try {
    // A file within maxBytes can still be more than memory allows, so the failed allocation
    // becomes an ordinary refusal with a report.
    error = ReadWholeFile(hostPath, maxBytes, bytes);
  } catch (const std::bad_alloc&) {
    ReportPrintf("データを読み込めません: %s (メモリが足りません)", name);
    return std::nullopt;
  }
  if (error == FileReadError::kTooLarge) {
    ReportPrintf("データが壊れています: %s (%llu バイトを超えるファイルは読み込みません)", name,
                 static_cast<unsigned long long>(maxBytes));
    return std::nullopt;
  }
  // The remaining read errors return without a report line, and the version state stays as it was.
  if (error != FileReadError::kNone) return std::nullopt;
  if (bytes.size() < kDataHeaderBytes) {
    ReportPrintf("データが壊れています: %s (%zu バイトしかなく、バージョンがありません)", name, bytes.size());
    FileTooNew = false;
    return std::nullopt;
  }
  if (!TakeVersion(bytes)) return std::nullopt;
  // The reader takes over the bytes, header included, so it has to step past the first 4 to reach
  // the record. It gets the stored name, not the host path.
  DataReader in(std::move(bytes), FileDataVersion, name, owner);
  in.Skip(kDataHeaderBytes);
  return in;
}

std::optional<DataFileEnds> PeekDataFileEnds(const char* path, uint64_t maxBytes, size_t tailBytes) {
  const std::string hostPath = ResolveHostPath(DataFileName(path));
  if (hostPath.empty()) return std::nullopt;
  FileEnds ends;
  if (ReadFileEnds(hostPath, maxBytes, kDataHeaderBytes, tailBytes, ends) != FileReadError::kNone) return std::nullopt;
  // Here size is the length of the whole file, not of the parts that were read.
  if (ends.size < kDataHeaderBytes) {
    FileTooNew = false;
    return std::nullopt;
  }
  if (!TakeVersion(ends.head)) return std::nullopt;
  return DataFileEnds{FileDataVersion, ends.size, std::move(ends.tail)};
}

DataWriter CreateDataFile() {
  DataWriter out;
  out.Write(CurDataVersion);
  return out;
}

bool CommitDataFile(const char* path, const DataWriter& out) {
  if (path == nullptr || *path == '\0') return false;
  // Errors while the image was collected surface here, before the path is resolved, so an
  // incomplete image never replaces a file.
  if (!out.ok()) {
    ReportPrintf("%s を保存できません (保存できない大きさの項目があります)", path);
    return false;
  }
  const std::string hostPath = ResolveHostPathForWrite(path);
  if (hostPath.empty()) {
    ReportPrintf("%s を保存できません (保存先のフォルダがないか、使えないパスです)", path);
    return false;
  }
  std::error_code error;
  if (WriteFileAtomically(hostPath, out.bytes(), &error)) return true;
  ReportPrintf("%s を保存できません (%s)", path, error.message().c_str());
  return false;
}

// Enough names for a file damaged again and again; a bound, so that a
// player's folder never fills with copies.
constexpr int kAsideNames = 99;

// The path must not be null, as it goes straight into a std::string.
bool KeepFileAside(const char* path, std::string& keptAs) {
  const std::string hostPath = ResolveHostPathForWrite(path);
  if (hostPath.empty()) return false;
  for (int n = 1; n <= kAsideNames; ++n) {
    std::string name = std::string(path) + ".bad";
    if (n > 1) name += std::to_string(n);
    if (StoredPathExists(name)) continue;
    const std::string aside = ResolveHostPathForWrite(name);
    // A name can be taken between the existence check and the rename. The rename then refuses to
    // replace it and the loop tries the next number.
    if (!aside.empty() && RenameFileNoReplace(hostPath, aside)) {
      keptAs = std::move(name);
      return true;
    }
  }
  return false;
}

bool SaveFile(cRecord& record, const char* path) {
  // The record is not const because Save may alter it, as cCommonPalette does when it normalises.
  DataWriter out = CreateDataFile();
  record.Save(out);
  return CommitDataFile(path, out);
}
