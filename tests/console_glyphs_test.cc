// The CP437 glyph table: every glyph valid UTF-8 and no control, the way
// back for typed letters, and the ASCII stand-ins.

#include <gtest/gtest.h>

#include <string>

#include "console/glyphs.h"

namespace {

using console::AsciiGlyph;
using console::Cp437FromCodePoint;
using console::Utf8Glyph;

// The code point of one complete, shortest-form UTF-8 character, or -1.
long DecodeOne(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.empty()) return -1;
  std::size_t length = byte(0) < 0x80 ? 1 : byte(0) >= 0xF0 ? 4 : byte(0) >= 0xE0 ? 3 : 2;
  if (byte(0) >= 0x80 && byte(0) < 0xC2) return -1;
  if (bytes.size() != length) return -1;
  long codePoint = length == 1 ? byte(0) : byte(0) & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return -1;
    codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  }
  constexpr long kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length]) return -1;
  return codePoint;
}

TEST(GlyphsTest, EveryCodeIsOnePrintableUtf8Character) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const long codePoint = DecodeOne(Utf8Glyph(static_cast<std::uint8_t>(code)));
    ASSERT_GE(codePoint, 0x20);
    EXPECT_NE(codePoint, 0x7F);
    EXPECT_FALSE(codePoint >= 0x80 && codePoint <= 0x9F);
    EXPECT_FALSE(codePoint >= 0xD800 && codePoint <= 0xDFFF);
  }
}

TEST(GlyphsTest, KnownGlyphs) {
  const struct {
    std::uint8_t code;
    const char* utf8;
  } cases[] = {
      {0x00, " "}, {0x01, "☺"}, {0x1B, "←"}, {0x41, "A"}, {0x7F, "⌂"},
      {0x81, "ü"}, {0x84, "ä"}, {0x8E, "Ä"}, {0x94, "ö"}, {0x99, "Ö"},
      {0x9A, "Ü"}, {0x9B, "¢"}, {0xC9, "╔"}, {0xE1, "ß"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8Glyph(c.code), c.utf8);
  }
}

// Every glyph outside ASCII leads back to its own code, so a typed letter
// arrives as the byte the screen shows as that letter.
TEST(GlyphsTest, NonAsciiGlyphsRoundTrip) {
  for (int code = 1; code < 256; ++code) {
    const long codePoint = DecodeOne(Utf8Glyph(static_cast<std::uint8_t>(code)));
    if (codePoint < 0x80) continue;
    SCOPED_TRACE("code " + std::to_string(code));
    EXPECT_EQ(Cp437FromCodePoint(static_cast<char32_t>(codePoint)), code);
  }
  EXPECT_EQ(Cp437FromCodePoint(U'\u20AC'), std::nullopt);  // the euro sign
  EXPECT_EQ(Cp437FromCodePoint(U'a'), std::nullopt);
}

TEST(GlyphsTest, AsciiStandInsArePrintableAndKeepAscii) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const char ascii = AsciiGlyph(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(ascii >= 0x20 && ascii <= 0x7E);
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(ascii, code);
    }
  }
  EXPECT_EQ(AsciiGlyph(0x81), 'u');
  EXPECT_EQ(AsciiGlyph(0xE1), 's');
  EXPECT_EQ(AsciiGlyph(0x99), 'O');
  EXPECT_EQ(AsciiGlyph(0xC4), '-');
  EXPECT_EQ(AsciiGlyph(0xB3), '|');
  EXPECT_EQ(AsciiGlyph(0xDA), '+');
}

TEST(GlyphsTest, GermanLettersHaveTheirTwoLetterSpelling) {
  const struct {
    std::uint8_t code;
    const char* spelled;
  } cases[] = {
      {0x84, "ae"}, {0x94, "oe"}, {0x81, "ue"}, {0xE1, "ss"}, {0x8E, "Ae"},
      {0x99, "Oe"}, {0x9A, "Ue"}, {0x82, ""},   {0x91, ""},   {'a', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    EXPECT_EQ(console::GermanAsciiSpelling(c.code), c.spelled);
  }
}

// Latin-1 shows a glyph as its own byte where ISO 8859-1 and -15 agree on
// it, and as the ASCII stand-in elsewhere; a typed byte leads back to the
// code whose glyph the terminal shows for it.
TEST(GlyphsTest, Latin1GlyphsAndTypedBytesAgree) {
  using console::Charset;
  using console::Glyph;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE("code " + std::to_string(code));
    const std::string_view glyph = Glyph(static_cast<std::uint8_t>(code), Charset::kLatin1);
    ASSERT_EQ(glyph.size(), 1u);
    const auto byte = static_cast<unsigned char>(glyph[0]);
    EXPECT_TRUE((byte >= 0x20 && byte <= 0x7E) || byte >= 0xA0);
    if (byte >= 0xA0) {
      EXPECT_EQ(console::Cp437FromLatin1(byte), code);
    }
  }
  const struct {
    std::uint8_t code;
    char latin1;
  } cases[] = {
      {0x81, '\xFC'}, {0x84, '\xE4'}, {0x8E, '\xC4'}, {0x94, '\xF6'}, {0x99, '\xD6'},
      {0x9A, '\xDC'}, {0xE1, '\xDF'}, {0x82, '\xE9'}, {0xC4, '-'},    {0xAB, '%'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Glyph(c.code, Charset::kLatin1), std::string(1, c.latin1)) << int{c.code};
  }
  EXPECT_EQ(console::Cp437FromLatin1(0x9B), std::nullopt) << "a C1 control";
  EXPECT_EQ(console::Cp437FromLatin1(0xBD), std::nullopt) << "one half or oe ligature";
  EXPECT_EQ(console::Cp437FromLatin1(0xC3), std::nullopt) << "not in CP437";
}

}  // namespace
