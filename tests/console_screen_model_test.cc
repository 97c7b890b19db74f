// The screen model's cursor rules, and the typed line and break path that the
// console builds on it.
#include <gtest/gtest.h>

#include <utility>

#include "console/screen_model.h"
#include "tests/support/scripted_console.h"

namespace {

using console::ScreenModel;
using testing_support::ScriptedConsole;

TEST(ScreenModel, TextPassingColumn80GoesOnAtColumn1OfTheNextRow) {
  ScreenModel screen;
  screen.MoveCursor(78, 5);
  screen.WriteText("ABCDE");
  EXPECT_EQ(screen.RowText(5).substr(77), "ABC");
  EXPECT_EQ(screen.RowText(6).substr(0, 3), "DE ");
  EXPECT_EQ(screen.CursorColumn(), 3);
  EXPECT_EQ(screen.CursorRow(), 6);
}

TEST(ScreenModel, ClearsKeepOrHomeTheCursorAndUseTheCurrentColours) {
  ScreenModel screen;
  screen.SetTextColour(10);
  screen.WriteText("HELLO WORLD");
  screen.MoveCursor(6, 1);
  screen.ClearToLineEnd();
  EXPECT_EQ(screen.RowText(1).substr(0, 6), "HELLO ");
  EXPECT_EQ(screen.RowText(1).substr(5).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(screen.CursorColumn(), 6);

  screen.SetBackgroundColour(0);
  screen.LetRowRunOn(1);
  screen.ClearScreen();
  EXPECT_EQ(screen.RowText(1), std::string(80, ' '));
  EXPECT_FALSE(screen.RunsOn(1)) << "a new screen lays out its rows anew";
  EXPECT_EQ(screen.CursorColumn(), 1);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(ScreenModel, CellsCarryTheColoursTheyWereWrittenIn) {
  ScreenModel screen;
  screen.SetTextColour(12);
  screen.WriteCharacter('\xE1');
  screen.SetTextColour(3);
  screen.WriteInteger(-105);
  EXPECT_EQ(screen.At(1, 1), (console::Cell{0xE1, 12, 0}));
  EXPECT_EQ(screen.RowText(1).substr(1, 4), "-105");
  EXPECT_EQ(screen.At(2, 1).text, 3);
}

TEST(ScreenModel, NewLineAndWritesPastRow25ScrollTheScreenUp) {
  ScreenModel screen;
  screen.LetRowRunOn(2);
  screen.MoveCursor(1, 2);
  screen.WriteText("second");
  screen.MoveCursor(75, 25);
  screen.WriteText("0123456789");
  EXPECT_EQ(screen.RowText(1).substr(0, 6), "second");
  EXPECT_EQ(screen.RowText(24).substr(74), "012345");
  EXPECT_EQ(screen.RowText(25).substr(0, 5), "6789 ");
  EXPECT_TRUE(screen.RunsOn(1)) << "a row that runs on scrolls with its text";
  EXPECT_FALSE(screen.RunsOn(2));
  screen.NewLine();
  EXPECT_EQ(screen.CursorRow(), 25);
  EXPECT_EQ(screen.RowText(23).substr(74), "012345");
}

TEST(TypedLine, EchoesErasesAndKeepsTheFirstMaximumCharacters) {
  ScriptedConsole console;
  console.MoveCursor(18, 12);
  console.Keys("Jx\b\x81rgen").Keys("\x01").Keys("\r");
  EXPECT_EQ(console.ReadTypedLine(30), "J\x81rgen\x01");
  EXPECT_EQ(console.TextAt(18, 12), "J\x81rgen\x01");
  EXPECT_EQ(console.Screen().CursorColumn(), 1);
  EXPECT_EQ(console.Screen().CursorRow(), 13);

  console.MoveCursor(1, 15);
  console.TypeLine(std::string(35, 'a'));
  EXPECT_EQ(console.ReadTypedLine(30), std::string(30, 'a'));
  EXPECT_EQ(console.TextAt(1, 15), std::string(35, 'a'));
}

// The line holds every key typed, echoed, and only the result is cut: erasing
// keys typed past the maximum leaves the first ones whole.
TEST(TypedLine, KeysPastTheMaximumAreEchoedAndCanBeErased) {
  struct Case {
    std::string keys;
    std::string line;
    std::string echo;
  };
  const std::string first30 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  const Case cases[] = {
      {first30 + "45678\b\b\b\b\b", first30, first30},
      {first30 + "456\b\b\b\b", first30.substr(0, 29), first30.substr(0, 29)},
      {first30 + "45\bX", first30, first30 + "4X"},
  };
  for (const Case& c : cases) {
    ScriptedConsole console;
    console.MoveCursor(18, 12);
    console.Keys(c.keys).Keys("\r");
    EXPECT_EQ(console.ReadTypedLine(30), c.line) << c.keys;
    EXPECT_EQ(console.TextAt(18, 12), c.echo) << c.keys;
  }
}

TEST(TypedLine, AFullLineRefusesFurtherKeysAndNeverScrollsTheScreen) {
  ScriptedConsole console;
  console.WriteText("header");
  console.MoveCursor(18, 12);
  console.Keys(std::string(300, 'x')).Keys("\b").Keys("\r");
  EXPECT_EQ(console.ReadTypedLine(30), std::string(30, 'x'));
  EXPECT_EQ(console.TextAt(1, 1), "header");
  // 255 echoed from column 18 fill the rest of row 12 (63), rows 13 and 14,
  // and 32 cells of row 15; the Backspace takes one of those back.
  EXPECT_EQ(console.TextAt(1, 15), std::string(31, 'x'));
  EXPECT_EQ(console.TextAt(1, 16), "");
}

TEST(TypedLine, BackspaceOnAnEmptyLineAndKeysWithoutCharacterChangeNothing) {
  ScriptedConsole console;
  console.MoveCursor(18, 12);
  console.Keys("\b\b").Press(console::Key::NoCharacter()).Keys("\r");
  EXPECT_EQ(console.ReadTypedLine(30), "");
  EXPECT_EQ(console.Row(12), std::string(80, ' '));
}

TEST(TypedLine, BackspaceStepsBackOverAWrapToThePreviousRow) {
  ScriptedConsole console;
  console.MoveCursor(79, 3);
  console.Keys("abc\b\b\r");
  EXPECT_EQ(console.ReadTypedLine(30), "a");
  EXPECT_EQ(console.TextAt(79, 3), "a");
  EXPECT_EQ(console.Row(4), std::string(80, ' '));
}

// Every echoed cell is spelled as the kept characters are within the longest
// spelling the caller allows, over a wrap too; keys past the maximum do not
// count, and erasing can bring the kept ones back within it.
TEST(TypedLine, TheEchoIsSpelledAsTheKeptCharactersFit) {
  using console::Spelling;
  const struct {
    const char* keys;  // kept: 5; longest spelling: 8
    Spelling spelling;
  } cases[] = {
      {"\x84\x84\x84\x84", Spelling::kGerman},
      {"\x84\x84\x84\x84\x84", Spelling::kOneLetter},
      {"\x84\x84\x84\x84\x84\b", Spelling::kGerman},
      {"\x84\x84\x84"
       "aa\x84\x84\x84",
       Spelling::kGerman},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedConsole console;
    console.MoveCursor(78, 3);
    console.Keys(c.keys).Keys("\r");
    console.ReadTypedLine(5, 8);
    for (const auto& [column, row] : {std::pair{78, 3}, {79, 3}, {80, 3}, {1, 4}}) {
      EXPECT_EQ(console.Screen().At(column, row).spelling, c.spelling)
          << "column " << column << " row " << row;
    }
  }
}

TEST(Keystroke, KeysWithoutOwnCharacterGiveTheirDosCodes) {
  ScriptedConsole console;
  console.Keys("a\r\b").Press(console::Key::NoCharacter()).Keys("\x1b");
  EXPECT_EQ(console.ReadKeystroke(), 'a');
  EXPECT_EQ(console.ReadKeystroke(), '\r');
  EXPECT_EQ(console.ReadKeystroke(), '\b');
  EXPECT_EQ(console.ReadKeystroke(), '\0');
  EXPECT_EQ(console.ReadKeystroke(), '\x1b');
  EXPECT_EQ(console.Screen().RowText(1), std::string(80, ' '));  // keystrokes show nothing
}

TEST(Break, DiscardsPendingKeysWritesCaretCAndExitsWith255) {
  ScriptedConsole console;
  console.MoveCursor(54, 20);
  console.Keys("\x03").Keys("123");
  try {
    console.ReadKeystroke();
    FAIL() << "the break did not end the program";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 255);
  }
  EXPECT_EQ(console.TextAt(54, 20), "^C");
  EXPECT_EQ(console.Screen().CursorRow(), 21);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST(UpperCaseChar, OnlyLettersAToZChange) {
  for (int code = 0; code < 256; ++code) {
    const char character = static_cast<char>(code);
    const bool lower = character >= 'a' && character <= 'z';
    EXPECT_EQ(console::Console::UpperCaseChar(character),
              lower ? static_cast<char>(code - 32) : character)
        << code;
  }
}

}  // namespace
