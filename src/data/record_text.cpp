/*
 * Keeps a string in the single word m_bits, whose low bit tells a text lying in the word itself
 * from the address of a heap block. Assign builds either form, view and c_str read it back, and
 * Release frees the block if there is one.
 */
#include "data/record_text.h"

#include <bit>
#include <cstring>
#include <new>
#include <ostream>
#include <utility>

static_assert(std::endian::native == std::endian::little, "the first byte of a text is the low byte of its bits");

namespace {

// A heap block: the length, then the bytes and a NUL.
const char* BlockBytes(uintptr_t bits) { return reinterpret_cast<const char*>(bits) + sizeof(size_t); }

size_t BlockLength(uintptr_t bits) {
  size_t length = 0;
  std::memcpy(&length, reinterpret_cast<const void*>(bits), sizeof(length));
  return length;
}

}  // namespace

RecordText& RecordText::operator=(RecordText&& other) noexcept {
  if (this != &other) {
    Release();
    m_bits = std::exchange(other.m_bits, 0);
  }
  return *this;
}

std::string_view RecordText::view() const {
  if (m_bits == 0) return {};
  if (IsInline()) return {InlineBytes(), (m_bits & 0xFF) >> 1};
  return {BlockBytes(m_bits), BlockLength(m_bits)};
}

const char* RecordText::c_str() const {
  if (m_bits == 0) return "";
  return IsInline() ? InlineBytes() : BlockBytes(m_bits);
}

void RecordText::Assign(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  uintptr_t bits = 0;
  if (text.size() <= kInlineBytes && !text.empty()) {
    // "abc" gives a first byte of 3 * 2 + 1 = 7, and view gets the length back as 7 >> 1 = 3. The
    // bytes go in from offset 1; as bits began at 0, what they leave unused is NUL, which c_str
    // relies on.
    bits = text.size() << 1 | 1;
    std::memcpy(reinterpret_cast<char*>(&bits) + 1, text.data(), text.size());
  } else if (!text.empty()) {
    // Operator new's blocks are aligned for any object, so the address is even.
    void* block = ::operator new(sizeof(size_t) + text.size() + 1);
    const size_t length = text.size();
    std::memcpy(block, &length, sizeof(length));
    char* bytes = static_cast<char*>(block) + sizeof(size_t);
    std::memcpy(bytes, text.data(), length);
    bytes[length] = '\0';
    bits = reinterpret_cast<uintptr_t>(block);
  }
  // Comes after the allocation, so if operator new throws, the old text is still in place.
  Release();
  m_bits = bits;
}

void RecordText::Release() {
  if (m_bits != 0 && !IsInline()) ::operator delete(reinterpret_cast<void*>(m_bits));
  m_bits = 0;
}

std::ostream& operator<<(std::ostream& out, const RecordText& text) { return out << text.view(); }
