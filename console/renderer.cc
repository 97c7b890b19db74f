// Frame building: when the terminal's content is unknown, a clear and then
// the cells that differ from a blank screen; else only the cells that
// changed. A gap between changed cells of a row is crossed by a cursor move
// or by sending its cells again, whichever is shorter.

#include "console/renderer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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

// Blanks differ only in their text colour, which does not show.
bool IsBlank(const Cell& cell) {
  return cell.character == ' ' || cell.character == 0;
}

// A cell's four bytes as one number.
std::uint32_t BytesOf(const Cell& cell) {
  static_assert(sizeof(Cell) == sizeof(std::uint32_t));
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, &cell, sizeof bytes);
  return bytes;
}

// Whether the terminal shows the two cells the same. How a cell is spelled
// has shown in its layout already. Cells alike in every byte, most of a
// frame's, are compared at once.
bool LooksAlike(const Cell& a, const Cell& b) {
  if (BytesOf(a) == BytesOf(b)) return true;
  if (IsBlank(a) && IsBlank(b)) return a.background == b.background;
  return a.character == b.character && a.text == b.text && a.background == b.background;
}

// The model's cells counted row after row from 0, as ShownScreen::Index does.
const Cell& CellAt(const ScreenModel& model, int index) {
  return model.At(index % kColumns + 1, index / kColumns + 1);
}

bool IsBlankAt(const ScreenModel& model, int index) {
  return IsBlank(CellAt(model, index));
}

// The last cell of the text that starts at index: a text runs on over single
// blanks and ends before two blanks in a row or at the end of its line.
int TextEnd(const ScreenModel& model, int index, int lineEnd) {
  int end = index;
  for (int next = index + 1; next < lineEnd; ++next) {
    if (!IsBlankAt(model, next)) {
      end = next;
    } else if (next + 1 == lineEnd || IsBlankAt(model, next + 1)) {
      break;
    }
  }
  return end;
}

Cell WithCharacter(const Cell& cell, char character) {
  return {static_cast<std::uint8_t>(character), cell.text, cell.background};
}

// The letters of a cell spelled as it was written to be.
std::string_view AsciiLetters(const Cell& cell) {
  const std::string_view german = GermanAsciiSpelling(cell.character);
  if (cell.spelling == Spelling::kGerman && !german.empty()) return german;
  return Glyph(cell.character, Charset::kAscii);
}

// How many cells the German spelling adds to the text from..to.
int ExtraLetters(const ScreenModel& model, int from, int to) {
  int extra = 0;
  for (int at = from; at <= to; ++at) {
    extra += static_cast<int>(AsciiLetters(CellAt(model, at)).size()) - 1;
  }
  return extra;
}

// One text of a line and the blanks after it, by the rule in renderer.h.
// Returns the cell after those blanks.
int SpellTextInAscii(const ScreenModel& model, int from, int lineEnd, ShownScreen& shown) {
  const int textEnd = TextEnd(model, from, lineEnd);
  int gapEnd = textEnd;
  while (gapEnd + 1 < lineEnd && IsBlankAt(model, gapEnd + 1)) ++gapEnd;
  const bool spelledTheGermanWay = ExtraLetters(model, from, textEnd) <= gapEnd - textEnd - 1;
  int to = from;
  for (int at = from; at <= textEnd; ++at) {
    const Cell& cell = CellAt(model, at);
    shown.placeOf[static_cast<std::size_t>(at)] = static_cast<std::uint16_t>(to);
    const std::string_view letters =
        spelledTheGermanWay ? AsciiLetters(cell) : Glyph(cell.character, Charset::kAscii);
    for (char letter : letters) {
      shown.cells[static_cast<std::size_t>(to++)] = WithCharacter(cell, letter);
    }
  }
  // The blanks move on with the text, so a cursor after it keeps its
  // distance; the ones the text took are gone from the end of the gap.
  const int moved = to - (textEnd + 1);
  for (int at = textEnd + 1; at <= gapEnd; ++at) {
    const int place = std::min(at + moved, gapEnd);
    shown.placeOf[static_cast<std::size_t>(at)] = static_cast<std::uint16_t>(place);
    shown.cells[static_cast<std::size_t>(place)] = WithCharacter(CellAt(model, at), ' ');
  }
  return gapEnd + 1;
}

