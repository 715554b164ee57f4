#include "data/system_ini.h"

#include <climits>
#include <cstdlib>
#include <span>
#include <string_view>
#include <vector>

#include "platform/host_path.h"
#include "platform/whole_file.h"

namespace {

constexpr int kMaxLines = 10000;
// Each of the name and the value keeps at most this many bytes (a buffer of
// 2048 with its NUL); the bytes beyond are read and dropped.
constexpr size_t kMaxField = 2047;
// A System.ini is a few hundred bytes; a larger file is not read at all.
constexpr uint64_t kMaxIniFileBytes = 4u << 20;

// The int setting of option index k (0..7 and 9); null for FreeStage and
// indexes without a setting.
int32_t* NumberSetting(cSystemIni& ini, int k) {
  int32_t* const numbers[] = {&ini.Direct3D,     &ini.WindowMode,      &ini.Bpp,     &ini.VSync,
                              &ini.D3D_FontCache, &ini.DD_FontCache,   &ini.DD_VideoStretch, &ini.ShowFps};
  if (k >= 0 && k < kIniFreeStage) return numbers[k];
  if (k == kIniEnglish) return &ini.English;
  return nullptr;
}

// atoi's reading (leading white space, a sign, the digits up to the first
// other byte; nothing readable gives 0), with a number beyond int32 clamped
// instead of undefined.
int32_t LeadingNumber(const std::string& value) {
  const long long number = std::strtoll(value.c_str(), nullptr, 10);
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(number);
}

void AppendBounded(std::string& field, char c) {
  if (field.size() < kMaxField) field.push_back(c);
}

void Apply(cSystemIni& ini, const cCheckedVector<cOptionEntry>& options, const std::string& name,
           const std::string& value) {
  const int k = FindIniEntry(options, name.c_str());
  if (k == kIniFreeStage) {
    if (value.size() >= 2 && value.size() <= kMaxFreeStage) ini.FreeStage = value;
  } else if (int32_t* setting = NumberSetting(ini, k)) {
    *setting = LeadingNumber(value);
  }
}

enum class Parse { kEndOfFile, kDone, kLine };

class IniReader {
 public:
  explicit IniReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // Reads one line into `ini`.
  Parse Line(cSystemIni& ini, const cCheckedVector<cOptionEntry>& options) {
    std::string name;
    for (;;) {
      if (AtEnd()) return Parse::kEndOfFile;
      const char c = Next();
      if (c == '=') break;
      if (c == '\r' || c == ' ' || c == '\t') continue;
      if (c == '\0') return Parse::kDone;
      if (c == '\n') return name == "Exit" ? Parse::kDone : Parse::kLine;
      AppendBounded(name, c);
    }
    std::string value;
    for (;;) {
      // A value that runs into the end of the file fails as a name does.
      if (AtEnd()) return Parse::kEndOfFile;
      const char c = Next();
      if (c == ' ' || c == '\t' || c == '/' || c == '\n' || c == '\0') break;
      AppendBounded(value, c);
    }
    Apply(ini, options, name, value);
    return Parse::kLine;
  }

 private:
  bool AtEnd() const { return position_ == bytes_.size(); }
  char Next() { return static_cast<char>(bytes_[position_++]); }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace

void SetSystemIniDefault(cSystemIni& ini, const cCheckedVector<cOptionEntry>& options) {
  for (int k = 0; k < kIniFreeStage; ++k) *NumberSetting(ini, k) = options[k].nIniValue;
  ini.FreeStage = options[kIniFreeStage].IniText.view().substr(0, kMaxFreeStage);
  ini.English = 0;
}

bool LoadSystemIni(const char* path, cSystemIni& ini, const cCheckedVector<cOptionEntry>& options) {
  const std::string hostPath = ResolveHostPath(path);
  std::vector<uint8_t> bytes;
  if (hostPath.empty() || ReadWholeFile(hostPath, kMaxIniFileBytes, bytes) != FileReadError::kNone) return false;

  cSystemIni read = ini;
  IniReader reader(bytes);
  for (int line = 0; line < kMaxLines; ++line) {
    const Parse parsed = reader.Line(read, options);
    if (parsed == Parse::kEndOfFile) return false;
    if (parsed == Parse::kDone) break;
  }
  ini = std::move(read);
  return true;
}
