/*
 * Runs NormalizeEditText over a table of edits and checks the text and selection it gives back,
 * then checks the Shift-JIS stepping functions on a short string. Typed text that breaks the
 * limits is either refused in favour of the state before it or wrapped onto further lines, while
 * text set by the program is cut to fit. Offsets are in bytes, so a double-byte character moves
 * the caret by two.
 */
#include "platform/dialogs/edit_text.h"

#include <gtest/gtest.h>

namespace {

// Shift-JIS: あ い う え お, and the half-width katakana ｱ (one byte).
constexpr const char* kA = "\x82\xA0";
constexpr const char* kI = "\x82\xA2";
constexpr const char* kU = "\x82\xA4";
constexpr const char* kE = "\x82\xA6";
constexpr const char* kHalfA = "\xB1";

std::string Cat(std::initializer_list<const char*> parts) {
  std::string text;
  for (const char* part : parts) text += part;
  return text;
}

// One edit: last is the state before it and current the state after it, so a refused edit is
// expected to give back the text of last.
struct Case {
  const char* name;
  EditLimits limits;
  EditState last;
  EditState current;
  bool backspace;
  bool program;
  EditState expected;
};

TEST(NormalizeEditTextTest, Table) {
  // Three characters on a single line; with the flag false the width counts bytes, and a zero
  // lifts that limit.
  const EditLimits nameEntry{3, 1, true};
  // Wrapping moves the caret by two for each CR LF put before it: with width 2, abcdef becomes ab,
  // cd, ef and caret 6 becomes 10. An undone backspace takes the old text but keeps the new caret,
  // 3 rather than 5.
  const Case cases[] = {
      {"third char fits", nameEntry, {"ab", 2, 2}, {"abc", 3, 3}, false, false, {"abc", 3, 3}},
      {"single and double bytes mix", nameEntry, {"", 0, 0}, {Cat({kHalfA, kI, kU}), 5, 5}, false, false,
       {Cat({kHalfA, kI, kU}), 5, 5}},
      {"fourth single byte restores text and caret", nameEntry, {"abc", 3, 3}, {"abcd", 4, 4}, false, false,
       {"abc", 3, 3}},
      {"fourth double byte restores", nameEntry, {Cat({kA, kI, kU}), 6, 6}, {Cat({kA, kI, kU, kE}), 8, 8}, false,
       false, {Cat({kA, kI, kU}), 6, 6}},
      {"fourth char typed in the middle restores the old caret", nameEntry, {Cat({kA, kI, kU}), 2, 2},
       {Cat({kA, "x", kI, kU}), 3, 3}, false, false, {Cat({kA, kI, kU}), 2, 2}},
      {"program text is truncated", nameEntry, {"", 0, 0}, {"abcdef", 0, 0}, false, true, {"abc", 0, 0}},
      {"program double bytes truncated", nameEntry, {"", 0, 0}, {Cat({kA, kI, kU, kE}), 0, 0}, false, true,
       {Cat({kA, kI, kU}), 0, 0}},
      {"byte width never splits a pair", {3, 1, false}, {"", 0, 0}, {Cat({kA, kI, kU}), 6, 6}, false, true,
       {kA, 2, 2}},
      {"stray lead byte counts alone", nameEntry, {"", 0, 0}, {"\x82 ab", 0, 0}, false, true, {"\x82 a", 0, 0}},
      {"backspace join of a full line is undone", {3, 2, true}, {"abc\r\nd", 5, 5}, {"abcd", 3, 3}, true, false,
       {"abc\r\nd", 3, 3}},
      {"backspace join of a short line stays", {3, 2, true}, {"ab\r\nd", 4, 4}, {"abd", 2, 2}, true, false,
       {"abd", 2, 2}},
      {"several cuts", {2, 0, false}, {"", 0, 0}, {"abcdef", 6, 6}, false, false, {"ab\r\ncd\r\nef", 10, 10}},
      {"cut-off text joins the next line", {3, 0, false}, {"", 0, 0}, {"abcd\r\nef", 4, 4}, false, false,
       {"abc\r\ndef", 6, 6}},
      {"no limits leave the text alone", {0, 0, false}, {"", 0, 0}, {"abcdef", 6, 6}, false, false,
       {"abcdef", 6, 6}},
      {"a selection end on a line feed moves on", {0, 2, false}, {"", 0, 0}, {"ab\r\ncd", 3, 3}, false, false,
       {"ab\r\ncd", 4, 4}},
  };
  for (const Case& c : cases) {
    // The call takes current before last, the reverse of their order in Case.
    const EditState got = NormalizeEditText(c.limits, c.current, c.last, c.backspace, c.program);
    EXPECT_EQ(got.text, c.expected.text) << c.name;
    EXPECT_EQ(got.selStart, c.expected.selStart) << c.name;
    EXPECT_EQ(got.selEnd, c.expected.selEnd) << c.name;
  }
}

TEST(SjisBoundaryTest, StepsOverPairsAndStrayLeadBytes) {
  const std::string text = Cat({"a", kA, "\x82"});  // a, あ, a stray lead byte at the end
  EXPECT_EQ(SjisCharLength(text, 1), 2);
  EXPECT_EQ(SjisCharLength(text, 3), 1);
  EXPECT_EQ(SjisBoundaryAtOrBefore(text, 2), 1);
  EXPECT_EQ(SjisPreviousBoundary(text, 4), 3);
  // Byte 2 is the second half of the pair that starts at 1, so one step back from 3 covers two
  // bytes.
  EXPECT_EQ(SjisPreviousBoundary(text, 3), 1);
  EXPECT_EQ(SjisPreviousBoundary(text, 0), 0);
}

}  // namespace
