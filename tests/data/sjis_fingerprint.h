#pragma once
// Fingerprints of default text tables, so a test pins every byte of a table
// in one value. The expected values were computed from the tables' UTF-8
// texts converted by iconv to CP932, independently of the compiler.

#include <cstdint>
#include <string>
#include <string_view>

namespace testutil {

// FNV-1a over each text's bytes followed by a NUL.
class SjisFingerprint {
 public:
  void Add(const std::string& text) {
    for (char c : text) Mix(static_cast<uint8_t>(c));
    Mix(0);
  }
  uint32_t value() const { return hash_; }

 private:
  void Mix(uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 16777619u;
  }
  uint32_t hash_ = 2166136261u;
};

// The bytes of `text` as lower-case hex.
inline std::string Hex(std::string_view text) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : text) {
    hex += kDigits[static_cast<uint8_t>(c) >> 4];
    hex += kDigits[static_cast<uint8_t>(c) & 15];
  }
  return hex;
}

}  // namespace testutil
