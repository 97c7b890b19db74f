// The renderer: frames checked byte for byte where the exact bytes matter,
// and otherwise applied to a small terminal that rejects any sequence the
// renderer must not send and any write that would wrap or scroll.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/renderer.h"
#include "tests/support/fake_terminal.h"

namespace {

using console::Charset;
using console::EraseColour;
using console::kColumns;
using console::kRows;
using console::Renderer;
using console::ScreenModel;

using testing_support::kEmulator;
using testing_support::kKinds;
using testing_support::kScreen;
using testing_support::TerminalKind;

// The shared fake terminal, whose faults fail the test and go on.
class FakeTerminal : public testing_support::FakeTerminal {
 public:
  FakeTerminal(int columns, int rows, TerminalKind kind = kEmulator)
      : testing_support::FakeTerminal(columns, rows, Fault, kind) {}

 private:
  static void Fault(const std::string& what) { ADD_FAILURE() << what; }
};

std::string Render(Renderer& renderer, const ScreenModel& model) {
  std::string out;
  renderer.Render(model, out);
  return out;
}

// A blank's text colour does not show, so it need not be sent.
void ExpectCellShows(const FakeTerminal& terminal, const ScreenModel& model, int column, int row) {
  const console::Cell& cell = model.At(column, row);
  const FakeTerminal::Shown& shown = terminal.At(column, row);
  ASSERT_EQ(shown.glyph, console::Utf8Glyph(cell.character))
      << "column " << column << " row " << row;
  if (shown.glyph != " ") {
    ASSERT_EQ(shown.text, int{cell.text}) << "column " << column << " row " << row;
  }
  ASSERT_EQ(shown.background, int{cell.background}) << "column " << column << " row " << row;
}

void ExpectShows(const FakeTerminal& terminal, const ScreenModel& model, int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      ExpectCellShows(terminal, model, column, row);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  // Hidden or not, the terminal's cursor is where the model's is: what
  // follows the game on the terminal starts there.
  if (model.CursorRow() <= rows) {
    EXPECT_EQ(terminal.CursorVisible(), model.CursorVisible());
    EXPECT_EQ(terminal.CursorColumn(), model.CursorColumn());
    EXPECT_EQ(terminal.CursorRow(), model.CursorRow());
  } else {
    EXPECT_FALSE(terminal.CursorVisible());
  }
}

// The first frame clears to black and then sends only what is not a black
// blank, on the normal screen (no alternate screen).
TEST(RendererTest, FirstFrameClearsAndSendsOnlyWhatIsNotABlackBlank) {
  ScreenModel model;
  model.SetCursorVisible(true);  // a prompt waits
  model.MoveCursor(3, 2);
  model.SetTextColour(12);
  model.WriteText("Hallo");
  model.MoveCursor(79, 25);
  model.SetBackgroundColour(1);
  model.WriteCharacter(' ');
  model.MoveCursor(1, 3);
  Renderer renderer(Charset::kUtf8);
  const std::string out = Render(renderer, model);
  EXPECT_EQ(out,
            "\x1b[?25l\x1b[0;37;40m\x1b[2J\x1b[2;3H\x1b[91mHallo"
            "\x1b[25;79H\x1b[44m \x1b[3;1H\x1b[?25h");
  FakeTerminal terminal(kColumns, kRows);
  terminal.Apply(out);
  ExpectShows(terminal, model, kRows);
  EXPECT_EQ(Render(renderer, model), "") << "nothing changed, nothing sent";
}

// Where an erase leaves the terminal's own background (GNU screen), every
// cell of the screen is sent, so the 80 x 25 area is black there too: on the
// first frame, and on a redraw after a resume or a resize.
TEST(RendererTest, WithoutBackgroundEraseEveryCellIsPaintedBlack) {
  ScreenModel model;
  model.MoveCursor(3, 2);
  model.SetTextColour(12);
  model.WriteText("Hallo");
  model.MoveCursor(1, 25);
  model.SetBackgroundColour(1);
  model.WriteText("blau");
  model.SetBackgroundColour(0);
  for (const int windowRows : {25, 24}) {
    SCOPED_TRACE("window rows " + std::to_string(windowRows));
    Renderer renderer(Charset::kUtf8, EraseColour::kTerminalDefault);
    renderer.Resize(kColumns, windowRows);
    FakeTerminal terminal(kColumns, windowRows, kScreen);
    terminal.Apply(Render(renderer, model));
    ExpectShows(terminal, model, windowRows);
    model.ClearScreen();
    model.WriteText("Spielstand");
    renderer.Invalidate();
    terminal.Apply(Render(renderer, model));
    ExpectShows(terminal, model, windowRows);
  }
}

// Frames drawn as if erases filled with the background, on a terminal where
// they do not, leave blanks of the terminal's own colour; once told, the
// renderer draws the screen again, every cell painted. Told the same again,
// it sends nothing.
TEST(RendererTest, ToldHowErasesFillItDrawsTheScreenAgainWhereThatDiffers) {
  ScreenModel model;
  model.MoveCursor(3, 2);
  model.WriteText("Hallo");
  Renderer renderer(Charset::kUtf8, EraseColour::kCurrentBackground);
  FakeTerminal terminal(kColumns, kRows, kScreen);
  terminal.Apply(Render(renderer, model));
  EXPECT_FALSE(renderer.SetEraseColour(EraseColour::kCurrentBackground));
  EXPECT_EQ(Render(renderer, model), "");
  EXPECT_TRUE(renderer.SetEraseColour(EraseColour::kTerminalDefault));
  terminal.Apply(Render(renderer, model));
  ExpectShows(terminal, model, kRows);
  EXPECT_FALSE(renderer.SetEraseColour(EraseColour::kTerminalDefault));
  EXPECT_EQ(Render(renderer, model), "");
}

// A gap of unchanged cells inside a row costs the shorter of a cursor move
// and its own cells; cells in other colours always take the move.
TEST(RendererTest, GapInARowTakesTheShorterWay) {
  const struct {
    const char* name;
    const char* between;  // written in green between "a" and "b" at column 10
    int colour;           // of the text between
    const char* expected;
  } cases[] = {
      {"short blank gap", "   ", 10, "\x1b[?25l\x1b[1;10H\x1b[92ma   b\x1b[1;1H\x1b[?25h"},
      {"long blank gap", "       ", 10,
       "\x1b[?25l\x1b[1;10H\x1b[92ma\x1b[1;18Hb\x1b[1;1H\x1b[?25h"},
      {"unchanged text", "xy", 10, "\x1b[?25l\x1b[1;10Haxyb\x1b[1;1H\x1b[?25h"},
      {"text in another colour", "xy", 12,
       "\x1b[?25l\x1b[1;10H\x1b[92ma\x1b[1;13Hb\x1b[1;1H\x1b[?25h"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel model;
    model.SetCursorVisible(true);  // a prompt waits
    model.MoveCursor(11, 1);
    model.SetTextColour(c.colour);
    model.WriteText(c.between);
    model.MoveCursor(1, 1);
    Renderer renderer(Charset::kUtf8);
    FakeTerminal terminal(kColumns, kRows);
    terminal.Apply(Render(renderer, model));
    model.SetTextColour(10);
    model.MoveCursor(10, 1);
    model.WriteCharacter('a');
    model.MoveCursor(11 + static_cast<int>(std::string_view(c.between).size()), 1);
    model.WriteCharacter('b');
    model.MoveCursor(1, 1);
    const std::string out = Render(renderer, model);
    EXPECT_EQ(out, c.expected);
    terminal.Apply(out);
    ExpectShows(terminal, model, kRows);
  }
}

TEST(RendererTest, OneChangedCellSendsOnlyThatCell) {
  ScreenModel model;
  model.SetCursorVisible(true);  // a prompt waits
  Renderer renderer(Charset::kUtf8);
  Render(renderer, model);
  model.MoveCursor(10, 5);
  model.WriteCharacter('X');
  EXPECT_EQ(Render(renderer, model), "\x1b[?25l\x1b[5;10HX\x1b[?25h");
  model.MoveCursor(1, 1);
  EXPECT_EQ(Render(renderer, model), "\x1b[1;1H") << "a cursor move alone";
  model.SetTextColour(10);
  model.ClearToLineEnd();
  EXPECT_EQ(Render(renderer, model), "") << "blanks in another text colour look the same";
}

TEST(RendererTest, AdjacentCellsNeedOneMoveAndSgrIsSentOnlyOnChange) {
  ScreenModel model;
  model.SetCursorVisible(true);  // a prompt waits
  Renderer renderer(Charset::kUtf8);
  Render(renderer, model);
  model.MoveCursor(5, 3);
  model.SetTextColour(10);
  model.WriteText("ab");
  model.MoveCursor(20, 3);
  model.WriteText("c");
  model.SetTextColour(1);
  model.WriteText("d");
  EXPECT_EQ(Render(renderer, model),
            "\x1b[?25l\x1b[3;5H\x1b[92mab\x1b[3;20Hc\x1b[22;34md\x1b[?25h");
}

// Every change from one text and background colour to another, drawn in
// the next frame, shows as meant on every kind of terminal, whatever the
// colours before left behind (on the Linux console, the bold of 90-97).
TEST(RendererTest, EveryColourChangeShowsOnEveryKindOfTerminal) {
  // Background pairs: kept, changed with the text or alone, from black and to it.
  constexpr std::pair<int, int> kBackgroundChanges[] = {{0, 0}, {0, 4}, {4, 0}, {1, 1}, {6, 3}};
  for (const TerminalKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    ScreenModel model;
    Renderer renderer(Charset::kUtf8, kind.erase);
    FakeTerminal terminal(kColumns, kRows, kind);
    terminal.Apply(Render(renderer, model));
    int frame = 0;
    for (int from = 0; from < 16; ++from) {
      for (int to = 0; to < 16; ++to) {
        for (const auto& [fromBackground, toBackground] : kBackgroundChanges) {
          // Other letters each frame, so that both cells are sent again.
          const char letter = static_cast<char>('a' + ++frame % 2);
          model.MoveCursor(1, 1);
          model.SetTextColour(from);
          model.SetBackgroundColour(fromBackground);
          model.WriteCharacter(letter);
          model.SetTextColour(to);
          model.SetBackgroundColour(toBackground);
          model.WriteCharacter(letter);
          terminal.Apply(Render(renderer, model));
          ExpectCellShows(terminal, model, 1, 1);
          ExpectCellShows(terminal, model, 2, 1);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// The cursor shows where a prompt waits and nowhere else: not while a
// phrase plays after the verdict, not while the screen is drawn again then,
// and a frame while it is hidden never flashes it.
TEST(RendererTest, TheCursorShowsOnlyWhileTheModelAwaitsAKey) {
  for (const TerminalKind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    ScreenModel model;
    Renderer renderer(Charset::kUtf8, kind.erase);
    FakeTerminal terminal(kColumns, kRows, kind);
    model.MoveCursor(30, 12);
    model.SetCursorVisible(true);
    terminal.Apply(Render(renderer, model));
    ExpectShows(terminal, model, kRows);
    EXPECT_TRUE(terminal.CursorVisible()) << "at the prompt";

    model.SetCursorVisible(false);
    model.WriteText("A");
    model.MoveCursor(10, 15);
    model.WriteText("YES, ANSWER A IS CORRECT.");
    model.MoveCursor(1, 4);
    const struct {
      const char* name;
      bool redraw;
    } frames[] = {{"the verdict", false}, {"nothing new", false}, {"a full redraw", true}};
    for (const auto& frame : frames) {
      SCOPED_TRACE(frame.name);
      if (frame.redraw) renderer.Invalidate();
      const std::string out = Render(renderer, model);
      EXPECT_EQ(out.find("\x1b[?25h"), std::string::npos);
      terminal.Apply(out);
      ExpectShows(terminal, model, kRows);
      EXPECT_FALSE(terminal.CursorVisible());
    }

    model.MoveCursor(27, 22);
    model.SetCursorVisible(true);
    terminal.Apply(Render(renderer, model));
    ExpectShows(terminal, model, kRows);
    EXPECT_TRUE(terminal.CursorVisible()) << "at the next prompt";
  }
}

// Column 80 leaves the terminal in its pending-wrap state; the next cell is
// reached by an explicit move, never by the wrap.
TEST(RendererTest, ColumnEightyNeverWrapsOrScrolls) {
  ScreenModel model;
  Renderer renderer(Charset::kUtf8);
  Render(renderer, model);
  model.MoveCursor(80, 24);
  model.WriteText("xy");
  model.MoveCursor(80, 25);
  model.WriteCharacter('z');
  FakeTerminal terminal(kColumns, kRows);
  renderer.Invalidate();
  const std::string out = Render(renderer, model);
  terminal.Apply(out);
  ExpectShows(terminal, model, kRows);
}

TEST(RendererTest, AWindowOfTwentyFourRowsIsNeverWrittenBelowIt) {
  ScreenModel model;
  model.MoveCursor(1, 24);
  model.WriteText("row 24");
  model.MoveCursor(1, 25);
  model.WriteText("row 25");
  Renderer renderer(Charset::kUtf8);
  renderer.Resize(80, 24);
  FakeTerminal terminal(80, 24);
  terminal.Apply(Render(renderer, model));
  EXPECT_EQ(terminal.LowestRowWritten(), 24);
  ExpectShows(terminal, model, 24);
}

TEST(RendererTest, SmallWindowShowsANoticeUntilTheModelFits) {
  ScreenModel model;
  model.WriteText("Spielstand");
  Renderer renderer(Charset::kUtf8);
  renderer.Resize(60, 20);
  FakeTerminal small(60, 20);
  const std::string notice = Render(renderer, model);
  small.Apply(notice);
  EXPECT_NE(notice.find("80 x 24"), std::string::npos);
  EXPECT_EQ(notice.find("Spielstand"), std::string::npos);
  EXPECT_EQ(Render(renderer, model), "") << "the notice is sent once";
  // Whatever comes after a game ended behind the notice (the shell's
  // prompt, a message) starts on a row of its own.
  EXPECT_EQ(small.CursorColumn(), 1);
  EXPECT_EQ(small.CursorRow(), 4);

  renderer.Resize(10, 2);
  FakeTerminal tiny(10, 2);
  tiny.Apply(Render(renderer, model));  // cut to the window, so nothing wraps
  EXPECT_EQ(tiny.CursorRow(), 2) << "no row below the notice";

  renderer.Resize(100, 40);
  FakeTerminal large(100, 40);
  large.Apply(Render(renderer, model));
  ExpectShows(large, model, kRows);
}

// Random screens of all 256 codes in all colours, drawn frame after frame:
// the terminal shows each model exactly, and never sees a control it should
// not (the fake terminal fails on any).
TEST(RendererTest, AnySequenceOfModelsIsShownExactly) {
  std::mt19937 random(20240601);
  for (const TerminalKind& kind : kKinds) {
    for (const int windowRows : {24, 25}) {
      SCOPED_TRACE(std::string(kind.name) + ", window rows " + std::to_string(windowRows));
      ScreenModel model;
      Renderer renderer(Charset::kUtf8, kind.erase);
      renderer.Resize(kColumns, windowRows);
      FakeTerminal terminal(kColumns, windowRows, kind);
      for (int frame = 0; frame < 40; ++frame) {
        const int writes = static_cast<int>(random() % 300);
        for (int i = 0; i < writes; ++i) {
          model.MoveCursor(static_cast<int>(random() % 80) + 1,
                           static_cast<int>(random() % 25) + 1);
          model.SetTextColour(static_cast<int>(random() % 16));
          model.SetBackgroundColour(static_cast<int>(random() % 8));
          model.WriteCharacter(static_cast<char>(random() % 256));
        }
        model.SetCursorVisible(random() % 2 == 0);
        if (frame % 13 == 5) model.ClearScreen();
        if (frame % 17 == 9) renderer.Invalidate();
        terminal.Apply(Render(renderer, model));
        ExpectShows(terminal, model, windowRows);
        if (HasFatalFailure()) return;
      }
    }
  }
}

// Outside escape sequences, only printable ASCII, and in Latin-1 the bytes
// from 0xA0 up too; the German letters go out as Latin-1 bytes there.
TEST(RendererTest, SingleByteCharsetsSendOnlyTheirPrintableBytes) {
  for (const Charset charset : {Charset::kAscii, Charset::kLatin1}) {
    SCOPED_TRACE(charset == Charset::kAscii ? "ASCII" : "Latin-1");
    ScreenModel model;
    for (int code = 0; code < 256; ++code) model.WriteCharacter(static_cast<char>(code));
    Renderer renderer(charset);
    const std::string out = Render(renderer, model);
    std::string text;
    std::size_t i = 0;
    while (i < out.size()) {
      if (out[i] == '\x1b') {
        ASSERT_EQ(out[i + 1], '[');
        i += 2;
        while (out[i] >= 0x30 && out[i] <= 0x3F) ++i;
        ++i;
        continue;
      }
      const auto byte = static_cast<unsigned char>(out[i]);
      const bool printable =
          (byte >= 0x20 && byte <= 0x7E) || (charset == Charset::kLatin1 && byte >= 0xA0);
      EXPECT_TRUE(printable) << "byte " << int{byte} << " at " << i;
      text += out[i++];
    }
    const bool latin1 = charset == Charset::kLatin1;
    for (const char* letter : {"\xFC", "\xE4", "\xC4", "\xF6", "\xD6", "\xDC", "\xDF"}) {
      EXPECT_EQ(text.find(letter) != std::string::npos, latin1)
          << int{static_cast<unsigned char>(*letter)};
    }
  }
}

// "{n}text": n blanks, then the text.
std::string WithLeadingBlanks(std::string_view shown) {
  if (!shown.starts_with('{')) return std::string(shown);
  const std::size_t close = shown.find('}');
  const int blanks = std::stoi(std::string(shown.substr(1, close - 1)));
  return std::string(static_cast<std::size_t>(blanks), ' ') + std::string(shown.substr(close + 1));
}

// ASCII spells the German letters the German way: the second letter takes a
// blank from after its text, so no other text on the row moves, and one
// blank always stays between two texts. A text with too little room, or
// written to be spelled with one letter, keeps the one-letter stand-in for
// every German letter; a row that runs on lends its text the row below.
TEST(RendererTest, AsciiSpellsATextTheGermanWayWhereItHasRoom) {
  struct Write {
    int column;
    const char* text;  // CP437
    console::Spelling spelling = console::Spelling::kGerman;
  };
  const struct {
    const char* name;
    std::vector<Write> writes;  // on row 5, wrapping onto row 6
    const char* shown;          // row 5 from column 1, trailing blanks removed
    bool runsOn = false;        // row 5 runs on into row 6
    const char* below = "";     // row 6
  } cases[] = {
      {"a word", {{10, "der B\x84r"}}, "         der Baer"},
      {"every letter", {{1, "\x84\x94\x81\xE1\x8E\x99\x9A"}}, "aeoeuessAeOeUe"},
      {"inside a sentence",
       {{10, " The English word for der Fu\xE1 is foot."}},
       "          The English word for der Fuss is foot."},
      {"a board title keeps its box",
       {{6, "*                  *     *"},
        {8,
         "   das \x8Eu\xE1"
         "ere   "}},
       "     *    das Aeussere  *     *"},
      {"the next text two blanks on stays", {{1, "B\x84r"}, {6, "X"}}, "Baer X"},
      {"room for two of three: one letter each", {{1, "\x84\x94\x81"}, {7, "Z"}}, "aou   Z"},
      {"each text by its own room", {{1, "\x84\x94\x81"}, {7, "Z\x84"}}, "aou   Zae"},
      {"a full row keeps the stand-in", {{71, "abcdefghi\x81"}}, "{70}abcdefghiu"},
      {"one blank left at the row's end", {{76, "M\x84r"}}, "{75}Maer"},
      {"no blank to spare at the row's end", {{77, "M\x84r"}}, "{76}Mar"},
      {"written for one letter",
       {{1, "B\x84r", console::Spelling::kOneLetter}, {5, "B\x84r"}},
       "Bar Baer"},
      {"other letters stay single", {{1, "caf\x82 \x91"}}, "cafe a"},
      {"a row that runs on", {{71, "abcdefgh\x81\x84"}}, "{70}abcdefghue", true, "ae"},
      {"a text run on from the row above",
       {{75,
         "Stra\xE1"
         "e und Weg"}},
       "{74}Strass",
       true,
       "e und Weg"},
      {"a row that does not run on",
       {{75,
         "Stra\xE1"
         "e und Weg"}},
       "{74}Strase",
       false,
       " und Weg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenModel model;
    if (c.runsOn) model.LetRowRunOn(5);
    for (const Write& write : c.writes) {
      model.MoveCursor(write.column, 5);
      model.WriteText(write.text, write.spelling);
    }
    model.MoveCursor(1, 1);
    Renderer renderer(Charset::kAscii);
    FakeTerminal terminal(kColumns, kRows);
    terminal.Apply(Render(renderer, model));
    EXPECT_EQ(terminal.TextAt(1, 5), WithLeadingBlanks(c.shown));
    EXPECT_EQ(terminal.TextAt(1, 6), c.below);
  }
}

// Frame after frame, as a name is typed and erased: the row and the cursor
// follow the spelling, and only the typed text moves.
TEST(RendererTest, AsciiSpellingFollowsEachFrameAndTheCursor) {
  ScreenModel model;
  model.MoveCursor(56, 3);
  model.WriteText("SCORE : 0");
  model.MoveCursor(6, 3);
  model.WriteText("PLAYER 1 : ");
  Renderer renderer(Charset::kAscii);
  FakeTerminal terminal(kColumns, kRows);
  terminal.Apply(Render(renderer, model));
  const struct {
    const char* key;  // written at the cursor; "\b" erases the last one
    const char* shown;
    int cursorColumn;
  } steps[] = {
      {"J", "PLAYER 1 : J", 18},      {"\x81", "PLAYER 1 : Jue", 20},
      {"r", "PLAYER 1 : Juer", 21},   {"\b", "PLAYER 1 : Jue", 20},
      {"\b", "PLAYER 1 : J", 18},     {"\xE1\xE1", "PLAYER 1 : Jssss", 22},
      {"  ", "PLAYER 1 : Jssss", 24},  // two blanks on: still two blanks after the text
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.shown);
    if (std::string_view(step.key) == "\b") {
      model.MoveCursor(model.CursorColumn() - 1, 3);
      model.WriteCharacter(' ');
      model.MoveCursor(model.CursorColumn() - 1, 3);
    } else {
      model.WriteText(step.key);
    }
    terminal.Apply(Render(renderer, model));
    EXPECT_EQ(terminal.TextAt(6, 3, 50), step.shown);
    EXPECT_EQ(terminal.CursorColumn(), step.cursorColumn);
    EXPECT_EQ(terminal.TextAt(56, 3), "SCORE : 0");
  }
}

}  // namespace
