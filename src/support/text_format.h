#pragma once
// Shift-JIS aware text routines and number formatting. Every text of the
// game is a Shift-JIS byte string; these routines know where a character
// begins so that nothing cuts one in half.

#include <cstdarg>
#include <cstddef>
#include <string>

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

// Decimal digits of the magnitude of `value`, 1 to 10.
int CountDigits(int value);

// Decimal text of `value` with at least `minDigits` digits, padded with zeros
// or spaces, "-" in front of negative values and "+" in front of the others
// when `plusSign` is set.
void FormatNumber(std::string& out, int value, int minDigits, int zeroPad, int plusSign);
