/*
 * Splits integers by shifting, so the stored order does not depend on the machine's own. The
 * integer writers append through U8; the patches overwrite in place and keep the size.
 */
#include "byte_buffer.h"

namespace demo {
namespace {

// Index 0 is the lowest byte: 0x12345678 gives 0x78, and index 3 gives 0x12.
uint8_t ByteOf(uint32_t value, int index) { return static_cast<uint8_t>(value >> (8 * index)); }

}  // namespace

void ByteBuffer::U16Le(uint16_t value) {
  U8(ByteOf(value, 0));
  U8(ByteOf(value, 1));
}

void ByteBuffer::U32Le(uint32_t value) {
  for (int i = 0; i < 4; ++i) U8(ByteOf(value, i));
}

void ByteBuffer::U16Be(uint16_t value) {
  U8(ByteOf(value, 1));
  U8(ByteOf(value, 0));
}

void ByteBuffer::U32Be(uint32_t value) {
  for (int i = 3; i >= 0; --i) U8(ByteOf(value, i));
}

void ByteBuffer::Ascii(std::string_view text) {
  for (char c : text) U8(static_cast<uint8_t>(c));
}

void ByteBuffer::PatchU32Le(size_t offset, uint32_t value) {
  // at() throws when the offset runs past the end.
  for (int i = 0; i < 4; ++i) bytes_.at(offset + static_cast<size_t>(i)) = ByteOf(value, i);
}

void ByteBuffer::PatchU32Be(size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_.at(offset + static_cast<size_t>(i)) = ByteOf(value, 3 - i);
}

}  // namespace demo
