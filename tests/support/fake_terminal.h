// A small terminal for the renderer's tests and its fuzzer: it applies the
// renderer's bytes and shows what a player would see. It understands exactly
// the renderer's vocabulary: cursor moves (CUP), colours (SGR 0, 1, 22, 30-37,
// 90-97, 40-47), clear (ED 2), cursor shown or hidden, and characters valid
// in its charset that are no control. Anything else, and any write that would
// wrap or scroll, is a fault, handed to the hook it was made with: a test
// failure in a test, an abort in the fuzzer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/glyphs.h"
#include "console/renderer.h"

namespace testing_support {

// How a terminal takes the renderer's colours and clears. What the renderer
// sends must look the same on every kind.
struct TerminalKind {
  const char* name;
  bool brightSetsBold;         // SGR 90-97 also turn bold on, and 30-37 leave it on
  bool boldBrightens;          // bold shows the text colour in its light form
  console::EraseColour erase;  // what ED fills with, as the renderer is told
};
// An emulator that draws bold as a bold font in the same colour.
inline constexpr TerminalKind kEmulator{"emulator", false, false,
                                        console::EraseColour::kCurrentBackground};
inline constexpr TerminalKind kLinuxConsole{"Linux console", true, true,
                                            console::EraseColour::kCurrentBackground};
inline constexpr TerminalKind kScreen{"GNU screen", false, false,
                                      console::EraseColour::kTerminalDefault};
inline constexpr TerminalKind kKinds[] = {kEmulator, kLinuxConsole, kScreen};

// Length of the character at text[i] that is valid in the charset and no
// control (C0, DEL, C1), or 0 when there is none.
inline std::size_t PrintableCharacterAt(std::string_view text, std::size_t i,
                                        console::Charset charset) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  if (charset == console::Charset::kAscii) return 0;
  if (charset == console::Charset::kLatin1) return lead >= 0xA0 ? 1 : 0;
  std::size_t length = 0;
  char32_t codePoint = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, codePoint = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, codePoint = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, codePoint = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(i + k) & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < smallest[length] || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  if (codePoint >= 0x80 && codePoint <= 0x9F) return 0;
  return length;
}

// Colours are kept in text-mode numbers as they would show; kDefault is
// whatever the terminal's own colour is, which the game must never rely on.
class FakeTerminal {
 public:
  static constexpr int kDefault = -1;
  using Fault = void (*)(const std::string& what);
  struct Shown {
    std::string glyph = " ";
    int text = kDefault;
    int background = kDefault;
  };

  FakeTerminal(int columns, int rows, Fault fault, TerminalKind kind = kEmulator,
               console::Charset charset = console::Charset::kUtf8)
      : fault_(fault),
        kind_(kind),
        charset_(charset),
        columns_(columns),
        rows_(rows),
        cells_(static_cast<std::size_t>(columns * rows)) {}

  void Apply(std::string_view out) {
    std::size_t i = 0;
    while (i < out.size()) {
      if (out[i] == '\x1b') {
        i = Sequence(out, i);
      } else {
        i = Character(out, i);
      }
    }
  }

