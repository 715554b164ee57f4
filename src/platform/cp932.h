#pragma once
// Conversion between the game's Shift-JIS text (code page 932, with the NEC
// and IBM extension rows) and UTF-8, for the places where text meets this
// system: file names on disk, fonts, window titles. Pure ASCII passes
// through unchanged (0x5C stays a backslash, 0x7E a tilde).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// UTF-8 form of a Shift-JIS text; nullopt when it holds a byte sequence that
// is not Shift-JIS.
std::optional<std::string> Cp932ToUtf8(std::string_view sjis);

// Shift-JIS form of a UTF-8 text; nullopt when it is not valid UTF-8 or
// holds a character that code page 932 lacks.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// As Utf8ToCp932, but every character (or invalid byte) that has no
// Shift-JIS form becomes '?': for showing a name that cannot be kept.
std::string Utf8ToCp932Replacing(std::string_view utf8);

// As Cp932ToUtf8, but every byte that does not start a Shift-JIS character
// becomes '?': for showing a text on the display whatever it holds.
std::string Cp932ToUtf8Replacing(std::string_view sjis);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// Shift-JIS byte classes: a lead byte starts a double-byte character, a
// trail byte may follow it.
constexpr bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool IsSjisTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// 1 when p[0] is a Shift-JIS lead byte and p[1] a valid trail byte.
inline int IsSjisDoubleByte(const char* p) {
  return IsSjisLeadByte(static_cast<unsigned char>(p[0])) && IsSjisTrailByte(static_cast<unsigned char>(p[1])) ? 1 : 0;
}

// The Unicode character of one Shift-JIS character code (a byte, or a lead
// byte and a trail byte as lead << 8 | trail); 0 when code page 932 does
// not define it.
char32_t Cp932CodeToUnicode(uint16_t code);
