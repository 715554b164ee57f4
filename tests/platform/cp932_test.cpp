#include "platform/cp932.h"

#include <gtest/gtest.h>

#include "project_dir.h"

namespace {

using testutil::kEmoji;
using testutil::Utf8;

TEST(Cp932Test, ConvertsBothWaysIncludingExtensionRows) {
  struct Case {
    std::string sjis, utf8;
  };
  const Case cases[] = {
      {"\\~abc", "\\~abc"},          // ASCII stays, 0x5C and 0x7E included
      {"表ぃソ", Utf8(u8"表ぃソ")},  // trail bytes 0x5C and 0x9F
      {"\x87\x40", Utf8(u8"①")},     // NEC special row
      {"\xFA\x5C", Utf8(u8"纊")},    // IBM extension row
      {"ﾃｽﾄ", Utf8(u8"ﾃｽﾄ")},        // half-width katakana
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.sjis), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.sjis) << c.utf8;
  }
}

TEST(Cp932Test, RefusesWhatHasNoConversion) {
  EXPECT_EQ(Cp932ToUtf8("a\x81"), std::nullopt);  // lead byte cut off
  EXPECT_EQ(Cp932ToUtf8("\x80"), std::nullopt);
  EXPECT_EQ(Utf8ToCp932(kEmoji), std::nullopt);
  EXPECT_EQ(Utf8ToCp932("\xC3"), std::nullopt);  // broken UTF-8
  EXPECT_EQ(Utf8ToCp932Replacing("a" + kEmoji + Utf8(u8"表") + "\xFF"), "a?表?");
  // A bad second byte goes alone, so the ASCII byte after it still shows.
  EXPECT_EQ(Cp932ToUtf8Replacing("\x80表\x81" "0\x81"), Utf8(u8"?表?0?"));
}

TEST(Cp932Test, RecognisesUtf8) {
  EXPECT_TRUE(IsUtf8(Utf8(u8"表 abc ") + kEmoji));
  EXPECT_TRUE(IsUtf8(""));
  EXPECT_FALSE(IsUtf8("表"));            // Shift-JIS 95 5C
  EXPECT_FALSE(IsUtf8("\xC0\xAF"));      // overlong '/'
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(IsUtf8("\xE8\xA1"));      // cut off
}

TEST(Cp932Test, GivesTheUnicodeCharacterOfOneCode) {
  struct Case {
    uint16_t code;
    char32_t unicode;
  };
  const Case cases[] = {
      {0x41, U'A'},       {0x5C, U'\\'},        {0xB1, U'\uFF71'},  // half-width katakana
      {0x82A0, U'\u3042'}, {0x8140, U'\u3000'}, {0x8740, U'\u2460'},  // NEC special row
      {0x81AD, 0},        {0x82, 0},           {0xFD, 0},         // undefined, a lone lead byte, no character
  };
  for (const Case& c : cases) EXPECT_EQ(Cp932CodeToUnicode(c.code), c.unicode) << std::hex << c.code;
}

}  // namespace

TEST(Cp932Test, DoubleBytePairs) {
  EXPECT_EQ(IsSjisDoubleByte("\x81\x5C"), 1);
  EXPECT_EQ(IsSjisDoubleByte("\xE0\xFC"), 1);
  EXPECT_EQ(IsSjisDoubleByte("\x81"), 0);      // lead byte before NUL
  EXPECT_EQ(IsSjisDoubleByte("\xA0\x40"), 0);  // half-width range is not a lead
  EXPECT_EQ(IsSjisDoubleByte("\x81\x7F"), 0);
  EXPECT_EQ(IsSjisDoubleByte("a\x40"), 0);
}
