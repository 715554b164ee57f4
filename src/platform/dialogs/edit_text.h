#pragma once
// The Shift-JIS aware rules that keep an edit box's text within its line
// width and line count. Lines are separated by CR LF; a width counts bytes,
// or characters (a double-byte pair once) with the character-count flag.
// No cut ever splits a lead/trail pair: a stray lead byte counts as one
// character of its own.

#include <string>
#include <string_view>

struct EditLimits {
  int lineWidth = 0;  // 0: no width
  int maxLines = 0;   // 0: no line limit
  bool countChars = false;
};

struct EditState {
  std::string text;
  int selStart = 0;
  int selEnd = 0;
};

// Byte length of the character that starts at `pos` (1 or 2; 1 for a stray
// lead byte at the end or before a byte that cannot trail it).
int SjisCharLength(std::string_view text, size_t pos);
// Byte position of the character boundary at or before `pos`.
int SjisBoundaryAtOrBefore(std::string_view text, int pos);
// Byte position of the character before the one at `pos` (0 at the start).
int SjisPreviousBoundary(std::string_view text, int pos);

// The text that the edit box keeps after a change:
//  - with the backspace held, a line break removed from the empty-selection
//    caret is put back when the line before the caret is already full;
//  - each line wider than the width is cut on a character boundary and the
//    rest joins the next line;
//  - with more lines than allowed, a text the program put in keeps the
//    allowed lines, and a text the user typed gives way to the last
//    accepted text and selection.
// Selection ends stay on character boundaries within the text.
EditState NormalizeEditText(const EditLimits& limits, const EditState& current, const EditState& lastAccepted,
                            bool backspaceDown, bool programText);
