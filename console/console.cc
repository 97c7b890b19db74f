#include "console/console.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <utility>

namespace console {

// One key as its character, shown nowhere; Ctrl+C ends the game on the way.
char Console::ReadKeystroke() {
  return KeystrokeCharacter(NextKeyOrBreak());
}

namespace {

// As a DOS line read, a line holds at most 255 characters; further keys are
// refused, so a key held down cannot fill the screen and scroll it away.
constexpr std::size_t kLineCapacity = 255;

}  // namespace

// The line keeps every key typed, so erasing keys past the maximum leaves the
// first ones whole; only the result is cut to the maximum.
std::string Console::ReadTypedLine(int maxLength, int longestSpelled) {
  const std::size_t kept = static_cast<std::size_t>(std::max(maxLength, 0));
  std::string text;
  for (;;) {
    const Key key = NextKeyOrBreak();
    switch (key.kind) {
      case Key::Kind::kEnter:
        NewLine();
        text.resize(std::min(text.size(), kept));
        return text;
      case Key::Kind::kBackspace:
        if (!text.empty()) {
          text.pop_back();
          EraseLastEchoed();
        }
        break;
      case Key::Kind::kCharacter:
        if (text.size() < kLineCapacity) {
          text.push_back(static_cast<char>(key.character));
          WriteCharacter(static_cast<char>(key.character));
        }
        break;
      case Key::Kind::kNoCharacter:
      case Key::Kind::kBreak:
        break;
    }
    SpellEchoed(text.size(),
                SpellingWithin(std::string_view(text).substr(0, kept), longestSpelled));
  }
}

// Only 'a' to 'z' change, so German letters and digits stay as typed.
char Console::UpperCaseChar(char character) {
  return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A')
                                                : character;
}

// The last screen is shown before the game unwinds to its entry point.
void Console::ExitProgram(int code, std::string message) {
  Present();
  throw ProgramExit{code, std::move(message)};
}

// A game that returns without an exit did not end well: that is no success.
ProgramExit ExitOf(const std::function<void()>& play) {
  try {
    play();
  } catch (ProgramExit& exit) {
    return std::move(exit);
  } catch (const std::exception& error) {
    return {1, std::string("wortfink: ") + error.what()};
  }
  return {1, "wortfink: the game ended without an exit"};
}

// Ctrl+C: "^C" where the cursor is, then exit code 255.
void Console::Break() {
  DiscardPendingKeys();
  WriteCharacter('^');
  WriteCharacter('C');
  NewLine();
  ExitProgram(255);
}

// The cursor shows only while a key is awaited, so that it marks where the
// prompt waits and never sits on the screen while a phrase plays.
Key Console::NextKeyOrBreak() {
  screen_.SetCursorVisible(true);
  Present();
  const Key key = NextKey();
  screen_.SetCursorVisible(false);
  if (key.kind == Key::Kind::kBreak) Break();
  return key;
}

// The count cells before the cursor, over a wrap onto the next row too.
void Console::SpellEchoed(std::size_t count, Spelling spelling) {
  int column = screen_.CursorColumn();
  int row = screen_.CursorRow();
  for (std::size_t cell = 0; cell < count; ++cell) {
    if (--column < 1) {
      if (row == 1) return;
      column = kColumns;
      --row;
    }
    screen_.SetSpellingAt(column, row, spelling);
  }
}

// The echo may have wrapped onto the next row; step back over the wrap too.
void Console::EraseLastEchoed() {
  int column = screen_.CursorColumn() - 1;
  int row = screen_.CursorRow();
  if (column < 1) {
    column = kColumns;
    row = row > 1 ? row - 1 : 1;
  }
  screen_.MoveCursor(column, row);
  screen_.WriteCharacter(' ');
  screen_.MoveCursor(column, row);
}

}  // namespace console
