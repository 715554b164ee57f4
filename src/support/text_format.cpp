/*
 * Measures, cuts and builds Shift-JIS text and decimal numbers. Text is walked from its start,
 * since a byte seen alone does not tell whether it is the second half of a character. Formatted
 * text and dialog text both go through the same cut, with one byte of the stated size set aside
 * for the NUL. Number formatting takes its smallest width from the digit count.
 */
#include "support/text_format.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/cp932.h"
#include "platform/dialogs/dialog_window.h"

int CountChars(const char* text) {
  int count = 0;
  for (const char* p = text; *p != '\0';) {
    if (IsSjisDoubleByte(p)) {
      p += 2;
      ++count;
    } else {
      if (*p != '\n') ++count;
      ++p;
    }
  }
  return count;
}

size_t SjisCutLength(const char* text, size_t limit) {
  size_t pos = 0;
  while (pos < limit && text[pos] != '\0') {
    const size_t step = IsSjisDoubleByte(text + pos) ? 2 : 1;
    // A pair that would straddle the limit is left out: two double-byte characters with limit 3
    // give 2.
    if (pos + step > limit) break;
    pos += step;
  }
  return pos;
}

std::string FormatLimited(size_t bufferSize, const char* format, va_list args) {
  // Formatting uses up an argument list, so the length is measured on a copy and the text written
  // from args. bufferSize must be at least 1, as 1 is subtracted from it unsigned.
  va_list measure;
  va_copy(measure, args);
  const int needed = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (needed < 0) return {};
  std::string text(static_cast<size_t>(needed) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(SjisCutLength(text.c_str(), bufferSize - 1));
  return text;
}

bool GetDlgItemString(HWND dialog, int control, std::string& out, int maxCount) {
  out.clear();
  if (!GetDlgItemText(dialog, control, out)) return false;
  StrCutAtNul(out);
  // The max keeps a maxCount of 0 or less from turning into a huge unsigned limit; the text is
  // then empty.
  out.resize(SjisCutLength(out.c_str(), static_cast<size_t>(std::max(maxCount - 1, 0))));
  return true;
}

bool SetDlgItemString(HWND dialog, int control, const std::string& text) {
  return SetDlgItemText(dialog, control, text);
}

int StrCutAtNul(std::string& s) {
  const size_t nul = s.find('\0');
  if (nul != std::string::npos) s.resize(nul);
  return static_cast<int>(s.size());
}

// Rules, in order: a negative start is raised to 0 and the count reduced by
// as much; a start beyond the end or a count of 0 gives ""; a part running
// past the end stops there. Computed in 64 bits so that extreme values from
// expressions cannot overflow.
std::string StrMid(const std::string& s, int start, int count) {
  std::string text = s;
  StrCutAtNul(text);
  int64_t from = start;
  int64_t length = count;
  if (from < 0) {
    length += from;
    from = 0;
  }
  const auto size = static_cast<int64_t>(text.size());
  if (from > size || length == 0) return {};
  // A negative length means the rest of the text, also when raising the start made it so: on
  // "abcdef", -2 and 5 give "abc", but -5 and 3 give everything.
  if (length < 0 || from + length > size) length = size - from;
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(length));
}

int CountDigits(int value) {
  // Widened before negating, because the lowest int has no positive counterpart.
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

void FormatNumber(std::string& out, int value, int minDigits, int zeroPad, int plusSign) {
  const int digits = CountDigits(value);
  if (minDigits <= 0 || minDigits < digits) minDigits = digits;

  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string text(static_cast<size_t>(minDigits), '0');
  for (int i = minDigits - 1; i >= 0 && magnitude > 0; --i) {
    text[static_cast<size_t>(i)] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  if (!zeroPad) {
    // Stops short of the last digit, so 0 still shows as "0". The sign goes in front of the
    // padding and adds to the width: -5 with 3 digits gives "-  5" or "-005".
    for (size_t i = 0; i + 1 < text.size() && text[i] == '0'; ++i) text[i] = ' ';
  }
  if (value < 0) {
    text.insert(0, 1, '-');
  } else if (plusSign) {
    text.insert(0, 1, '+');
  }
  out = std::move(text);
}
