// The CP437 glyph table and the encodings derived from it at compile time.

#include "console/glyphs.h"

#include <algorithm>
#include <array>

namespace console {
namespace {

struct GlyphRow {
  char32_t codePoint;  // the Unicode glyph
  char ascii;          // the stand-in for terminals that are not UTF-8
};

// Codes 0x00..0x1F, then 0x7F; code 0 is shown as a blank.
constexpr std::array<GlyphRow, 33> kControlGlyphs = {{
    /* 0x00 */ {U' ', ' '},      {U'\u263A', 'o'}, {U'\u263B', 'o'}, {U'\u2665', '*'},
    /* 0x04 */ {U'\u2666', '*'}, {U'\u2663', '*'}, {U'\u2660', '*'}, {U'\u2022', '*'},
    /* 0x08 */ {U'\u25D8', '*'}, {U'\u25CB', 'o'}, {U'\u25D9', 'o'}, {U'\u2642', '*'},
    /* 0x0C */ {U'\u2640', '*'}, {U'\u266A', '*'}, {U'\u266B', '*'}, {U'\u263C', '*'},
    /* 0x10 */ {U'\u25BA', '>'}, {U'\u25C4', '<'}, {U'\u2195', '|'}, {U'\u203C', '!'},
    /* 0x14 */ {U'\u00B6', 'P'}, {U'\u00A7', 'S'}, {U'\u25AC', '-'}, {U'\u21A8', '|'},
    /* 0x18 */ {U'\u2191', '^'}, {U'\u2193', 'v'}, {U'\u2192', '>'}, {U'\u2190', '<'},
    /* 0x1C */ {U'\u221F', 'L'}, {U'\u2194', '-'}, {U'\u25B2', '^'}, {U'\u25BC', 'v'},
    /* 0x7F */ {U'\u2302', '^'},
}};

// Codes 0x80..0xFF.
constexpr std::array<GlyphRow, 128> kHighGlyphs = {{
    /* 0x80 */ {U'\u00C7', 'C'}, {U'\u00FC', 'u'}, {U'\u00E9', 'e'}, {U'\u00E2', 'a'},
    /* 0x84 */ {U'\u00E4', 'a'}, {U'\u00E0', 'a'}, {U'\u00E5', 'a'}, {U'\u00E7', 'c'},
    /* 0x88 */ {U'\u00EA', 'e'}, {U'\u00EB', 'e'}, {U'\u00E8', 'e'}, {U'\u00EF', 'i'},
    /* 0x8C */ {U'\u00EE', 'i'}, {U'\u00EC', 'i'}, {U'\u00C4', 'A'}, {U'\u00C5', 'A'},
    /* 0x90 */ {U'\u00C9', 'E'}, {U'\u00E6', 'a'}, {U'\u00C6', 'A'}, {U'\u00F4', 'o'},
    /* 0x94 */ {U'\u00F6', 'o'}, {U'\u00F2', 'o'}, {U'\u00FB', 'u'}, {U'\u00F9', 'u'},
    /* 0x98 */ {U'\u00FF', 'y'}, {U'\u00D6', 'O'}, {U'\u00DC', 'U'}, {U'\u00A2', 'c'},
    /* 0x9C */ {U'\u00A3', 'L'}, {U'\u00A5', 'Y'}, {U'\u20A7', 'P'}, {U'\u0192', 'f'},
    /* 0xA0 */ {U'\u00E1', 'a'}, {U'\u00ED', 'i'}, {U'\u00F3', 'o'}, {U'\u00FA', 'u'},
    /* 0xA4 */ {U'\u00F1', 'n'}, {U'\u00D1', 'N'}, {U'\u00AA', 'a'}, {U'\u00BA', 'o'},
    /* 0xA8 */ {U'\u00BF', '?'}, {U'\u2310', '-'}, {U'\u00AC', '-'}, {U'\u00BD', '%'},
    /* 0xAC */ {U'\u00BC', '%'}, {U'\u00A1', '!'}, {U'\u00AB', '<'}, {U'\u00BB', '>'},
    /* 0xB0 */ {U'\u2591', '#'}, {U'\u2592', '#'}, {U'\u2593', '#'}, {U'\u2502', '|'},
    /* 0xB4 */ {U'\u2524', '+'}, {U'\u2561', '+'}, {U'\u2562', '+'}, {U'\u2556', '+'},
    /* 0xB8 */ {U'\u2555', '+'}, {U'\u2563', '+'}, {U'\u2551', '|'}, {U'\u2557', '+'},
    /* 0xBC */ {U'\u255D', '+'}, {U'\u255C', '+'}, {U'\u255B', '+'}, {U'\u2510', '+'},
    /* 0xC0 */ {U'\u2514', '+'}, {U'\u2534', '+'}, {U'\u252C', '+'}, {U'\u251C', '+'},
    /* 0xC4 */ {U'\u2500', '-'}, {U'\u253C', '+'}, {U'\u255E', '+'}, {U'\u255F', '+'},
    /* 0xC8 */ {U'\u255A', '+'}, {U'\u2554', '+'}, {U'\u2569', '+'}, {U'\u2566', '+'},
    /* 0xCC */ {U'\u2560', '+'}, {U'\u2550', '='}, {U'\u256C', '+'}, {U'\u2567', '+'},
    /* 0xD0 */ {U'\u2568', '+'}, {U'\u2564', '+'}, {U'\u2565', '+'}, {U'\u2559', '+'},
    /* 0xD4 */ {U'\u2558', '+'}, {U'\u2552', '+'}, {U'\u2553', '+'}, {U'\u256B', '+'},
    /* 0xD8 */ {U'\u256A', '+'}, {U'\u2518', '+'}, {U'\u250C', '+'}, {U'\u2588', '#'},
    /* 0xDC */ {U'\u2584', '#'}, {U'\u258C', '#'}, {U'\u2590', '#'}, {U'\u2580', '#'},
    /* 0xE0 */ {U'\u03B1', 'a'}, {U'\u00DF', 's'}, {U'\u0393', 'G'}, {U'\u03C0', 'p'},
    /* 0xE4 */ {U'\u03A3', 'S'}, {U'\u03C3', 's'}, {U'\u00B5', 'u'}, {U'\u03C4', 't'},
    /* 0xE8 */ {U'\u03A6', 'F'}, {U'\u0398', 'T'}, {U'\u03A9', 'O'}, {U'\u03B4', 'd'},
    /* 0xEC */ {U'\u221E', '8'}, {U'\u03C6', 'f'}, {U'\u03B5', 'e'}, {U'\u2229', 'n'},
    /* 0xF0 */ {U'\u2261', '='}, {U'\u00B1', '+'}, {U'\u2265', '>'}, {U'\u2264', '<'},
    /* 0xF4 */ {U'\u2320', '('}, {U'\u2321', ')'}, {U'\u00F7', '/'}, {U'\u2248', '~'},
    /* 0xF8 */ {U'\u00B0', 'o'}, {U'\u2219', '.'}, {U'\u00B7', '.'}, {U'\u221A', 'v'},
    /* 0xFC */ {U'\u207F', 'n'}, {U'\u00B2', '2'}, {U'\u25A0', '#'}, {U'\u00A0', ' '},
}};

// All 256 codes: the printable ASCII range is its own glyph.
constexpr std::array<GlyphRow, 256> kGlyphs = [] {
  std::array<GlyphRow, 256> table{};
  for (std::size_t code = 0; code < 0x20; ++code) table[code] = kControlGlyphs[code];
  for (std::size_t code = 0x20; code < 0x7F; ++code) {
    table[code] = {static_cast<char32_t>(code), static_cast<char>(code)};
  }
  table[0x7F] = kControlGlyphs[0x20];
  for (std::size_t code = 0x80; code < 0x100; ++code) table[code] = kHighGlyphs[code - 0x80];
  return table;
}();

struct Utf8Bytes {
  std::array<char, 3> bytes;  // every glyph lies in the Basic Multilingual Plane
  std::uint8_t length;
};

constexpr Utf8Bytes EncodeUtf8(char32_t codePoint) {
  const auto byte = [](char32_t value) { return static_cast<char>(value & 0xFF); };
  if (codePoint < 0x80) return {{byte(codePoint), 0, 0}, 1};
  if (codePoint < 0x800) {
    return {{byte(0xC0 | (codePoint >> 6)), byte(0x80 | (codePoint & 0x3F)), 0}, 2};
  }
  return {{byte(0xE0 | (codePoint >> 12)), byte(0x80 | ((codePoint >> 6) & 0x3F)),
           byte(0x80 | (codePoint & 0x3F))},
          3};
}

constexpr std::array<Utf8Bytes, 256> kUtf8Glyphs = [] {
  std::array<Utf8Bytes, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    table[code] = EncodeUtf8(kGlyphs[code].codePoint);
  }
  return table;
}();

// Latin-1 and Latin-9 (ISO 8859-15) differ at these eight bytes; a byte
// that could mean either is not used either way.
constexpr bool IsSharedLatinByte(char32_t codePoint) {
  constexpr char32_t kDiffering[] = {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE};
  if (codePoint < 0xA0 || codePoint > 0xFF) return false;
  return std::find(std::begin(kDiffering), std::end(kDiffering), codePoint) == std::end(kDiffering);
}

constexpr std::array<char, 256> kLatin1Glyphs = [] {
  std::array<char, 256> table{};
  for (std::size_t code = 0; code < table.size(); ++code) {
    const GlyphRow& row = kGlyphs[code];
    const bool printableAscii = row.codePoint >= 0x20 && row.codePoint < 0x7F;
    table[code] = printableAscii || IsSharedLatinByte(row.codePoint)
                      ? static_cast<char>(row.codePoint)
                      : row.ascii;
  }
  return table;
}();

struct GermanSpelling {
  std::uint8_t code;
  std::string_view letters;
};
constexpr std::array<GermanSpelling, 7> kGermanSpellings = {{
    {0x84, "ae"},
    {0x94, "oe"},
    {0x81, "ue"},
    {0xE1, "ss"},
    {0x8E, "Ae"},
    {0x99, "Oe"},
    {0x9A, "Ue"},
}};

static_assert(kGlyphs[0xE1].codePoint == U'\u00DF');
static_assert(kGlyphs[0x1B].codePoint == U'\u2190');

}  // namespace

