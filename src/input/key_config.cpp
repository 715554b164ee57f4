/*
 * Loads the player's key configuration and supplies the built-in one. LoadKeyConfig reads the
 * fixed-size record into a local copy, has KeyConfigFault check it, and hands it over only when no
 * fault was found.
 */
#include "input/key_config.h"

#include <optional>
#include <string>
#include <vector>

#include "data/data_stream.h"
#include "data/player_files.h"
#include "data/record.h"
#include "platform/host_path.h"
#include "platform/input/keyboard.h"
#include "platform/whole_file.h"
#include "support/report_log.h"

namespace {

void ReadKeyConfig(DataReader& in, KEYCONFIGDATA& config) {
  // The order of the reads is the file layout: 12 x 8 bytes of entries and 3 x 4 bytes after them
  // make the 108.
  for (KEYCONFIGDATA::Entry& entry : config.Entries) {
    in.Read(entry.nDevice);
    in.Read(entry.wCode);
    in.Read(entry.wReserved);
  }
  in.Read(config.nCount);
  in.Read(config.nJoyNum);
  in.Read(config.nMode);
}

// Why a whole file's configuration cannot be used, or null. The built-in
// keys read none of it but the mode.
const char* KeyConfigFault(const KEYCONFIGDATA& config) {
  if (config.nMode == 0) return nullptr;
  if (config.nCount < kMinConfigEntries || config.nCount > kKeyConfigEntries) return "nCount が範囲外です";
  if (config.nJoyNum < 0 || config.nJoyNum > kMaxConfigJoysticks) return "nJoyNum が範囲外です";
  // Entries from nCount on are not checked, as PollConfig does not test them either. With nJoyNum
  // 1 an entry may name device 0 or 8, but not 1.
  for (int i = 0; i < config.nCount; ++i) {
    const int32_t device = config.Entries[i].nDevice;
    if (device != kKeyboardDevice && (device < 0 || device >= config.nJoyNum)) return "存在しない装置の項目があります";
  }
  return nullptr;
}

}  // namespace

int LoadKeyConfig(const char* path, KEYCONFIGDATA* config) {
  const std::string hostPath = ResolveHostPath(path);
  // A path that does not resolve ends here without a report.
  if (hostPath.empty()) return 0;
  std::optional<std::vector<uint8_t>> file = ReadFileStart(hostPath, kKeyConfigBytes);
  KEYCONFIGDATA read{};
  const char* fault = nullptr;
  if (!file) {
    fault = "読み込めません";
  } else if (file->size() < kKeyConfigBytes) {
    fault = "108 バイトに足りません";
  } else {
    DataReader in(std::move(*file), CurDataVersion, path);
    ReadKeyConfig(in, read);
    fault = KeyConfigFault(read);
  }
  if (fault != nullptr) {
    ReportPrintf("データが壊れています: %s (%s)", path, fault);
    SayUnusablePlayerFile(path, PlayerFileRead::kDamaged, "the built-in keys apply");
    return 0;
  }
  *config = read;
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
  // In mode 0 PollFixed reads its own fixed keys, not these entries, so a change to a built-in key
  // has to be made in both places.
  config->nMode = 0;
}
