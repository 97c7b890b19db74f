// How a CP437 byte looks on a terminal: its Unicode glyph in UTF-8, or one
// plain ASCII character where the locale is not UTF-8, and the way back from
// a typed Unicode character to its CP437 code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

enum class Charset : std::uint8_t { kUtf8, kAscii };

// The UTF-8 bytes of the glyph of a CP437 code (one to three bytes). The
// control codes 1..31 and 127 give their CP437 pictures (0x1B is "←"), 0 a
// blank, so no code ever yields a C0, DEL or C1 control.
std::string_view Utf8Glyph(std::uint8_t code);

// One printable ASCII character (0x20..0x7E) that stands in for the glyph:
// "ü" as 'u', "ß" as 's', box lines as '+', '-', '|'.
char AsciiGlyph(std::uint8_t code);

// The glyph in the given charset.
std::string_view Glyph(std::uint8_t code, Charset charset);

// The CP437 code whose glyph is this code point, for a typed character that
// is not ASCII; nothing when CP437 lacks it. Code points below 0x80 are the
// caller's (ASCII bytes are their own codes).
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

// From the locale the environment names (LC_ALL, else LC_CTYPE, else LANG;
// null or empty counts as unset): UTF-8 when its codeset is UTF-8, else plain
// ASCII. Read from the names rather than through setlocale, which would load
// the locale's tables for nothing but this answer.
Charset CharsetFromEnvironment(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace console
