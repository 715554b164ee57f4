#include "platform/cp932.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One iconv descriptor per direction, opened on first use and shared by
// every thread under a lock. Never closed: threads still resolving paths
// while the program exits (after thread-local and static objects are gone)
// can still convert.
// "CP932" rather than "SHIFT_JIS": the latter maps 0x5C and 0x7E to the yen
// sign and the overline and lacks the extension rows.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of `in` as possible and appends it to `out`. Returns
  // the bytes consumed; fewer than in.size() means the next sequence has no
  // conversion (or is cut off).
  size_t ConvertPrefix(std::string_view in, std::string& out) {
    if (!Ready()) return 0;
    std::lock_guard lock(mutex_);
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[256];
    while (true) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      const size_t result = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (result != static_cast<size_t>(-1) || errno != E2BIG) break;
    }
    return in.size() - inLeft;
  }

 private:
  bool Ready() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  const iconv_t cd_;
  std::mutex mutex_;
};

Converter& ToUtf8() {
  static Converter* converter = new Converter("UTF-8", "CP932");
  return *converter;
}

Converter& ToCp932() {
  static Converter* converter = new Converter("CP932", "UTF-8");
  return *converter;
}

std::optional<std::string> ConvertWhole(Converter& converter, std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  std::string out;
  if (converter.ConvertPrefix(text, out) != text.size()) return std::nullopt;
  return out;
}

// Length of the UTF-8 sequence that starts with `lead`, 1 for a stray byte.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

// Converts `text`, putting '?' in place of each sequence the converter
// rejects; `badLength` tells how many bytes such a sequence spans.
std::string ConvertReplacing(Converter& converter, std::string_view text, size_t (*badLength)(unsigned char lead)) {
  std::string out;
  while (!text.empty()) {
    text.remove_prefix(converter.ConvertPrefix(text, out));
    if (text.empty()) break;
    out += '?';
    text.remove_prefix(std::min(text.size(), badLength(static_cast<unsigned char>(text[0]))));
  }
  return out;
}

size_t OneByte(unsigned char) { return 1; }

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view sjis) { return ConvertWhole(ToUtf8(), sjis); }

std::optional<std::string> Utf8ToCp932(std::string_view utf8) { return ConvertWhole(ToCp932(), utf8); }

std::string Utf8ToCp932Replacing(std::string_view utf8) { return ConvertReplacing(ToCp932(), utf8, Utf8SequenceLength); }

// A Shift-JIS lead byte followed by a bad second byte is dropped alone, so
// that an ASCII second byte still shows.
std::string Cp932ToUtf8Replacing(std::string_view sjis) { return ConvertReplacing(ToUtf8(), sjis, OneByte); }

bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = Utf8SequenceLength(lead);
    if (length == 1) {
      if (lead >= 0x80) return false;
      ++i;
      continue;
    }
    if (i + length > text.size()) return false;
    const auto second = static_cast<unsigned char>(text[i + 1]);
    // The second byte's range excludes overlong forms, surrogates and code
    // points beyond U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    if (second < low || second > high) return false;
    for (size_t k = 2; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < 0x80 || next > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

char32_t Cp932CodeToUnicode(uint16_t code) {
  char bytes[2];
  size_t length = 0;
  if (code > 0xFF) bytes[length++] = static_cast<char>(code >> 8);
  bytes[length++] = static_cast<char>(code & 0xFF);
  std::string utf8;
  if (ToUtf8().ConvertPrefix(std::string_view(bytes, length), utf8) != length || utf8.empty()) return 0;
  // One character of at most three bytes: code page 932 lies in the
  // basic multilingual plane.
  const auto byte = [&utf8](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
  if (utf8.size() == 1) return byte(0);
  if (utf8.size() == 2) return (byte(0) & 0x1F) << 6 | (byte(1) & 0x3F);
  return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
}
