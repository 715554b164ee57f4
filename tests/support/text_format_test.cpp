/*
 * Checks the text helpers against literal expected results, mostly at the edges: INT_MIN and
 * INT_MAX, empty text, cuts inside a two-byte character and starts or counts outside the string.
 * The Japanese literals are counted as two bytes a character, so the byte lengths hold for
 * Shift-JIS text. Each test stands alone and shares no state.
 */
#include "support/text_format.h"

#include <climits>

#include <gtest/gtest.h>

namespace {

TEST(FormatNumberTest, Table) {
  struct Case {
    int value, minDigits, zeroPad, plusSign;
    const char* expected;
  };
  const Case cases[] = {
      {5, 3, 0, 0, "  5"},        {5, 3, 1, 0, "005"},         {-5, 3, 0, 0, "-  5"},
      {0, 2, 0, 1, "+ 0"},        {1234, 2, 0, 0, "1234"},     {0, 0, 0, 0, "0"},
      {-5, 3, 1, 0, "-005"},      {7, 0, 0, 1, "+7"},          {100, 5, 0, 0, "  100"},
      {INT_MIN, 0, 0, 0, "-2147483648"}, {INT_MAX, 12, 1, 1, "+002147483647"},
  };
  for (const Case& c : cases) {
    // Starts non-empty to show that the result replaces the old text instead of being appended to
    // it.
    std::string out = "junk";
    FormatNumber(out, c.value, c.minDigits, c.zeroPad, c.plusSign);
    EXPECT_EQ(out, c.expected) << c.value << " " << c.minDigits;
  }
}

TEST(CountDigitsTest, Magnitudes) {
  EXPECT_EQ(CountDigits(0), 1);
  EXPECT_EQ(CountDigits(-100), 3);
  EXPECT_EQ(CountDigits(INT_MAX), 10);
  EXPECT_EQ(CountDigits(INT_MIN), 10);
}

TEST(ShiftJisTest, CountCharsSkipsLineFeeds) {
  EXPECT_EQ(CountChars("あいう\nab"), 5);
  EXPECT_EQ(CountChars(""), 0);
  EXPECT_EQ(CountChars("\x81"), 1);  // a lone lead byte is one character
}

TEST(ShiftJisTest, CutLengthNeverSplitsAPair) {
  const std::string text = "aあい";  // 1 + 2 + 2 bytes
  EXPECT_EQ(SjisCutLength(text.c_str(), 5), 5u);
  // Four bytes would end inside the second pair, so the cut falls back to 1 + 2 = 3.
  EXPECT_EQ(SjisCutLength(text.c_str(), 4), 3u);
  EXPECT_EQ(SjisCutLength(text.c_str(), 2), 1u);
  EXPECT_EQ(SjisCutLength(text.c_str(), 100), 5u);
}

TEST(StrMidTest, ClampingRules) {
  struct Case {
    int start, count;
    const char* expected;
  };
  const Case cases[] = {
      {-2, 4, "ab"},  {6, 1, ""},        {2, 100, "cdef"}, {0, 0, ""},
      {7, 3, ""},     {-10, 3, "abcdef"},      {1, -5, "bcdef"}, {INT_MIN, INT_MAX, "abcdef"},
      {2, INT_MAX, "cdef"},
  };
  for (const Case& c : cases) EXPECT_EQ(StrMid("abcdef", c.start, c.count), c.expected) << c.start << "," << c.count;
}

TEST(StrMidTest, TextIsCutAtItsFirstNul) {
  // The explicit length 7 keeps the NUL and "def" in the string, which a plain literal would lose.
  std::string s("abc\0def", 7);
  EXPECT_EQ(StrMid(s, 0, 10), "abc");
  EXPECT_EQ(StrCutAtNul(s), 3);
  EXPECT_EQ(s, "abc");
}

}  // namespace
