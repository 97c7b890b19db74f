// The only code that knows ECMA-48 output: turns the difference between the
// screen model and what the terminal shows into one string of bytes, sending
// only changed cells (after a clear: the cells that are not black blanks, or
// every cell where erasing does not give black) and only SGR changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/glyphs.h"
#include "console/screen_model.h"

namespace console {

// The smallest window the game fits in: the rows below 24 are never written.
inline constexpr int kMinimumWindowColumns = kColumns;
inline constexpr int kMinimumWindowRows = 24;

// Sent whenever the terminal is left: attributes off, cursor shown.
inline constexpr std::string_view kRestoreSequence = "\x1b[0m\x1b[?25h";

// What an erase fills the cells with: the current background on terminals
// with background colour erase (nearly all), or the terminal's own default
// background, which may be any colour (GNU screen unless told otherwise).
enum class EraseColour : std::uint8_t { kCurrentBackground, kTerminalDefault };

// One row as the terminal shows it: the cell in each column, and for each
// column of the model the column where its cell appears (1-based).
struct ShownRow {
  std::array<Cell, kColumns> cells;
  std::array<int, kColumns> columnOf;
};

// Lays out a row of the model for the charset. Only ASCII changes a row's
// shape: the German letters are spelled with two letters where the blanks
// after their text leave room, and every cell holds its ASCII character.
void LayOutRow(const ScreenModel& model, int row, Charset charset, ShownRow& shown);

class Renderer {
 public:
  explicit Renderer(Charset charset, EraseColour erase = EraseColour::kCurrentBackground)
      : charset_(charset), erase_(erase) {}

  // The window's size in cells. A window narrower than 80 or lower than 24
  // rows shows a short notice instead of the model until it is large enough.
  void Resize(int columns, int rows);
  // The window is too small for the game: frames show the notice.
  bool WindowTooSmall() const {
    return windowColumns_ < kMinimumWindowColumns || windowRows_ < kMinimumWindowRows;
  }
  // Forgets what the terminal shows: the next frame clears the screen and
  // draws it again, as after a resume or when something else may have
  // written to the terminal.
  void Invalidate();
  // Another charset from the next frame on, which draws the screen again.
  void SetCharset(Charset charset) {
    charset_ = charset;
    Invalidate();
  }

  // Appends to out the bytes that make the terminal show the model at the top
  // left of the window, with the cursor at the model's cursor, shown or
  // hidden as the model says. Appends nothing when the terminal already
  // shows it.
  void Render(const ScreenModel& model, std::string& out);

  int ShownRows() const { return shownRows_; }

 private:
  struct Position {
    int column = 0;  // 0: unknown, as after column 80 or an unknown state
    int row = 0;
  };

  void Clear(std::string& out);
  void FinishWithCursor(const ScreenModel& model, int cursorColumn, bool drawing, std::string& out);
  void CrossGap(int column, int row, std::string& out);
  void RenderNotice(std::string& out);
  void RenderCell(int column, int row, const Cell& cell, std::string& out);
  void PlaceCursor(int column, int row, std::string& out);
  void SetColours(const Cell& cell, std::string& out);

  Charset charset_;
  EraseColour erase_;
  int windowColumns_ = kColumns;
  int windowRows_ = kRows;
  int shownRows_ = kRows;

  bool valid_ = false;  // shown_ is what the terminal shows
  bool noticeShown_ = false;
  std::array<Cell, kColumns * kRows> shown_{};
  ShownRow row_{};  // the row being drawn
  Position terminalCursor_;
  bool coloursKnown_ = false;
  Cell colours_;             // text and background of the last SGR sent
  bool cursorShown_ = true;  // the terminal shows its cursor, as it may at the start
};

}  // namespace console
