// How a CP437 byte looks on a terminal: its Unicode glyph in UTF-8 or in
// Latin-1, or a plain ASCII stand-in where the terminal has neither, and the
// way back from a typed character to its CP437 code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// What the terminal shows and sends.
//   kUtf8:   UTF-8 both ways.
//   kLatin1: one byte a character, ISO 8859-1 or -15 (the German letters are
//            the same bytes in both): glyphs outside it go out as ASCII.
//   kAscii:  one byte a character in a codeset nobody named: only ASCII goes
//            out; typed bytes from 0xA0 up are read as Latin-1, the likeliest.
enum class Charset : std::uint8_t { kUtf8, kLatin1, kAscii };

// The UTF-8 bytes of the glyph of a CP437 code (one to three bytes). The
// control codes 1..31 and 127 give their CP437 pictures (0x1B is "←"), 0 a
// blank, so no code ever yields a C0, DEL or C1 control.
std::string_view Utf8Glyph(std::uint8_t code);

// One printable ASCII character (0x20..0x7E) that stands in for the glyph:
// "ü" as 'u', "ß" as 's', box lines as '+', '-', '|'.
char AsciiGlyph(std::uint8_t code);

// The German way to write a special German letter in plain ASCII ("ae" for
// "ä", "ss" for "ß"); empty for every other code.
std::string_view GermanAsciiSpelling(std::uint8_t code);

// How many letters a CP437 text takes in ASCII with every German letter
// spelled the German way.
int GermanSpelledLength(std::string_view text);

// The glyph in the given charset: always one cell wide, so in ASCII the
// German letters keep their one-letter stand-in here.
std::string_view Glyph(std::uint8_t code, Charset charset);

// The CP437 code whose glyph is this code point, for a typed character that
// is not ASCII; nothing when CP437 lacks it. Code points below 0x80 are the
// caller's (ASCII bytes are their own codes).
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

// The CP437 code of a typed byte from 0x80 up in a single-byte charset, read
// as Latin-1; nothing for the C1 controls and what CP437 lacks.
std::optional<std::uint8_t> Cp437FromLatin1(std::uint8_t byte);

}  // namespace console
