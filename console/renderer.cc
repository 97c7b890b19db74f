// Frame building: when the terminal's content is unknown, a clear and then
// the cells that differ from a blank screen; else only the cells that
// changed. A gap between changed cells of a row is crossed by a cursor move
// or by sending its cells again, whichever is shorter.

#include "console/renderer.h"

#include <algorithm>
#include <charconv>

namespace console {
namespace {

// The colour numbers are in text-mode (VGA) order; ECMA-48 numbers red 1
// and blue 4, so the two orders differ.
constexpr std::array<int, 8> kEcmaColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::array<std::string_view, 3> kNoticeLines = {
    "Wortfink needs a window",
    "of at least 80 x 24.",
    "Please enlarge it.",
};

constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kResetAndClear = "\x1b[0m\x1b[2J";
constexpr std::string_view kClear = "\x1b[2J";

void AppendNumber(int value, std::string& out) {
  char digits[12];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  out.append(digits, end);
}

int DigitCount(int value) {
  return value >= 100 ? 3 : value >= 10 ? 2 : 1;
}

// The bytes a cursor move to column, row takes, to weigh it against resending
// cells.
std::size_t CursorPositionLength(int column, int row) {
  return static_cast<std::size_t>(4 + DigitCount(row) + DigitCount(column));
}

void AppendCursorPosition(int column, int row, std::string& out) {
  out += "\x1b[";
  AppendNumber(row, out);
  out += ';';
  AppendNumber(column, out);
  out += 'H';
}

// A background no cell of the model has: the terminal's own, after an erase.
constexpr std::uint8_t kTerminalBackground = 8;

int CellIndex(int column, int row) {
  return (row - 1) * kColumns + (column - 1);
}

// A column's place in a row's arrays.
std::size_t Index(int column) {
  return static_cast<std::size_t>(column - 1);
}

// Blanks differ only in their text colour, which does not show.
bool IsBlank(const Cell& cell) {
  return cell.character == ' ' || cell.character == 0;
}

// Whether the terminal shows the two cells the same.
bool LooksAlike(const Cell& a, const Cell& b) {
  if (IsBlank(a) && IsBlank(b)) return a.background == b.background;
  return a == b;
}

bool IsBlankAt(const ScreenModel& model, int column, int row) {
  return IsBlank(model.At(column, row));
}

// The last column of the text that starts at column: a text runs on over
// single blanks and ends before two blanks in a row or at the row's end.
int TextEnd(const ScreenModel& model, int column, int row) {
  int end = column;
  for (int next = column + 1; next <= kColumns; ++next) {
    if (!IsBlankAt(model, next, row)) {
      end = next;
    } else if (next == kColumns || IsBlankAt(model, next + 1, row)) {
      break;
    }
  }
  return end;
}

Cell WithCharacter(const Cell& cell, char character) {
  return {static_cast<std::uint8_t>(character), cell.text, cell.background};
}

// In ASCII a German letter is spelled with two letters ("ae"). The second
// cell comes out of the blanks after the letter's text, so nothing else on
// the row moves; one of those blanks always stays, so two texts never touch
// and the cursor after a text keeps a cell of its own. A letter that finds
// no room left keeps its one-letter stand-in. Returns the column after the
// text's blanks.
int SpellTextInAscii(const ScreenModel& model, int column, int row, ShownRow& shown) {
  const int textEnd = TextEnd(model, column, row);
  int gapEnd = textEnd;
  while (gapEnd < kColumns && IsBlankAt(model, gapEnd + 1, row)) ++gapEnd;
  int room = std::max(gapEnd - textEnd - 1, 0);
  int to = column;
  for (int from = column; from <= textEnd; ++from) {
    const Cell& cell = model.At(from, row);
    shown.columnOf[Index(from)] = to;
    std::string_view letters = GermanAsciiSpelling(cell.character);
    if (letters.size() == 2 && room > 0) {
      --room;
    } else {
      letters = Glyph(cell.character, Charset::kAscii);
    }
    for (char letter : letters) shown.cells[Index(to++)] = WithCharacter(cell, letter);
  }
  // The blanks move on with the text, so a cursor after it keeps its
  // distance; the ones the text took are gone from the row's end of the gap.
  const int moved = to - (textEnd + 1);
  for (int from = textEnd + 1; from <= gapEnd; ++from) {
    const int at = std::min(from + moved, gapEnd);
    shown.columnOf[Index(from)] = at;
    shown.cells[Index(at)] = WithCharacter(model.At(from, row), ' ');
  }
  return gapEnd + 1;
}

}  // namespace

// In ASCII a text is laid out as it is spelled; in the other charsets each cell
// stays in its column.
void LayOutRow(const ScreenModel& model, int row, Charset charset, ShownRow& shown) {
  int column = 1;
  while (column <= kColumns) {
    const Cell& cell = model.At(column, row);
    if (charset == Charset::kAscii && !IsBlank(cell)) {
      column = SpellTextInAscii(model, column, row, shown);
      continue;
    }
    shown.cells[Index(column)] = charset == Charset::kAscii ? WithCharacter(cell, ' ') : cell;
    shown.columnOf[Index(column)] = column;
    ++column;
  }
}

// A new window size; the next frame draws everything again.
void Renderer::Resize(int columns, int rows) {
  windowColumns_ = columns;
  windowRows_ = rows;
  shownRows_ = std::clamp(rows, 1, kRows);
  Invalidate();
}

// Forgets what the terminal shows, so the next frame clears and redraws.
void Renderer::Invalidate() {
  valid_ = false;
  noticeShown_ = false;
  coloursKnown_ = false;
  terminalCursor_ = {};
  cursorShown_ = true;  // not known: the next frame hides it first
}

// The bytes that bring the terminal from what it shows to the model, or the
// small-window notice once.
void Renderer::Render(const ScreenModel& model, std::string& out) {
  if (WindowTooSmall()) {
    if (!noticeShown_) RenderNotice(out);
    return;
  }
  bool drawing = false;
  if (!valid_) {
    out += kHideCursor;
    Clear(out);
    drawing = true;
  }
  int cursorColumn = model.CursorColumn();
  for (int row = 1; row <= shownRows_; ++row) {
    LayOutRow(model, row, charset_, row_);
    if (row == model.CursorRow()) cursorColumn = row_.columnOf[Index(model.CursorColumn())];
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = row_.cells[Index(column)];
      Cell& shown = shown_[static_cast<std::size_t>(CellIndex(column, row))];
      if (LooksAlike(shown, cell)) continue;
      if (!drawing && cursorShown_) out += kHideCursor;
      drawing = true;
      CrossGap(column, row, out);
      RenderCell(column, row, cell, out);
      shown = cell;
    }
  }

