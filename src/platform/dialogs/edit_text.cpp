/*
 * Brings an edit box's text back within its limits after a change. NormalizeEditText takes the new
 * state and the last accepted one, and either goes back to the accepted text or cuts and trims the
 * new one. Widths are measured and cuts placed by walking whole characters from a line's start.
 * Selection ends are byte offsets, so they shift with each break put in or taken out and are
 * settled last. No state is kept between calls.
 */
#include "platform/dialogs/edit_text.h"

#include <algorithm>

#include "platform/cp932.h"

namespace {

constexpr std::string_view kLineBreak = "\r\n";

// Width of a line in the limit's units.
int LineUnits(std::string_view line, bool countChars) {
  if (!countChars) return static_cast<int>(line.size());
  int units = 0;
  for (size_t pos = 0; pos < line.size(); pos += static_cast<size_t>(SjisCharLength(line, pos))) {
    if (line[pos] != '\n') ++units;
  }
  return units;
}

// Byte length of the longest start of `line` that is at most `width` units wide.
size_t FittingLength(std::string_view line, int width, bool countChars) {
  size_t pos = 0;
  int units = 0;
  while (pos < line.size()) {
    const int length = SjisCharLength(line, pos);
    // The cost must match LineUnits, or a line found too wide could be cut at the wrong place.
    const int cost = countChars ? (line[pos] == '\n' ? 0 : 1) : length;
    if (units + cost > width) break;
    units += cost;
    pos += static_cast<size_t>(length);
  }
  return pos;
}

// Empty text is one line, and a break at the very end opens an empty last line.
int CountLines(std::string_view text) {
  int lines = 1;
  for (size_t pos = text.find(kLineBreak); pos != std::string_view::npos; pos = text.find(kLineBreak, pos + 2)) ++lines;
  return lines;
}

void ShiftFrom(int& end, int from, int by) {
  if (end >= from) end += by;
}

// Cuts every line wider than the width (up to the line limit); the cut-off
// part joins the next line.
void WrapLines(const EditLimits& limits, EditState& state) {
  std::string& text = state.text;
  size_t lineStart = 0;
  for (int line = 0; limits.maxLines == 0 || line < limits.maxLines; ++line) {
    size_t lineEnd = text.find(kLineBreak, lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string_view lineText(text.data() + lineStart, lineEnd - lineStart);
    if (LineUnits(lineText, limits.countChars) > limits.lineWidth) {
      // With width 4, "abcdef\r\ngh" is cut at 4 and becomes "abcd\r\nefgh"; a caret after the f
      // goes from 6 to 8. The cut is worked out before the insert, which may move the bytes
      // lineText points to.
      const size_t cut = lineStart + FittingLength(lineText, limits.lineWidth, limits.countChars);
      text.insert(cut, kLineBreak);
      ShiftFrom(state.selStart, static_cast<int>(cut), 2);
      ShiftFrom(state.selEnd, static_cast<int>(cut), 2);
      const size_t movedEnd = lineEnd + 2;
      if (text.compare(movedEnd, 2, kLineBreak) == 0) {
        text.erase(movedEnd, 2);
        ShiftFrom(state.selStart, static_cast<int>(movedEnd) + 2, -2);
        ShiftFrom(state.selEnd, static_cast<int>(movedEnd) + 2, -2);
      }
      lineStart = cut + 2;
      continue;
    }
    if (lineEnd == text.size()) return;
    lineStart = lineEnd + 2;
  }
}

// Keeps the allowed lines of a text the program put in (each already fits
// the width).
void KeepAllowedLines(const EditLimits& limits, std::string& text) {
  size_t end = 0;
  // Needs more than maxLines lines, which the caller checks; otherwise find gives npos and the sum
  // wraps round.
  for (int line = 0; line < limits.maxLines; ++line) end = text.find(kLineBreak, end) + 2;
  text.resize(end - 2);
}

int SettleSelectionEnd(std::string_view text, int end) {
  end = std::clamp(end, 0, static_cast<int>(text.size()));
  // An end between CR and LF moves past the LF, to the start of the next line.
  if (end < static_cast<int>(text.size()) && text[static_cast<size_t>(end)] == '\n') ++end;
  return SjisBoundaryAtOrBefore(text, end);
}

bool BackspaceJoinsFullLine(const EditLimits& limits, const EditState& current, const EditState& lastAccepted) {
  if (current.selStart != current.selEnd || current.text.size() + 2 != lastAccepted.text.size() ||
      CountLines(current.text) >= CountLines(lastAccepted.text)) {
    return false;
  }
  // The caret now stands where the break was, so the accepted text before it is unchanged. Without
  // this case, WrapLines would cut at the same place and push the caret back to the next line, and
  // Backspace could never leave it.
  const size_t caret = std::min(static_cast<size_t>(std::max(current.selStart, 0)), lastAccepted.text.size());
  std::string_view before(lastAccepted.text.data(), caret);
  const size_t lastBreak = before.rfind('\n');
  if (lastBreak != std::string_view::npos) before.remove_prefix(lastBreak + 1);
  return LineUnits(before, limits.countChars) >= limits.lineWidth;
}

}  // namespace

int SjisCharLength(std::string_view text, size_t pos) {
  return pos + 1 < text.size() && IsSjisDoubleByte(text.data() + pos) ? 2 : 1;
}

int SjisBoundaryAtOrBefore(std::string_view text, int pos) {
  int boundary = 0;
  // Walks from the start because a trail byte can have the value of a lead byte or an ASCII
  // character, so looking backwards is ambiguous.
  while (boundary < pos && boundary < static_cast<int>(text.size())) {
    const int next = boundary + SjisCharLength(text, static_cast<size_t>(boundary));
    if (next > pos) break;
    boundary = next;
  }
  return boundary;
}

int SjisPreviousBoundary(std::string_view text, int pos) {
  int boundary = 0;
  int previous = 0;
  while (boundary < pos && boundary < static_cast<int>(text.size())) {
    previous = boundary;
    boundary += SjisCharLength(text, static_cast<size_t>(boundary));
  }
  return previous;
}

EditState NormalizeEditText(const EditLimits& limits, const EditState& current, const EditState& lastAccepted,
                            bool backspaceDown, bool programText) {
  EditState result = current;
  if (limits.lineWidth == 0 && limits.maxLines == 0) return result;
  if (backspaceDown && BackspaceJoinsFullLine(limits, current, lastAccepted)) {
    result.text = lastAccepted.text;
  } else {
    if (limits.lineWidth > 0) WrapLines(limits, result);
    if (limits.maxLines > 0 && CountLines(result.text) > limits.maxLines) {
      if (programText) {
        KeepAllowedLines(limits, result.text);
      } else {
        // The selection goes back too, unlike in the Backspace case above, which keeps the current
        // caret.
        result = lastAccepted;
      }
    }
  }
  // Comes last because the text may have become shorter than the selection's offsets.
  result.selStart = SettleSelectionEnd(result.text, result.selStart);
  result.selEnd = SettleSelectionEnd(result.text, result.selEnd);
  return result;
}
