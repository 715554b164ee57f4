#include "data/record_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "alloc_peak.h"

namespace {

// Texts around the inline limit, a long one and Shift-JIS bytes whose
// second byte is a backslash (ソ is 83 5C): each reads back byte for byte,
// NUL-terminated, through copies and moves; only those beyond the limit
// take heap room, and no more than the bytes, their NUL and the length.
TEST(RecordTextTest, HoldsTheBytesAndTakesHeapRoomOnlyBeyondSixBytes) {
  const std::string cases[] = {"", "a", "abcdef", "abcdefg", std::string(300, 'x'), "ソフト", "\x83\x5c"};
  for (const std::string& bytes : cases) {
    const bool inlined = bytes.size() <= RecordText::kInlineBytes;
    std::optional<int64_t> heap;
    {
      const testutil::AllocationPeak peak;
      const RecordText made(bytes);
      heap = peak.Peak();
    }
    if (heap) {
      const size_t most = inlined ? 0 : sizeof(size_t) + bytes.size() + 1;
      EXPECT_LE(*heap, static_cast<int64_t>(most)) << bytes;
    }

    RecordText text(bytes);
    EXPECT_EQ(text.view(), bytes);
    EXPECT_EQ(text.size(), bytes.size());
    EXPECT_EQ(text.empty(), bytes.empty());
    EXPECT_EQ(std::strlen(text.c_str()), bytes.size()) << bytes;
    EXPECT_EQ(std::memcmp(text.c_str(), bytes.data(), bytes.size()), 0) << bytes;

    RecordText copy = text;
    EXPECT_EQ(copy, text);
    EXPECT_EQ(copy.view().data() == text.view().data(), bytes.empty()) << "a copy holds bytes of its own";
    RecordText moved = std::move(copy);
    EXPECT_EQ(moved, bytes);
    EXPECT_TRUE(copy.empty()) << "a text moved from is empty";
    moved = text;
    moved = std::as_const(moved);
    EXPECT_EQ(moved, bytes) << "assigned itself";
  }
}

// A text ends at its first NUL, as a stored string does; assigning a part
// of itself keeps that part, from the inline bytes and from a heap block.
TEST(RecordTextTest, EndsAtTheFirstNulAndTakesPartsOfItself) {
  RecordText text(std::string("ab\0cd", 5));
  EXPECT_EQ(text, "ab");
  text = std::string("\0x", 2);
  EXPECT_TRUE(text.empty());

  for (const std::string& bytes : {std::string("abcdef"), std::string(40, 'y') + "z"}) {
    text = bytes;
    text = text.view().substr(1);
    EXPECT_EQ(text, bytes.substr(1));
  }
  text.clear();
  EXPECT_STREQ(text.c_str(), "");
}

}  // namespace
