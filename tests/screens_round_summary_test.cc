// The round summary: one line per player in player order and colour, on
// every other row, and nothing for the entries beyond the player count.
#include <gtest/gtest.h>

#include <string>

#include "screens/screens.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::ScriptedConsole;

using testing_support::Line;

const words::HeaderLine kHeader{"WORTFINK - GERMAN WORDS"};

TEST(RoundSummaryTest, TwoPlayersInPlayerOrderAndNothingForTheOthers) {
  ScriptedConsole console;
  console.Keys("x");
  screens::Names names;
  screens::Scores scores;
  names[1] = "ANNA";
  names[2] = "BERND";
  names[3] = "LEFT OVER";
  scores[2] = 35;
  scores[3] = 120;
  screens::ShowRoundSummary(console, screens::PlayerCount{2}, names, scores,
                            screens::RoundNumber{3}, kHeader);

  const std::string expected[] = {
      Line(1, "WORTFINK - GERMAN WORDS"),
      "",
      "",
      "",
      "",
      "",
      Line(10, "AT THE END OF ROUND 3:"),
      "",
      "",
      Line(15, "ANNA HAS 0 POINTS."),
      "",
      Line(15, "BERND HAS 35 POINTS."),
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      Line(27, "PRESS ANY KEY TO CONTINUE."),
      "",
      "",
      "",
      "",
      "",
  };
  for (int row = 1; row <= 25; ++row) {
    const std::string& text = expected[row - 1];
    EXPECT_EQ(console.Row(row), text.empty() ? Line(1, "") : text) << "row " << row << "\n"
                                                                   << console.Dump();
  }
  EXPECT_EQ(console.ColourAt(1, 1), 12);
  EXPECT_EQ(console.ColourAt(10, 7), 10);
  EXPECT_EQ(console.ColourAt(15, 10), 15);
  EXPECT_EQ(console.ColourAt(15, 12), 13);
  EXPECT_EQ(console.ColourAt(27, 20), 10);
  EXPECT_EQ(console.Screen().CursorColumn(), 54);
  EXPECT_EQ(console.Screen().CursorRow(), 20);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST(RoundSummaryTest, FourPlayersFillEveryOtherRowWithoutWrapping) {
  ScriptedConsole console;
  console.Keys("x");
  screens::Names names;
  screens::Scores scores;
  const std::string longName(30, 'L');
  names[1] = longName;
  names[2] = "";
  names[3] = "CARLA";
  names[4] = "DIETER";
  scores[1] = 250;
  scores[2] = 5;
  scores[3] = 10;
  scores[4] = 0;
  screens::ShowRoundSummary(console, screens::PlayerCount{4}, names, scores,
                            screens::RoundNumber{9}, kHeader);

  EXPECT_EQ(console.Row(7), Line(10, "AT THE END OF ROUND 9:"));
  const struct {
    int row;
    std::string text;
    int colour;
  } lines[] = {
      {10, longName + " HAS 250 POINTS.", 15},
      {12, " HAS 5 POINTS.", 13},
      {14, "CARLA HAS 10 POINTS.", 10},
      {16, "DIETER HAS 0 POINTS.", 14},
  };
  for (const auto& line : lines) {
    EXPECT_EQ(console.Row(line.row), Line(15, line.text)) << console.Dump();
    EXPECT_EQ(console.ColourAt(16, line.row), line.colour) << "row " << line.row;
  }
  EXPECT_EQ(console.Row(10).find_last_not_of(' '), 59u);  // ends in column 60
  for (int row : {11, 13, 15, 17}) EXPECT_EQ(console.Row(row), Line(1, "")) << "row " << row;
}

}  // namespace
