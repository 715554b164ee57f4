#pragma once
// The text of a record's string field, in 8 bytes.
//
// A data file may hold a great many records whose strings are empty or
// short, and a record's strings are most of its room in memory: a
// std::string takes 32 bytes for a text stored in 4. A RecordText takes 8:
// an empty text takes nothing more, a text of up to kInlineBytes bytes lies
// in the 8 bytes themselves, and a longer one takes one heap block of its
// length, its bytes and a NUL.
//
// The bytes are the stored ones (Shift-JIS), passed through untouched. A
// text ends at its first NUL, as a stored string does: assigning one that
// holds a NUL keeps what comes before it.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

class RecordText;

// What a RecordText is made from and assigned: anything that reads as a
// std::string_view (a literal, a std::string, a view).
template <typename Text>
concept TextSource = std::convertible_to<const Text&, std::string_view> && !std::same_as<Text, RecordText>;

class RecordText {
 public:
  // The longest text held without a heap block: the 8 bytes less the one
  // that tells it apart from a block's address, and its NUL.
  static constexpr size_t kInlineBytes = 6;

  RecordText() = default;
  // Converts both ways, as a std::string does: code reads and assigns a
  // record's text as the string it holds.
  template <TextSource Text>
  RecordText(const Text& text) {
    Assign(text);
  }
  RecordText(const RecordText& other) { Assign(other.view()); }
  RecordText(RecordText&& other) noexcept : m_bits(other.m_bits) { other.m_bits = 0; }
  RecordText& operator=(const RecordText& other) {
    Assign(other.view());
    return *this;
  }
  RecordText& operator=(RecordText&& other) noexcept;
  template <TextSource Text>
  RecordText& operator=(const Text& text) {
    Assign(text);
    return *this;
  }
  ~RecordText() { Release(); }

  std::string_view view() const;
  operator std::string_view() const { return view(); }
  // The bytes and a NUL; "" for the empty text.
  const char* c_str() const;
  size_t size() const { return view().size(); }
  bool empty() const { return m_bits == 0; }
  void clear() { Assign({}); }

  // Compares with another text or anything that reads as a view.
  friend bool operator==(const RecordText& a, std::string_view b) { return a.view() == b; }

 private:
  // 0: the empty text. Low bit 1: a text of up to kInlineBytes bytes, its
  // length times two plus one in the first byte, the bytes and NULs after.
  // Otherwise: the address of a block holding the length (a size_t), the
  // bytes and a NUL; a block's address is even.
  bool IsInline() const { return (m_bits & 1) != 0; }
  const char* InlineBytes() const { return reinterpret_cast<const char*>(&m_bits) + 1; }
  // Makes the new representation before letting the old one go, so a text
  // may be assigned a view of itself.
  void Assign(std::string_view text);
  void Release();

  uintptr_t m_bits = 0;
};

static_assert(sizeof(RecordText) == 8);

// Writes the bytes, as for a std::string (test messages print texts so).
std::ostream& operator<<(std::ostream& out, const RecordText& text);