// The cells from..lineEnd - 1: one row, or rows the model lets run on.
void LayOutAsciiLine(const ScreenModel& model, int from, int lineEnd, ShownScreen& shown) {
  int at = from;
  while (at < lineEnd) {
    const Cell& cell = CellAt(model, at);
    if (!IsBlank(cell)) {
      at = SpellTextInAscii(model, at, lineEnd, shown);
      continue;
    }
    shown.cells[static_cast<std::size_t>(at)] = WithCharacter(cell, ' ');
    shown.placeOf[static_cast<std::size_t>(at)] = static_cast<std::uint16_t>(at);
    ++at;
  }
}

}  // namespace

// In ASCII the screen is laid out line by line, each a row and the rows it
// runs on into; in the other charsets each cell stays where it is.
void LayOutScreen(const ScreenModel& model, Charset charset, ShownScreen& shown) {
  if (charset != Charset::kAscii) {
    for (int index = 0; index < kColumns * kRows; ++index) {
      const Cell& cell = CellAt(model, index);
      shown.cells[static_cast<std::size_t>(index)] =
          WithCharacter(cell, static_cast<char>(cell.character));
      shown.placeOf[static_cast<std::size_t>(index)] = static_cast<std::uint16_t>(index);
    }
    return;
  }
  int row = 1;
  while (row <= kRows) {
    int lastRow = row;
    while (lastRow < kRows && model.RunsOn(lastRow)) ++lastRow;
    LayOutAsciiLine(model, (row - 1) * kColumns, lastRow * kColumns, shown);
    row = lastRow + 1;
  }
}

// Here rather than inline, so that its fill of the shown cells is compiled
// as this file is.
Renderer::Renderer(Charset charset, EraseColour erase) : charset_(charset), erase_(erase) {}

// The cells of the frame being drawn, and where the model's cells show in
// it: in ASCII the model laid out, in the other charsets the model itself,
// each cell in its place.
class Renderer::Frame {
 public:
  explicit Frame(const ScreenModel& model) : cells_(model.Cells()) {}
  explicit Frame(const ShownScreen& laidOut) : cells_(laidOut.cells), placeOf_(&laidOut) {}

  const Cell& At(int column, int row) const { return cells_[ShownScreen::Index(column, row)]; }
  ShownScreen::Place PlaceOf(int column, int row) const {
    if (placeOf_ != nullptr) return placeOf_->PlaceOf(column, row);
    return {column, row};
  }

 private:
  const std::array<Cell, kColumns * kRows>& cells_;
  const ShownScreen* placeOf_ = nullptr;
};

Renderer::Frame Renderer::LaidOut(const ScreenModel& model) {
  if (charset_ != Charset::kAscii) return Frame(model);
  if (!asciiFrame_) asciiFrame_ = std::make_unique<ShownScreen>();
  LayOutScreen(model, charset_, *asciiFrame_);
  return Frame(*asciiFrame_);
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
  const Frame frame = LaidOut(model);
  for (int row = 1; row <= shownRows_; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = frame.At(column, row);
      Cell& shown = shown_[ShownScreen::Index(column, row)];
      if (LooksAlike(shown, cell)) continue;
      if (!drawing && cursorShown_) out += kHideCursor;
      drawing = true;
      CrossGap(frame, column, row, out);
      RenderCell(column, row, cell, out);
      shown = cell;
    }
  }

  FinishWithCursor(model, frame.PlaceOf(model.CursorColumn(), model.CursorRow()), drawing, out);
}

// A frame that draws hides the cursor first. The terminal's cursor goes to
// the model's even while hidden (where the layout shows the model's cursor
// cell), so that whatever the terminal shows after the game (the shell's
// prompt) starts where the game left off.
void Renderer::FinishWithCursor(const ScreenModel& model, ShownScreen::Place cursor, bool drawing,
                                std::string& out) {
  if (drawing) cursorShown_ = false;
  const bool onScreen = cursor.row <= shownRows_;
  if (onScreen) PlaceCursor(cursor.column, cursor.row, out);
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
void Renderer::CrossGap(const Frame& frame, int column, int row, std::string& out) {
  const int from = terminalCursor_.column;
  if (terminalCursor_.row != row || from == 0 || from >= column || !coloursKnown_) return;
  const std::size_t limit = CursorPositionLength(column, row);
  std::size_t length = 0;
  for (int between = from; between < column; ++between) {
    const Cell& cell = frame.At(between, row);
    const bool sameLook =
        cell.background == colours_.background && (IsBlank(cell) || cell.text == colours_.text);
    if (!sameLook) return;
    length += Glyph(cell.character, charset_).size();
    if (length >= limit) return;
  }
  for (int between = from; between < column; ++between) {
    out += Glyph(frame.At(between, row).character, charset_);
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
