// The only code that knows ECMA-48 output: turns the difference between the
// screen model and what the terminal shows into one string of bytes, sending
// only changed cells (after a clear: the cells that are not black blanks, or
// every cell where erasing does not give black) and only SGR changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

// The screen as the terminal shows it: each cell, and for each cell of the
// model the cell where it shows, which in ASCII may lie further on.
struct ShownScreen {
  struct Place {
    int column;
    int row;
  };
  const Cell& At(int column, int row) const { return cells[Index(column, row)]; }
  Place PlaceOf(int column, int row) const {
    const int place = placeOf[Index(column, row)];
    return {place % kColumns + 1, place / kColumns + 1};
  }
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }

  std::array<Cell, kColumns * kRows> cells;
  std::array<std::uint16_t, kColumns * kRows> placeOf;  // as Index counts
};

// Lays out the model for the charset. Only ASCII changes the screen's shape,
// by the one rule of ASCII spelling: a German letter is spelled the German way
// ("ae", "ss") when every German letter of its text so spelled finds room in
// the blanks after the text, which move on with it and of which one always
// stays; a row the model lets run on lends the text the row below as well.
// A text without that room, and a cell written to be spelled with one letter,
// show each German letter as one letter ("a", "s"), so a text is never spelled
// half one way and half the other. Nothing moves but the text and its blanks.
// A text shown in places of different room, as a player's name is, is written
// with SpellingWithin its narrowest place, so it reads alike in all of them.
void LayOutScreen(const ScreenModel& model, Charset charset, ShownScreen& shown);

class Renderer {
 public:
  explicit Renderer(Charset charset, EraseColour erase = EraseColour::kCurrentBackground);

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
  // How this terminal's erases fill, learnt after the first frames; where it
  // differs from what they assumed, the next frame draws the screen again.
  // Returns whether it differed.
  bool SetEraseColour(EraseColour erase) {
    if (erase == erase_) return false;
    erase_ = erase;
    Invalidate();
    return true;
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

  class Frame;

  Frame LaidOut(const ScreenModel& model);
  void Clear(std::string& out);
  void FinishWithCursor(const ScreenModel& model, ShownScreen::Place cursor, bool drawing,
                        std::string& out);
  void CrossGap(const Frame& frame, int column, int row, std::string& out);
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
  // The last frame laid out in ASCII; made only once one is, as the other
  // charsets draw the model's own cells. Apart, so that the console, which
  // lives on the stack, is 12 KB smaller.
  std::unique_ptr<ShownScreen> asciiFrame_;
  Position terminalCursor_;
  bool coloursKnown_ = false;
  Cell colours_;             // text and background of the last SGR sent
  bool cursorShown_ = true;  // the terminal shows its cursor, as it may at the start
};

}  // namespace console