  FinishWithCursor(model, cursorColumn, drawing, out);
}

// A frame that draws hides the cursor first. The terminal's cursor goes to
// the model's even while hidden (in the column where the row's layout shows
// the model's cursor cell), so that whatever the terminal shows after the
// game (the shell's prompt) starts where the game left off.
void Renderer::FinishWithCursor(const ScreenModel& model, int cursorColumn, bool drawing,
                                std::string& out) {
  if (drawing) cursorShown_ = false;
  const bool onScreen = model.CursorRow() <= shownRows_;
  if (onScreen) PlaceCursor(cursorColumn, model.CursorRow(), out);
  const bool shown = onScreen && model.CursorVisible();
  if (shown == cursorShown_) return;
  out += shown ? kShowCursor : kHideCursor;
  cursorShown_ = shown;
}

// Erased cells take the current background on terminals with background
// colour erase, so black is set first: the blank cells of the game's black
// screen then need not be sent at all. Elsewhere the erase leaves the
// terminal's own background, so every cell is sent.
void Renderer::Clear(std::string& out) {
  const Cell blank;
  coloursKnown_ = false;
  SetColours(blank, out);
  out += kClear;
  Cell erased = blank;
  if (erase_ == EraseColour::kTerminalDefault) erased.background = kTerminalBackground;
  shown_.fill(erased);
  terminalCursor_ = {};
  valid_ = true;
}

