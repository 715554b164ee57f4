#include "data/data_file.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/host_path.h"
#include "platform/whole_file.h"
#include "support/report_log.h"

uint32_t FileDataVersion = CurDataVersion;
bool FileTooNew = false;

std::optional<DataReader> OpenDataFile(const char* path, uint64_t maxBytes) {
  const char* name = path != nullptr && *path != '\0' ? path : "err";
  const std::string hostPath = ResolveHostPath(name);
  if (hostPath.empty()) return std::nullopt;
  std::vector<uint8_t> bytes;
  FileReadError error = FileReadError::kNone;
  try {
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
  if (error != FileReadError::kNone) return std::nullopt;
  if (bytes.size() < kDataHeaderBytes) {
    ReportPrintf("データが壊れています: %s (%zu バイトしかなく、バージョンがありません)", name, bytes.size());
    FileTooNew = false;
    return std::nullopt;
  }
  std::memcpy(&FileDataVersion, bytes.data(), kDataHeaderBytes);
  FileTooNew = FileDataVersion > CurDataVersion;
  if (FileTooNew) return std::nullopt;
  DataReader in(std::move(bytes), FileDataVersion, name);
  in.Skip(kDataHeaderBytes);
  return in;
}

DataWriter CreateDataFile() {
  DataWriter out;
  out.Write(CurDataVersion);
  return out;
}

bool CommitDataFile(const char* path, const DataWriter& out) {
  if (path == nullptr || *path == '\0') return false;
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
