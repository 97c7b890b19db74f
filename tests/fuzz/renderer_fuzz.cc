// The renderer on any screen model, window size, charset and sequence of
// frames: its output is valid in the charset (UTF-8, Latin-1 or ASCII) and
// the renderer's own sequences only (cursor moves, SGR colours, clear, cursor
// shown or hidden), never another C0 or C1 control. A small terminal applies
// every frame and must then show what the model holds, with the cursor where
// the model has it, shown or hidden as the model says; in ASCII, where a
// German letter may take two cells, every text still starts in its own
// column and never runs into the next.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/glyphs.h"
#include "console/renderer.h"
#include "console/screen_model.h"

namespace {

using console::kColumns;
using console::kRows;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Length of the UTF-8 character at text[i] that is no control (C0, DEL, C1),
// or 0 when there is none.
std::size_t PrintableCharacterAt(std::string_view text, std::size_t i, console::Charset charset) {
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

// What a terminal of 80 columns shows after the renderer's bytes. Writing
// past column 80 without an explicit move would depend on the terminal's
// wrap, so it counts as a fault.
struct Terminal {
  struct Shown {
    std::string glyph = " ";
    int text = 7, background = 0;
  };
  console::Charset charset = console::Charset::kUtf8;
  std::array<Shown, kColumns * kRows> cells;
  int column = 1, row = 1;  // column 81: the pending wrap after column 80
  int text = 7, background = 0;
  bool cursorVisible = true;

  static int Number(std::string_view digits) {
    Check(!digits.empty() && digits.size() <= 3);
    int value = 0;
    for (char digit : digits) {
      Check(digit >= '0' && digit <= '9');
      value = value * 10 + (digit - '0');
    }
    return value;
  }

  static int VgaColour(int ecma) {
    constexpr int kVga[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kVga[ecma];
  }

  // The SGR parameters the renderer sends: 0 (all off), 22 (normal
  // intensity), text colours 30-37 and 90-97, backgrounds 40-47.
  void Colours(std::string_view parameters) {
    for (;;) {
      const std::size_t semicolon = parameters.find(';');
      const int value = Number(parameters.substr(0, semicolon));
      if (value == 0) {
        text = 7, background = 0;
      } else if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) {
        text = VgaColour(value % 10) + (value >= 90 ? 8 : 0);
      } else if (value >= 40 && value <= 47) {
        background = VgaColour(value - 40);
      } else {
        Check(value == 22);
      }
      if (semicolon == std::string_view::npos) return;
      parameters.remove_prefix(semicolon + 1);
    }
  }

  void Sequence(std::string_view body) {
    if (body == "?25l") {
      cursorVisible = false;
    } else if (body == "?25h") {
      cursorVisible = true;
    } else if (body == "2J") {
      for (Shown& cell : cells) cell = Shown{" ", text, background};
    } else if (body.back() == 'm') {
      Colours(body.substr(0, body.size() - 1));
    } else if (body.back() == 'H') {
      const std::size_t semicolon = body.find(';');
      Check(semicolon != std::string_view::npos);
      const int first = Number(body.substr(0, semicolon));
      const int second = Number(body.substr(semicolon + 1, body.size() - semicolon - 2));
      Check(first >= 1 && first <= kRows && second >= 1 && second <= kColumns);
      row = first, column = second;
    } else {
      Check(false);
    }
  }

  void Apply(std::string_view out) {
    std::size_t i = 0;
    while (i < out.size()) {
      if (out[i] == '\x1b') {
        Check(i + 1 < out.size() && out[i + 1] == '[');
        std::size_t end = i + 2;
        while (end < out.size() && !(out[end] >= 0x40 && out[end] <= 0x7E)) ++end;
        Check(end < out.size());
        Sequence(out.substr(i + 2, end - i - 1));
        i = end + 1;
        continue;
      }
      const std::size_t length = PrintableCharacterAt(out, i, charset);
      Check(length > 0);
      Check(column <= kColumns);
      cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)] =
          Shown{std::string(out.substr(i, length)), text, background};
      ++column;
      i += length;
    }
  }
};

bool IsBlank(const console::Cell& cell) {
  return cell.character == ' ' || cell.character == 0;
}

const Terminal::Shown& ShownAt(const Terminal& terminal, int column, int row) {
  return terminal.cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
}

// One cell per column, each its glyph.
void CompareRowCellByCell(const Terminal& terminal, const console::ScreenModel& model,
                          console::Charset charset, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    const console::Cell& cell = model.At(column, row);
    const Terminal::Shown& shown = ShownAt(terminal, column, row);
    const std::string_view glyph = console::Glyph(cell.character, charset);
    Check(shown.glyph == glyph);
    Check(shown.background == cell.background);
    if (glyph != " ") Check(shown.text == cell.text);
  }
}

