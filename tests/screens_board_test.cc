// The category board as the player sees it: the finished screen with its
// colours, the prompt and its cursor, every invalid key, and the choice.
#include <gtest/gtest.h>

#include <string>

#include "screens/screens.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::Line;
using testing_support::ScriptedConsole;
using namespace std::string_view_literals;

constexpr std::string_view kBlankTitle = "                ";

// Player 2 in round 7; columns worth 5, 20 and 10 points.
class BoardTest : public testing::Test {
 protected:
  BoardTest() {
    names[2] = "ANNA";
    scores[2] = 35;
    pointValues[1] = words::PointValue{5};
    pointValues[2] = words::PointValue{20};
    pointValues[3] = words::PointValue{10};
    candidateWords[1] = words::WordNumber{17};
    candidateWords[2] = words::WordNumber{140};
    candidateWords[3] = words::WordNumber{305};
    boardTitles[1] = {"    ANIMALS     "sv, kBlankTitle, "     TIERE      "sv};
    boardTitles[2] = {"      FOOD      "sv, kBlankTitle, "     ESSEN      "sv};
    boardTitles[3] = {"   THE  HOUSE   "sv, kBlankTitle, "    DAS HAUS    "sv};
  }

  void Show() {
    screens::ShowCategoryBoard(console, names, player, boardTitles, pointValues, scores,
                               candidateWords, headerLine, screens::RoundNumber{7}, chosenWord,
                               chosenPoints);
  }

  ScriptedConsole console;
  screens::Names names;
  screens::PlayerNumber player{2};
  words::BoardTitles boardTitles;
  words::PointValues pointValues;
  screens::Scores scores;
  words::CandidateWords candidateWords;
  words::HeaderLine headerLine{"WORTFINK - GERMAN WORDS"};
  words::WordNumber chosenWord{0};
  words::PointValue chosenPoints{0};
};

TEST_F(BoardTest, FinishedBoardShowsEveryRowInItsColours) {
  console.Keys("2");
  Show();
  const std::string expected[] = {
      "WORTFINK - GERMAN WORDS",
      "",
      "     PLAYER 2 : ANNA                                   SCORE : 35",
      "                                                       ROUND 7 OF 10",
      "",
      "     ********************     ********************     ********************",
      "     *                  *     *                  *     *                  *",
      "     *    CATEGORY 1    *     *    CATEGORY 2    *     *    CATEGORY 3    *",
      "     *                  *     *                  *     *                  *",
      "     *                  *     *                  *     *                  *",
      "     *     ANIMALS      *     *       FOOD       *     *    THE  HOUSE    *",
      "     *                  *     *                  *     *                  *",
      "     *      TIERE       *     *      ESSEN       *     *     DAS HAUS     *",
      "     *                  *     *                  *     *                  *",
      "     *                  *     *                  *     *                  *",
      "     *        5         *     *        20        *     *        10        *",
      "     *      POINTS      *     *      POINTS      *     *      POINTS      *",
      "     *                  *     *                  *     *                  *",
      "     ********************     ********************     ********************",
      "",
      "",
      "     ANNA, PLEASE CHOOSE CATEGORY 1, 2, OR 3.",
      "",
      "",
      "",
  };
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(console.Row(row), Line(1, expected[row - 1])) << "row " << row << "\n"
                                                            << console.Dump();
  }
  EXPECT_EQ(console.Screen().CursorColumn(), 47);
  EXPECT_EQ(console.Screen().CursorRow(), 22);

  struct CellColour {
    int column, row, colour;
  };
  const CellColour colours[] = {
      {1, 1, 12},  {6, 3, 13},   {56, 3, 13}, {56, 4, 13},  {6, 6, 13},   {75, 19, 13},
      {7, 11, 13}, {24, 13, 13}, {8, 11, 7},  {23, 13, 7},  {8, 12, 7},   {33, 11, 4},
      {48, 13, 4}, {58, 11, 2},  {73, 13, 2}, {15, 16, 7},  {16, 16, 13}, {40, 16, 4},
      {41, 16, 4}, {65, 16, 2},  {66, 16, 2}, {13, 17, 13}, {6, 22, 13},  {45, 22, 13},
  };
  for (const CellColour& cell : colours) {
    EXPECT_EQ(console.ColourAt(cell.column, cell.row), cell.colour)
        << "column " << cell.column << ", row " << cell.row;
  }
}

TEST_F(BoardTest, EachColumnKeyChoosesThatColumnsWordAndPoints) {
  const struct {
    char key;
    int word;
    int points;
  } cases[] = {{'1', 17, 5}, {'2', 140, 20}, {'3', 305, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    console.Keys(std::string(1, c.key));
    Show();
    EXPECT_EQ(chosenWord, c.word);
    EXPECT_EQ(chosenPoints, c.points);
  }
}

TEST_F(BoardTest, PromptCursorStandsOneBlankAfterTheNamedPrompt) {
  const struct {
    std::string name;
    std::string row22;
    int cursorColumn;
  } cases[] = {
      {"", "     , PLEASE CHOOSE CATEGORY 1, 2, OR 3.", 43},
      {"ANNA", "     ANNA, PLEASE CHOOSE CATEGORY 1, 2, OR 3.", 47},
      {std::string(30, 'N'),
       "     " + std::string(30, 'N') + ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.", 73},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    names[2] = c.name;
    console.Keys("3");
    Show();
    EXPECT_EQ(console.Row(22), Line(1, c.row22));
    EXPECT_EQ(console.Screen().CursorColumn(), c.cursorColumn);
    EXPECT_EQ(console.Screen().CursorRow(), 22);
  }
}

// Every key but 1, 2 and 3 is written back as it came, control keys as their
// byte, a key without a character as 0; the whole row is cleared first, so
// nothing of the longer prompt of a 30-character name stays.
TEST_F(BoardTest, InvalidKeysAreWrittenBackAndReadAgain) {
  names[2] = std::string(30, 'N');
  const struct {
    console::Key key;
    char shown;
  } cases[] = {
      {console::Key::Character('7'), '7'},     {console::Key::Character('0'), '0'},
      {console::Key::Character('4'), '4'},     {console::Key::Character('a'), 'a'},
      {console::Key::Character(' '), ' '},     {console::Key::Character(0x1b), '\x1b'},
      {console::Key::Character(0x7f), '\x7f'}, {console::Key::Enter(), '\r'},
      {console::Key::Backspace(), '\b'},       {console::Key::NoCharacter(), '\0'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shown));
    console.Press(c.key);
    EXPECT_THROW(Show(), testing_support::KeysRanOut);  // the script ran out at the next read
    std::string row22 = Line(1, "     SELECTION ? IS INVALID.  PLEASE ENTER 1, 2, OR 3.");
    row22[15] = c.shown;
    EXPECT_EQ(console.Row(22), row22) << console.Dump();
    EXPECT_EQ(console.Screen().CursorColumn(), 56);
    EXPECT_EQ(console.ColourAt(16, 22), 13);
  }
  console.Keys("x91");
  Show();
  EXPECT_EQ(chosenWord, 17);
  EXPECT_EQ(console.Row(22), Line(1, "     SELECTION 9 IS INVALID.  PLEASE ENTER 1, 2, OR 3."));
  EXPECT_EQ(console.KeysLeft(), 0u);
}

}  // namespace
