#include "input/key_config.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/data_stream.h"
#include "data/record.h"
#include "platform/host_path.h"
#include "platform/input/keyboard.h"
#include "platform/whole_file.h"

namespace {

void WriteKeyConfig(DataWriter& out, const KEYCONFIGDATA& config) {
  for (const KEYCONFIGDATA::Entry& entry : config.Entries) {
    out.Write(entry.nDevice);
    out.Write(entry.wCode);
    out.Write(entry.wReserved);
  }
  out.Write(config.nCount);
  out.Write(config.nJoyNum);
  out.Write(config.nMode);
}

void ReadKeyConfig(DataReader& in, KEYCONFIGDATA& config) {
  for (KEYCONFIGDATA::Entry& entry : config.Entries) {
    in.Read(entry.nDevice);
    in.Read(entry.wCode);
    in.Read(entry.wReserved);
  }
  in.Read(config.nCount);
  in.Read(config.nJoyNum);
  in.Read(config.nMode);
}

}  // namespace

int LoadKeyConfig(const char* path, KEYCONFIGDATA* config) {
  const std::string hostPath = ResolveHostPath(path);
  if (hostPath.empty()) return 0;
  const std::optional<std::vector<uint8_t>> file = ReadFileStart(hostPath, kKeyConfigBytes);
  if (!file) return 0;
  // The file's bytes laid over the record's own image.
  DataWriter image;
  WriteKeyConfig(image, *config);
  std::vector<uint8_t> bytes = image.bytes();
  std::ranges::copy(*file, bytes.begin());
  DataReader in(std::move(bytes), CurDataVersion, path);
  ReadKeyConfig(in, *config);
  return 1;
}

void SetDefaultKeyConfig(KEYCONFIGDATA* config) {
  constexpr std::array<int, kKeyConfigEntries> kDefaultKeys = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X',
                                                               'C',     'V',      'A',   'S',     'D', 'F'};
  for (int i = 0; i < kKeyConfigEntries; ++i) {
    config->Entries[i].nDevice = kKeyboardDevice;
    config->Entries[i].wCode = static_cast<int16_t>(kDefaultKeys[i]);
  }
  config->nCount = 12;
  config->nJoyNum = 1;
  config->nMode = 0;
}
