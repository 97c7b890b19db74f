// The 80 x 25 text screen as the game sees it: cells of a CP437 byte with a
// text and a background colour, a cursor that shows or not, and the current
// colours. Every screen writes here; only the renderer turns it into
// terminal output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// How a German letter of a cell is spelled where the display shows only
// ASCII: the German way, with two letters ("ae", "ss"), or with one ("a", "s").
// The rule that chooses is LayOutScreen's (console/renderer.h).
enum class Spelling : std::uint8_t { kGerman, kOneLetter };

// A text that may take no more than `longest` letters in ASCII, such as a
// player's name, is spelled the German way where that fits, else with one
// letter for each German letter: the same wherever it is shown.
Spelling SpellingWithin(std::string_view text, int longest);

struct Cell {
  std::uint8_t character = ' ';  // CP437 code
  std::uint8_t text = 7;         // 0..15
  std::uint8_t background = 0;   // 0..7
  Spelling spelling = Spelling::kGerman;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class ScreenModel {
 public:
  ScreenModel();

  // Blanks every cell in the current colours and homes the cursor.
  void ClearScreen();
  // Blanks from the cursor to column 80; the cursor stays.
  void ClearToLineEnd();
  // 1-based; values outside the screen are clamped onto it.
  void MoveCursor(int column, int row);
  void SetTextColour(int colour);        // 0..15
  void SetBackgroundColour(int colour);  // 0..7
  // Whether the cursor shows; the console shows it only while a key is awaited.
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  // Writes at the cursor, which moves on; past column 80 the text goes on at
  // column 1 of the next row, and past row 25 the screen scrolls up a row.
  void WriteText(std::string_view text, Spelling spelling = Spelling::kGerman);
  void WriteCharacter(char character, Spelling spelling = Spelling::kGerman);
  void SetSpellingAt(int column, int row, Spelling spelling) {
    cells_[Index(column, row)].spelling = spelling;
  }
  void WriteInteger(std::int16_t value);
  void NewLine();
  // The layout keeps the row below this one free for the row's text to run on
  // into, as far as its ASCII spelling needs; until the screen is cleared.
  void LetRowRunOn(int row);

  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // Every cell, row after row.
  const std::array<Cell, kColumns * kRows>& Cells() const { return cells_; }
  int CursorColumn() const { return cursorColumn_; }
  int CursorRow() const { return cursorRow_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool RunsOn(int row) const { return runsOn_[static_cast<std::size_t>(row - 1)]; }
  int TextColour() const { return text_; }
  int BackgroundColour() const { return background_; }
  // The 80 CP437 bytes of a row.
  std::string RowText(int row) const;

 private:
  static std::size_t Index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  Cell Blank() const;
  void AdvanceRow();
  void ScrollUp();

  std::array<Cell, kColumns * kRows> cells_;
  std::array<bool, kRows> runsOn_{};
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  bool cursorVisible_ = false;
  std::uint8_t text_ = 7;
  std::uint8_t background_ = 0;
};

}  // namespace console