// In ASCII a German letter may take two cells out of the blanks after its
// text. Checked against the row's layout: the cells keep their order and
// letters (stand-in or two-letter spelling) without overlap, a text after
// two blanks or at column 1 starts in its own column, a blank in the model
// after a cell is still a blank after its letters, and every column not
// taken by letters shows a blank: the model's blank that moved there with
// its text, or its own.
void CompareAsciiRow(const Terminal& terminal, const console::ScreenModel& model, int row,
                     const console::ShownRow& layout) {
  const auto at = [&](int column) { return model.At(column, row); };
  std::array<bool, kColumns> taken{};
  int lastTaken = 0;
  for (int column = 1; column <= kColumns; ++column) {
    const console::Cell& cell = at(column);
    const int shownAt = layout.columnOf[static_cast<std::size_t>(column - 1)];
    Check(shownAt >= column && shownAt <= kColumns);
    if (IsBlank(cell)) continue;
    Check(shownAt > lastTaken);
    const bool startsText =
        column == 1 || (IsBlank(at(column - 1)) && (column == 2 || IsBlank(at(column - 2))));
    if (startsText) Check(shownAt == column);
    std::string_view letters = console::Glyph(cell.character, console::Charset::kAscii);
    const std::string_view spelled = console::GermanAsciiSpelling(cell.character);
    const bool nextTakesNextColumn =
        column < kColumns && !IsBlank(at(column + 1)) &&
        layout.columnOf[static_cast<std::size_t>(column)] == shownAt + 1;
    if (!spelled.empty() && !nextTakesNextColumn && shownAt < kColumns &&
        ShownAt(terminal, shownAt, row).glyph == spelled.substr(0, 1) &&
        ShownAt(terminal, shownAt + 1, row).glyph == spelled.substr(1, 1)) {
      letters = spelled;
    }
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const int shownColumn = shownAt + static_cast<int>(k);
      Check(shownColumn <= kColumns);
      const Terminal::Shown& shown = ShownAt(terminal, shownColumn, row);
      Check(shown.glyph == letters.substr(k, 1));
      Check(shown.background == cell.background);
      if (letters[k] != ' ') Check(shown.text == cell.text);
      taken[static_cast<std::size_t>(shownColumn - 1)] = true;
      lastTaken = shownColumn;
    }
    if (column < kColumns && IsBlank(at(column + 1))) {
      Check(lastTaken < kColumns && ShownAt(terminal, lastTaken + 1, row).glyph == " ");
    }
  }
  // Blanks move on with the text before them; where several land on one
  // column (at the end of a gap) the last of them shows.
  std::array<int, kColumns> blankBackground{};
  blankBackground.fill(-1);
  for (int column = 1; column <= kColumns; ++column) {
    const int shownAt = layout.columnOf[static_cast<std::size_t>(column - 1)];
    if (IsBlank(at(column))) {
      blankBackground[static_cast<std::size_t>(shownAt - 1)] = at(column).background;
    }
  }
  for (int column = 1; column <= kColumns; ++column) {
    if (taken[static_cast<std::size_t>(column - 1)]) continue;
    const Terminal::Shown& shown = ShownAt(terminal, column, row);
    Check(shown.glyph == " ");
    const int background = blankBackground[static_cast<std::size_t>(column - 1)];
    if (background >= 0) Check(shown.background == background);
  }
}

void CompareWithModel(const Terminal& terminal, const console::ScreenModel& model,
                      console::Charset charset, int shownRows) {
  console::ShownRow layout{};
  for (int row = 1; row <= shownRows; ++row) {
    if (charset == console::Charset::kAscii) {
      console::LayOutRow(model, row, charset, layout);
      CompareAsciiRow(terminal, model, row, layout);
    } else {
      CompareRowCellByCell(terminal, model, charset, row);
    }
  }
  if (model.CursorRow() <= shownRows) {
    console::LayOutRow(model, model.CursorRow(), charset, layout);
    Check(terminal.cursorVisible == model.CursorVisible());
    Check(terminal.row == model.CursorRow() &&
          terminal.column == layout.columnOf[static_cast<std::size_t>(model.CursorColumn() - 1)]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto charset = provider.PickValueInArray(
      {console::Charset::kUtf8, console::Charset::kLatin1, console::Charset::kAscii});
  console::Renderer renderer(charset);
  console::ScreenModel model;
  Terminal terminal;
  terminal.charset = charset;
  int columns = kColumns, rows = kRows;
  std::string out;
  while (provider.remaining_bytes() > 0) {
    switch (provider.ConsumeIntegralInRange(0, 10)) {
      case 0:
        model.ClearScreen();
        break;
      case 1:
        model.ClearToLineEnd();
        break;
      case 2:
        model.MoveCursor(provider.ConsumeIntegralInRange(-2, 83),
                         provider.ConsumeIntegralInRange(-2, 28));
        break;
      case 3:
        model.SetTextColour(provider.ConsumeIntegralInRange(0, 15));
        break;
      case 4:
        model.SetBackgroundColour(provider.ConsumeIntegralInRange(0, 7));
        break;
      case 5:
        model.WriteText(provider.ConsumeRandomLengthString(200));
        break;
      case 6:
        model.NewLine();
        break;
      case 7:
        columns = provider.ConsumeIntegralInRange(1, 200);
        rows = provider.ConsumeIntegralInRange(1, 60);
        renderer.Resize(columns, rows);
        terminal = Terminal{};  // a resized window may show anything
        terminal.charset = charset;
        break;
      case 8:
        renderer.Invalidate();
        break;
      case 9:
        break;
      case 10:
        model.SetCursorVisible(provider.ConsumeBool());
        break;
    }
    out.clear();
    renderer.Render(model, out);
    terminal.Apply(out);
    if (columns >= console::kMinimumWindowColumns && rows >= console::kMinimumWindowRows) {
      CompareWithModel(terminal, model, charset, renderer.ShownRows());
    }
  }
  return 0;
}
