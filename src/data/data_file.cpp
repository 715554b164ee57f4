#include "data/data_file.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/whole_file.h"
#include "support/report_log.h"

uint32_t FileDataVersion = CurDataVersion;
bool FileTooNew = false;

std::optional<DataReader> OpenDataFile(const char* path) {
  const char* name = path != nullptr && *path != '\0' ? path : "err";
  const std::string hostPath = ResolveHostPath(name);
  std::optional<std::vector<uint8_t>> bytes;
  if (!hostPath.empty()) bytes = ReadWholeFile(hostPath);
  if (!bytes) return std::nullopt;
  if (bytes->size() < kDataHeaderBytes) {
    ReportPrintf("データが壊れています: %s (%zu バイトしかなく、バージョンがありません)", name, bytes->size());
    FileTooNew = false;
    return std::nullopt;
  }
  std::memcpy(&FileDataVersion, bytes->data(), kDataHeaderBytes);
  FileTooNew = FileDataVersion > CurDataVersion;
  if (FileTooNew) return std::nullopt;
  DataReader in(std::move(*bytes), FileDataVersion, name);
  in.Skip(kDataHeaderBytes);
  return in;
}

DataWriter CreateDataFile() {
  DataWriter out;
  out.Write(CurDataVersion);
  return out;
}

bool CommitDataFile(const char* path, const DataWriter& out) {
  if (!out.ok() || path == nullptr || *path == '\0') return false;
  const std::string hostPath = ResolveHostPathForWrite(path);
  return !hostPath.empty() && WriteFileAtomically(hostPath, out.bytes());
}

// Enough names for a file damaged again and again; a bound, so that a
// player's folder never fills with copies.
constexpr int kAsideNames = 99;

bool KeepFileAside(const char* path, std::string& keptAs) {
  const std::string hostPath = ResolveHostPathForWrite(path);
  if (hostPath.empty()) return false;
  for (int n = 1; n <= kAsideNames; ++n) {
    std::string name = std::string(path) + ".bad";
    if (n > 1) name += std::to_string(n);
    if (StoredPathExists(name)) continue;
    const std::string aside = ResolveHostPathForWrite(name);
    if (!aside.empty() && RenameFileNoReplace(hostPath, aside)) {
      keptAs = std::move(name);
      return true;
    }
  }
  return false;
}

bool SaveFile(cRecord& record, const char* path) {
  DataWriter out = CreateDataFile();
  record.Save(out);
  return CommitDataFile(path, out);
}
