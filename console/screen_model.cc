#include "console/screen_model.h"

#include <algorithm>
#include <charconv>

#include "console/glyphs.h"

namespace console {

Spelling SpellingWithin(std::string_view text, int longest) {
  return GermanSpelledLength(text) <= longest ? Spelling::kGerman : Spelling::kOneLetter;
}

// A default cell is a blank in the colours a new screen starts with.
ScreenModel::ScreenModel() = default;
static_assert(Cell{} == Cell{' ', 7, 0}, "a new screen's cells are blanks in text 7 on 0");

// A blank in the current colours, as clears leave them.
Cell ScreenModel::Blank() const {
  return Cell{' ', text_, background_};
}

// Every cell blank in the current colours; the cursor home.
void ScreenModel::ClearScreen() {
  cells_.fill(Blank());
  runsOn_.fill(false);
  cursorColumn_ = 1;
  cursorRow_ = 1;
}

// From the cursor to column 80; the cursor stays.
void ScreenModel::ClearToLineEnd() {
  for (int column = cursorColumn_; column <= kColumns; ++column) {
    cells_[Index(column, cursorRow_)] = Blank();
  }
}

// A place off the screen is held to its nearest edge.
void ScreenModel::MoveCursor(int column, int row) {
  cursorColumn_ = std::clamp(column, 1, kColumns);
  cursorRow_ = std::clamp(row, 1, kRows);
}

void ScreenModel::SetTextColour(int colour) {
  text_ = static_cast<std::uint8_t>(colour & 15);
}

void ScreenModel::SetBackgroundColour(int colour) {
  background_ = static_cast<std::uint8_t>(colour & 7);
}

void ScreenModel::WriteText(std::string_view text, Spelling spelling) {
  for (char character : text) WriteCharacter(character, spelling);
}

// Past column 80 the cursor goes on at column 1 of the next row.
void ScreenModel::WriteCharacter(char character, Spelling spelling) {
  cells_[Index(cursorColumn_, cursorRow_)] =
      Cell{static_cast<std::uint8_t>(character), text_, background_, spelling};
  if (++cursorColumn_ > kColumns) NewLine();
}

// Decimal, with a minus sign where it is negative and no blanks.
void ScreenModel::WriteInteger(std::int16_t value) {
  char digits[8];
  auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  WriteText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void ScreenModel::NewLine() {
  cursorColumn_ = 1;
  AdvanceRow();
}

void ScreenModel::LetRowRunOn(int row) {
  if (row >= 1 && row < kRows) runsOn_[static_cast<std::size_t>(row - 1)] = true;
}

// Below row 25 the screen scrolls up instead.
void ScreenModel::AdvanceRow() {
  if (cursorRow_ < kRows) {
    ++cursorRow_;
  } else {
    ScrollUp();
  }
}

// Row 1 is lost and row 25 comes in blank.
void ScreenModel::ScrollUp() {
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Blank());
  std::copy(runsOn_.begin() + 1, runsOn_.end(), runsOn_.begin());
  runsOn_.back() = false;
}

std::string ScreenModel::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column) {
    text[static_cast<std::size_t>(column - 1)] = static_cast<char>(At(column, row).character);
  }
  return text;
}

}  // namespace console
