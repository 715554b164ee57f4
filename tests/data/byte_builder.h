#pragma once
// Builds file images byte by byte for tests, independently of the code under
// test: little-endian numbers and the stored form of strings. Files of older
// versions are written with it, never with the code under test.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testutil {

class ByteBuilder {
 public:
  ByteBuilder& I8(int8_t value) { return Number(&value, 1); }
  ByteBuilder& I16(int16_t value) { return Number(&value, 2); }
  ByteBuilder& I32(int32_t value) { return Number(&value, 4); }
  ByteBuilder& U32(uint32_t value) { return Number(&value, 4); }
  ByteBuilder& F64(double value) { return Number(&value, 8); }
  // A stored string: int32 length + 1 and the bytes with a NUL; "" is int32 1 alone.
  ByteBuilder& Str(const std::string& text) {
    I32(static_cast<int32_t>(text.size() + 1));
    if (!text.empty()) bytes_.insert(bytes_.end(), text.c_str(), text.c_str() + text.size() + 1);
    return *this;
  }
  ByteBuilder& Bytes(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string text() const { return {bytes_.begin(), bytes_.end()}; }

 private:
  // The value's bytes, low byte first, as the files hold them.
  ByteBuilder& Number(const void* data, size_t size) {
    uint64_t bits = 0;
    std::memcpy(&bits, data, size);
    for (size_t i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return *this;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace testutil
