#pragma once
// A growing byte buffer for the media writers: integers in either byte
// order, ASCII signatures and chunk tags, and patching of sizes that are only
// known once a chunk is complete.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

class ByteBuffer {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16Le(uint16_t value);
  void U32Le(uint32_t value);
  void U16Be(uint16_t value);
  void U32Be(uint32_t value);
  // The characters of a signature or chunk tag such as "BM" or "RIFF".
  void Ascii(std::string_view text);
  void Append(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  // Overwrites four bytes at `offset` (which must already be written).
  void PatchU32Le(size_t offset, uint32_t value);
  void PatchU32Be(size_t offset, uint32_t value);

  size_t size() const { return bytes_.size(); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace demo
