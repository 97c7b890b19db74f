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
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/glyphs.h"
#include "console/renderer.h"
#include "console/screen_model.h"
#include "tests/support/fake_terminal.h"

namespace {

using console::kColumns;
using console::kRows;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Says what the terminal saw, for whoever reads the crash.
void Abort(const std::string& what) {
  std::fprintf(stderr, "fake terminal: %s\n", what.c_str());
  std::abort();
}

using testing_support::FakeTerminal;

// The terminal shows all 80 x 25 cells whatever window the renderer is told
// of; the emulator takes the colours as they are meant.
FakeTerminal NewTerminal(console::Charset charset) {
  return FakeTerminal(kColumns, kRows, Abort, testing_support::kEmulator, charset);
}

bool IsBlank(const console::Cell& cell) {
  return cell.character == ' ' || cell.character == 0;
}

const FakeTerminal::Shown& ShownAt(const FakeTerminal& terminal, int column, int row) {
  return terminal.At(column, row);
}

// One cell per column, each its glyph.
void CompareRowCellByCell(const FakeTerminal& terminal, const console::ScreenModel& model,
                          console::Charset charset, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    const console::Cell& cell = model.At(column, row);
    const FakeTerminal::Shown& shown = ShownAt(terminal, column, row);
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
void CompareAsciiRow(const FakeTerminal& terminal, const console::ScreenModel& model, int row,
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
      const FakeTerminal::Shown& shown = ShownAt(terminal, shownColumn, row);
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
    const FakeTerminal::Shown& shown = ShownAt(terminal, column, row);
    Check(shown.glyph == " ");
    const int background = blankBackground[static_cast<std::size_t>(column - 1)];
    if (background >= 0) Check(shown.background == background);
  }
}

void CompareWithModel(const FakeTerminal& terminal, const console::ScreenModel& model,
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
    Check(terminal.CursorVisible() == model.CursorVisible());
    Check(!terminal.PendingWrap() && terminal.CursorRow() == model.CursorRow() &&
          terminal.CursorColumn() ==
              layout.columnOf[static_cast<std::size_t>(model.CursorColumn() - 1)]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto charset = provider.PickValueInArray(
      {console::Charset::kUtf8, console::Charset::kLatin1, console::Charset::kAscii});
  console::Renderer renderer(charset);
  console::ScreenModel model;
  FakeTerminal terminal = NewTerminal(charset);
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
        terminal = NewTerminal(charset);  // a resized window may show anything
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
