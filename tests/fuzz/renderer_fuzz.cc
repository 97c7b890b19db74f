// The renderer on any screen model, window size, charset and sequence of
// frames: its output is valid in the charset (UTF-8, Latin-1 or ASCII) and
// the renderer's own sequences only (cursor moves, SGR colours, clear, cursor
// shown or hidden), never another C0 or C1 control. A small terminal applies
// every frame and must then show what the model holds, with the cursor where
// the model has it, shown or hidden as the model says; in ASCII, where a
// German letter may take two cells, every text still starts in its own
// column, never runs into the next and is spelled all one way.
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

// One cell per column, each its glyph.
void CompareRowCellByCell(const FakeTerminal& terminal, const console::ScreenModel& model,
                          console::Charset charset, int row) {
  for (int column = 1; column <= kColumns; ++column) {
    const console::Cell& cell = model.At(column, row);
    const FakeTerminal::Shown& shown = terminal.At(column, row);
    const std::string_view glyph = console::Glyph(cell.character, charset);
    Check(shown.glyph == glyph);
    Check(shown.background == cell.background);
    if (glyph != " ") Check(shown.text == cell.text);
  }
}

// Cell index of the model and of the terminal, row after row from 0.
const FakeTerminal::Shown& ShownAt(const FakeTerminal& terminal, int index) {
  return terminal.At(index % kColumns + 1, index / kColumns + 1);
}

const console::Cell& CellAt(const console::ScreenModel& model, int index) {
  return model.At(index % kColumns + 1, index / kColumns + 1);
}

// In ASCII a German letter may take two cells out of the blanks after its
// text, on its row or on the rows it runs on into (a line, cells begin..end
// - 1). Checked against the layout: the cells keep their order and letters
// (stand-in or two-letter spelling) without overlap, a text after two blanks
// or at the line's start starts in its own column, a blank in the model
// after a cell is still a blank after its letters, every column not taken by
// letters shows a blank (the model's blank that moved there with its text,
// or its own), a text is spelled all one way, and a cell written for one
// letter is never spelled with two.
void CompareAsciiLine(const FakeTerminal& terminal, const console::ScreenModel& model, int begin,
                      int end, const console::ShownScreen& layout) {
  const auto at = [&](int index) { return CellAt(model, index); };
  const auto placeOf = [&](int index) {
    return static_cast<int>(layout.placeOf[static_cast<std::size_t>(index)]);
  };
  std::array<bool, kColumns * kRows> taken{};
  int lastTaken = begin - 1;
  bool textSpelled = false;
  bool textStandIn = false;
  for (int index = begin; index < end; ++index) {
    const console::Cell& cell = at(index);
    const int shownAt = placeOf(index);
    Check(shownAt >= index && shownAt < end);
    if (IsBlank(cell)) continue;
    Check(shownAt > lastTaken);
    const bool startsText = index == begin || (IsBlank(at(index - 1)) &&
                                               (index == begin + 1 || IsBlank(at(index - 2))));
    if (startsText) {
      Check(shownAt == index);
      textSpelled = textStandIn = false;
    }
    std::string_view letters = console::Glyph(cell.character, console::Charset::kAscii);
    const std::string_view spelled = console::GermanAsciiSpelling(cell.character);
    const bool nextTakesNextColumn =
        index + 1 < end && !IsBlank(at(index + 1)) && placeOf(index + 1) == shownAt + 1;
    if (!spelled.empty() && !nextTakesNextColumn && shownAt + 1 < end &&
        ShownAt(terminal, shownAt).glyph == spelled.substr(0, 1) &&
        ShownAt(terminal, shownAt + 1).glyph == spelled.substr(1, 1)) {
      letters = spelled;
    }
    if (!spelled.empty()) {
      const bool twoLetters = letters == spelled;
      Check(!twoLetters || cell.spelling == console::Spelling::kGerman);
      if (cell.spelling == console::Spelling::kGerman)
        (twoLetters ? textSpelled : textStandIn) = true;
      Check(!(textSpelled && textStandIn));
    }
    for (std::size_t k = 0; k < letters.size(); ++k) {
      const int shownIndex = shownAt + static_cast<int>(k);
      Check(shownIndex < end);
      const FakeTerminal::Shown& shown = ShownAt(terminal, shownIndex);
      Check(shown.glyph == letters.substr(k, 1));
      Check(shown.background == cell.background);
      if (letters[k] != ' ') Check(shown.text == cell.text);
      taken[static_cast<std::size_t>(shownIndex)] = true;
      lastTaken = shownIndex;
    }
    if (index + 1 < end && IsBlank(at(index + 1))) {
      Check(lastTaken + 1 < end && ShownAt(terminal, lastTaken + 1).glyph == " ");
    }
  }
  // Blanks move on with the text before them; where several land on one
  // column (at the end of a gap) the last of them shows.
  std::array<int, kColumns * kRows> blankBackground{};
  blankBackground.fill(-1);
  for (int index = begin; index < end; ++index) {
    if (IsBlank(at(index))) {
      blankBackground[static_cast<std::size_t>(placeOf(index))] = at(index).background;
    }
  }
  for (int index = begin; index < end; ++index) {
    if (taken[static_cast<std::size_t>(index)]) continue;
    const FakeTerminal::Shown& shown = ShownAt(terminal, index);
    Check(shown.glyph == " ");
    const int background = blankBackground[static_cast<std::size_t>(index)];
    if (background >= 0) Check(shown.background == background);
  }
}

// Lines the window shows in full are compared; in ASCII a line is a row and
// the rows it runs on into.
void CompareWithModel(const FakeTerminal& terminal, const console::ScreenModel& model,
                      console::Charset charset, int shownRows) {
  console::ShownScreen layout{};
  console::LayOutScreen(model, charset, layout);
  for (int row = 1; row <= shownRows; ++row) {
    if (charset == console::Charset::kAscii) {
      int lastRow = row;
      while (lastRow < kRows && model.RunsOn(lastRow)) ++lastRow;
      if (lastRow <= shownRows) {
        CompareAsciiLine(terminal, model, (row - 1) * kColumns, lastRow * kColumns, layout);
      }
      row = lastRow;
    } else {
      CompareRowCellByCell(terminal, model, charset, row);
    }
  }
  const console::ShownScreen::Place cursor =
      layout.PlaceOf(model.CursorColumn(), model.CursorRow());
  if (cursor.row <= shownRows) {
    Check(terminal.CursorVisible() == model.CursorVisible());
    Check(!terminal.PendingWrap() && terminal.CursorRow() == cursor.row &&
          terminal.CursorColumn() == cursor.column);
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
    switch (provider.ConsumeIntegralInRange(0, 12)) {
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
      case 11:
        model.LetRowRunOn(provider.ConsumeIntegralInRange(-1, 26));
        break;
      case 12:
        model.WriteText(provider.ConsumeRandomLengthString(200), console::Spelling::kOneLetter);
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