// Sends the unchanged cells from the terminal's cursor up to column on the
// same row when they are fewer bytes than a cursor move and need no SGR.
void Renderer::CrossGap(int column, int row, std::string& out) {
  const int from = terminalCursor_.column;
  if (terminalCursor_.row != row || from == 0 || from >= column || !coloursKnown_) return;
  const std::size_t limit = CursorPositionLength(column, row);
  std::size_t length = 0;
  for (int between = from; between < column; ++between) {
    const Cell& cell = row_.cells[Index(between)];
    const bool sameLook =
        cell.background == colours_.background && (IsBlank(cell) || cell.text == colours_.text);
    if (!sameLook) return;
    length += Glyph(cell.character, charset_).size();
    if (length >= limit) return;
  }
  for (int between = from; between < column; ++between) {
    out += Glyph(row_.cells[Index(between)].character, charset_);
  }
  terminalCursor_ = {column, row};
}

// Each line is cut to the window's width, so the notice itself never wraps.
// No key is taken while it shows, so neither is the cursor. It waits at the
// start of the row below, so that what follows a game ended behind the
// notice (the shell's prompt, a message) starts on a row of its own.
void Renderer::RenderNotice(std::string& out) {
  Invalidate();
  out += kHideCursor;
  out += kResetAndClear;
  const int lines = std::min(windowRows_, static_cast<int>(kNoticeLines.size()));
  for (int line = 0; line < lines; ++line) {
    const std::string_view text = kNoticeLines[static_cast<std::size_t>(line)];
    AppendCursorPosition(1, line + 1, out);
    out += text.substr(0, static_cast<std::size_t>(std::max(windowColumns_, 0)));
  }
  if (lines < windowRows_) AppendCursorPosition(1, lines + 1, out);
  noticeShown_ = true;
}

void Renderer::RenderCell(int column, int row, const Cell& cell, std::string& out) {
  PlaceCursor(column, row, out);
  SetColours(cell, out);
  out += Glyph(cell.character, charset_);
  // After column 80 the terminal may hold a pending wrap: only an explicit
  // position is safe then.
  terminalCursor_ = column < kColumns ? Position{column + 1, row} : Position{};
}

// A cursor move, unless the cursor already stands there.
void Renderer::PlaceCursor(int column, int row, std::string& out) {
  if (terminalCursor_.column == column && terminalCursor_.row == row) return;
  AppendCursorPosition(column, row, out);
  terminalCursor_ = {column, row};
}

// Each SGR says in full what it sets, whatever attributes the terminal holds
// from before: the Linux console turns bold on with 90-97 and 30-37 leave it
// on, so a dark text colour comes with 22 (normal intensity), or with 0 when
// the background is sent anyway. Light colours are 90-97 rather than bold
// (1;3x), which many emulators draw as a bold font in the dark colour. The
// text colour of a blank does not show and is not sent.
void Renderer::SetColours(const Cell& cell, std::string& out) {
  const bool text = !coloursKnown_ || (!IsBlank(cell) && cell.text != colours_.text);
  const bool background = !coloursKnown_ || cell.background != colours_.background;
  if (!text && !background) return;
  out += "\x1b[";
  if (!coloursKnown_) out += "0;";
  if (text) {
    const int colour = cell.text & 15;
    const bool light = colour >= 8;
    if (!light && coloursKnown_) out += background ? "0;" : "22;";
    AppendNumber((light ? 90 : 30) + kEcmaColour[static_cast<std::size_t>(colour & 7)], out);
    colours_.text = cell.text;
  }
  if (background) {
    if (text) out += ';';
    AppendNumber(40 + kEcmaColour[static_cast<std::size_t>(cell.background & 7)], out);
    colours_.background = cell.background;
  }
  out += 'm';
  coloursKnown_ = true;
}

}  // namespace console
