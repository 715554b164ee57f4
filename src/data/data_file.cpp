#include "data/data_file.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/report_log.h"

uint32_t FileDataVersion = CurDataVersion;
bool FileTooNew = false;

namespace {

// The one place where a stored path becomes a path of the host's file
// system. Every data file is opened, created and renamed through it.
std::string HostPathOf(const char* storedPath) { return storedPath; }

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& hostPath) {
  std::FILE* file = std::fopen(hostPath.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool WriteWholeFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(hostPath.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  return std::fclose(file) == 0 && written;
}

// Writes a temporary file beside the target and renames it over the target.
bool ReplaceFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  const std::string temporary = hostPath + ".tmp";
  if (WriteWholeFile(temporary, bytes) && std::rename(temporary.c_str(), hostPath.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

std::optional<DataReader> OpenDataFile(const char* path) {
  const char* name = path != nullptr && *path != '\0' ? path : "err";
  std::optional<std::vector<uint8_t>> bytes = ReadWholeFile(HostPathOf(name));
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
  return ReplaceFile(HostPathOf(path), out.bytes());
}

bool SaveFile(cRecord& record, const char* path) {
  DataWriter out = CreateDataFile();
  record.Save(out);
  return CommitDataFile(path, out);
}
