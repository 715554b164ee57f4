#pragma once
// Shift-JIS aware text routines and number formatting. Every text of the
// game is a Shift-JIS byte string; these routines know where a character
// begins so that nothing cuts one in half.

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/win_types.h"

// Characters of a text: a double-byte pair counts once, a line feed not at all.
int CountChars(const char* text);

// Length of the NUL-terminated `text` cut to at most `limit` bytes without
// splitting a double-byte character.
size_t SjisCutLength(const char* text, size_t limit);

// printf-style formatting cut to `bufferSize` - 1 bytes on a character boundary.
std::string FormatLimited(size_t bufferSize, const char* format, va_list args);

// Cuts `s` at its first NUL byte and returns the new length.
int StrCutAtNul(std::string& s);

// `count` bytes of `s` from byte `start`, clamped to the text (see the .cpp).
std::string StrMid(const std::string& s, int start, int count);

// The text of a dialog's item `control`, at most `maxCount` - 1 bytes and
// cut on a character boundary (so at most `maxCount` bytes with its NUL);
// empty, and false, when there is no such item.
bool GetDlgItemString(HWND dialog, int control, std::string& out, int maxCount);
// Sets the item's text; false when there is no such item.
bool SetDlgItemString(HWND dialog, int control, const std::string& text);

// Decimal digits of the magnitude of `value`, 1 to 10.
int CountDigits(int value);

// Decimal text of `value` with at least `minDigits` digits, padded with zeros
// or spaces, "-" in front of negative values and "+" in front of the others
// when `plusSign` is set.
void FormatNumber(std::string& out, int value, int minDigits, int zeroPad, int plusSign);