  const Shown& At(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  // The glyphs of count columns of a row (to its end by default), trailing
  // blanks removed.
  std::string TextAt(int column, int row, int count = 0) const {
    std::string text;
    const int last = count > 0 ? column + count - 1 : columns_;
    for (int c = column; c <= last; ++c) text += At(c, row).glyph;
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  // Set after a write to the last column: the next write would wrap.
  bool PendingWrap() const { return pendingWrap_; }
  bool CursorVisible() const { return cursorVisible_; }
  int LowestRowWritten() const { return lowestRowWritten_; }

 private:
  void Fail(const std::string& what) const { fault_(what); }

  std::size_t Sequence(std::string_view out, std::size_t i) {
    if (i + 1 >= out.size() || out[i + 1] != '[') {
      Fail("ESC not followed by [ at " + std::to_string(i));
      return i + 1;
    }
    std::size_t end = i + 2;
    while (end < out.size() && out[end] >= 0x30 && out[end] <= 0x3F) ++end;
    if (end >= out.size()) {
      Fail("unfinished sequence at " + std::to_string(i));
      return end;
    }
    Perform(out.substr(i + 2, end - i - 2), out[end]);
    return end + 1;
  }

  // A parameter of at most three digits; empty reads as 0.
  int Number(std::string_view digits) const {
    if (digits.size() > 3 || !std::all_of(digits.begin(), digits.end(), [](char digit) {
          return digit >= '0' && digit <= '9';
        })) {
      Fail("bad parameter " + std::string(digits));
      return 0;
    }
    int value = 0;
    for (char digit : digits) value = value * 10 + (digit - '0');
    return value;
  }

  void Perform(std::string_view parameters, char final) {
    if (parameters == "?25" && (final == 'h' || final == 'l')) {
      cursorVisible_ = final == 'h';
    } else if (final == 'H') {
      const std::size_t semicolon = parameters.find(';');
      if (semicolon == std::string_view::npos) return Fail("CUP without a column");
      row_ = Number(parameters.substr(0, semicolon));
      column_ = Number(parameters.substr(semicolon + 1));
      pendingWrap_ = false;
    } else if (final == 'J' && parameters == "2") {
      const bool inBackground = kind_.erase == console::EraseColour::kCurrentBackground;
      for (Shown& cell : cells_) cell = Shown{" ", kDefault, inBackground ? background_ : kDefault};
    } else if (final == 'm') {
      Colours(parameters);
    } else {
      Fail("unexpected sequence [" + std::string(parameters) + final);
    }
  }

  // ECMA-48 numbers the colours red 1, blue 4; text mode the other way round.
  static int TextMode(int ecma) {
    constexpr int kTextMode[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kTextMode[ecma];
  }

  void Colours(std::string_view parameters) {
    for (;;) {
      const std::size_t semicolon = parameters.find(';');
      const int value = Number(parameters.substr(0, semicolon));
      if (value == 0) {
        foreground_ = background_ = kDefault;
        bold_ = bright_ = false;
      } else if (value == 1 || value == 22) {
        bold_ = value == 1;
      } else if (value >= 30 && value <= 37) {
        foreground_ = TextMode(value - 30);
        bright_ = false;
      } else if (value >= 90 && value <= 97) {
        foreground_ = TextMode(value - 90);
        if (kind_.brightSetsBold) {
          bold_ = true;
        } else {
          bright_ = true;
        }
      } else if (value >= 40 && value <= 47) {
        background_ = TextMode(value - 40);
      } else {
        Fail("unexpected SGR " + std::to_string(value));
      }
      if (semicolon == std::string_view::npos) return;
      parameters.remove_prefix(semicolon + 1);
    }
  }

  int ShownText() const {
    if (foreground_ == kDefault) return kDefault;
    return foreground_ + (bright_ || (bold_ && kind_.boldBrightens) ? 8 : 0);
  }

  std::size_t Character(std::string_view out, std::size_t i) {
    const std::size_t length = PrintableCharacterAt(out, i, charset_);
    if (length == 0) {
      Fail("byte " + std::to_string(static_cast<std::uint8_t>(out[i])) + " at " +
           std::to_string(i) + " is no printable character");
      return i + 1;
    }
    if (pendingWrap_ || column_ > columns_ || row_ > rows_ || row_ < 1 || column_ < 1) {
      Fail("write at column " + std::to_string(column_) + " row " + std::to_string(row_) +
           (pendingWrap_ ? " after the last column" : ""));
    } else {
      cells_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] = {
          std::string(out.substr(i, length)), ShownText(), background_};
      lowestRowWritten_ = std::max(lowestRowWritten_, row_);
      if (column_ == columns_) {
        pendingWrap_ = true;
      } else {
        ++column_;
      }
    }
    return i + length;
  }

  Fault fault_;
  TerminalKind kind_;
  console::Charset charset_;
  int columns_;
  int rows_;
  std::vector<Shown> cells_;
  int column_ = 1;
  int row_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  int foreground_ = kDefault;  // in text-mode order, 0..7
  bool bold_ = false;
  bool bright_ = false;  // set by 90-97 where they do not mean bold
  int background_ = kDefault;
  int lowestRowWritten_ = 0;
};

}  // namespace testing_support