std::string_view Utf8Glyph(std::uint8_t code) {
  const Utf8Bytes& glyph = kUtf8Glyphs[code];
  return {glyph.bytes.data(), glyph.length};
}

char AsciiGlyph(std::uint8_t code) {
  return kGlyphs[code].ascii;
}

// Empty for a code that is no German letter.
std::string_view GermanAsciiSpelling(std::uint8_t code) {
  const auto* found = std::find_if(kGermanSpellings.begin(), kGermanSpellings.end(),
                                   [&](const GermanSpelling& row) { return row.code == code; });
  return found == kGermanSpellings.end() ? std::string_view() : found->letters;
}

int GermanSpelledLength(std::string_view text) {
  int length = 0;
  for (char character : text) {
    const std::size_t spelled = GermanAsciiSpelling(static_cast<std::uint8_t>(character)).size();
    length += spelled == 0 ? 1 : static_cast<int>(spelled);
  }
  return length;
}

// In ASCII every code has a one-byte stand-in.
std::string_view Glyph(std::uint8_t code, Charset charset) {
  switch (charset) {
    case Charset::kUtf8:
      return Utf8Glyph(code);
    case Charset::kLatin1:
      return {&kLatin1Glyphs[code], 1};
    case Charset::kAscii:
      break;
  }
  return {&kGlyphs[code].ascii, 1};
}

std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint) {
  if (codePoint < 0x80) return std::nullopt;
  // Code 0 also shows a blank, but U+0020 is below 0x80 and never looked up.
  const auto found = std::find_if(kGlyphs.begin() + 1, kGlyphs.end(),
                                  [&](const GlyphRow& row) { return row.codePoint == codePoint; });
  if (found == kGlyphs.end()) return std::nullopt;
  return static_cast<std::uint8_t>(found - kGlyphs.begin());
}

std::optional<std::uint8_t> Cp437FromLatin1(std::uint8_t byte) {
  if (!IsSharedLatinByte(byte)) return std::nullopt;
  return Cp437FromCodePoint(byte);
}

}  // namespace console
