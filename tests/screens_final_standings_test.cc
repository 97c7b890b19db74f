// The final standings: the exact exchange pass and the tie count, the three
// layouts, the rating phrases with their narrow conversion, and the melody.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "screens/screens.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::ScriptedConsole;
using testing_support::SoundEvent;

using testing_support::Line;

screens::Scores ScoresOf(std::vector<std::int16_t> values) {
  screens::Scores scores;
  for (std::size_t p = 1; p <= values.size(); ++p) scores[p] = values[p - 1];
  return scores;
}

screens::Names NamesOfFour() {
  screens::Names names;
  names[1] = "ANNA";
  names[2] = "BERND";
  names[3] = "CARLA";
  names[4] = "DIETER";
  return names;
}

TEST(RankPlayersTest, ExchangePassOrderAndTieCount) {
  const struct {
    int playerCount;
    std::vector<std::int16_t> scores;
    std::vector<int> players;  // all four entries, after the pass
    int tieCount;
  } cases[] = {
      {3, {10, 10, 0, 0}, {2, 1, 3, 4}, 2},
      {3, {0, 0, 10, 0}, {3, 2, 1, 4}, 0},
      {4, {20, 10, 10, 0}, {1, 3, 2, 4}, 0},
      {4, {0, 0, 0, 0}, {1, 2, 3, 4}, 4},
      {4, {0, 5, 15, 10}, {3, 4, 2, 1}, 0},
      {4, {-5, 10, 10, 10}, {2, 3, 4, 1}, 3},
      {3, {10, 10, 10, 10}, {1, 2, 3, 4}, 3},  // entry 4 is no player
      {2, {10, 10, 10, 10}, {1, 2, 3, 4}, 2},
      {2, {10, 20, 30, 40}, {2, 1, 3, 4}, 0},  // entries 3, 4 left alone
      {1, {0, 50, 90, 250}, {1, 2, 3, 4}, 0},  // one player: no ranking
  };
  const screens::Names names = NamesOfFour();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.scores) + " of " + std::to_string(c.playerCount));
    const screens::Scores scores = ScoresOf(c.scores);
    const screens::Ranking ranking =
        screens::RankPlayers(screens::PlayerCount{c.playerCount}, names, scores);
    for (int k = 1; k <= 4; ++k) {
      const int player = c.players[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(ranking[k].player, player) << "entry " << k;
      EXPECT_EQ(ranking[k].score, scores[player]) << "entry " << k;
      EXPECT_EQ(ranking[k].name, names[player]) << "entry " << k;
    }
    EXPECT_EQ(screens::TieCount(screens::PlayerCount{c.playerCount}, ranking), c.tieCount);
  }
}

// Boundaries of every range, each phrase in display form.
TEST(RatingPhraseTest, BothEndsOfEveryRangeGiveItsPhrase) {
  const struct {
    std::int16_t low, high;
    const char* shown;
  } ranges[] = {
      {0, 20, "a zweifelhaft wortfink"},
      {25, 40,
       "a h\x81"
       "bsch wortfink"},
      {45, 50, "a fraglich wortfink"},
      {55, 60, "a gut wortfink"},
      {65, 70, "a qualifiziert wortfink"},
      {75, 80, "a schnell wortfink"},
      {85, 90, "a Qualitat wortfink"},
      {95, 100, "a ganz wortfink"},
      {105, 110, "a fabelhaft wortfink"},
      {115, 115, "a wunderbar wortfink"},
      {120, 120,
       "a \x81"
       "ber wortfink"},
      {125, 125, "an erstaunlich wortfink"},
      {130, 130, "a f\x81rchterlich wortfink"},
      {135, 135, "a gl\x84rzend wortfink"},
      {140, 145, "a herrlich wortfink"},
      {150, 155, "a sagenhaft wortfink"},
      {160, 165, "a phantastisch wortfink"},
      {170, 175,
       "an au\xE1"
       "ergew\x94hnlich wortfink"},
      {180, 185, "a h\x94her wortfink"},
      {190, 195,
       "a hinrei\xE1"
       "end wortfink"},
      {200, 205, "a sensationell wortfink"},
      {210, 215, "a gewaltig wortfink"},
      {220, 225, "an ausgezeichnet wortfink"},
      {230, 250, "a vollkommen wortfink"},
  };
  for (const auto& range : ranges) {
    for (std::int16_t score : {range.low, range.high}) {
      SCOPED_TRACE(score);
      screens::RatingText text{"previous"};
      screens::RatingPhrase(score, text);
      EXPECT_EQ(text, range.shown);
    }
  }
}

TEST(RatingPhraseTest, EveryMultipleOfFiveIsRatedAndOtherScoresAssignNothing) {
  for (std::int16_t score = 0; score <= 250; score = static_cast<std::int16_t>(score + 5)) {
    screens::RatingText text{"previous"};
    screens::RatingPhrase(score, text);
    EXPECT_NE(text, "previous") << score;
  }
  for (int value : {-5, -1, 21, 24, 43, 112, 119, 148, 229, 251, 255, 32767, -32768}) {
    const auto score = static_cast<std::int16_t>(value);
    screens::RatingText text{"previous"};
    screens::RatingPhrase(score, text);
    EXPECT_EQ(text, "previous") << score;
  }
}

// The conversion touches positions 3..14 only, whatever the text holds.
TEST(RatingPhraseTest, ConvertsOnlyPositionsThreeToFourteen) {
  screens::RatingText text{"|~|~^$|~^$|~^$|~^$=\\"};
  screens::RatingPhrase(-1, text);
  EXPECT_EQ(text, "|~\x81\x84\x94\xE1\x81\x84\x94\xE1\x81\x84\x94\xE1|~^$=\\");

  screens::RatingText shortText{"a|"};
  screens::RatingPhrase(-1, shortText);
  EXPECT_EQ(shortText, "a|");
}

// Remembers rows 7 and 20 as they stood when the first tone began.
class ToneWatchingConsole : public ScriptedConsole {
 public:
  void ToneOn(int hertz) override {
    if (hertzHeard.empty()) {
      leaderAtFirstTone = Row(7);
      promptAtFirstTone = Row(20);
    }
    hertzHeard.push_back(hertz);
    ScriptedConsole::ToneOn(hertz);
  }
  std::vector<int> hertzHeard;
  std::string leaderAtFirstTone;
  std::string promptAtFirstTone;
};

class FinalStandingsTest : public testing::Test {
 protected:
  void Show(int playerCount, std::vector<std::int16_t> values) {
    scores = ScoresOf(std::move(values));
    console.Keys("x");
    screens::ShowFinalStandings(console, screens::PlayerCount{playerCount}, names, scores,
                                headerLine, soundState);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }

  void ExpectLine(int row, const std::string& text, int colour) {
    EXPECT_EQ(console.Row(row), Line(1, text)) << "row " << row << "\n" << console.Dump();
    EXPECT_EQ(console.ColourAt(1, row), colour) << "row " << row;
  }

  void ExpectBlank(std::initializer_list<int> rows) {
    for (int row : rows) EXPECT_EQ(console.Row(row), Line(1, "")) << "row " << row;
  }

  ToneWatchingConsole console;
  screens::Names names = NamesOfFour();
  screens::Scores scores;
  words::HeaderLine headerLine{"WORTFINK - GERMAN WORDS"};
  jingle::SoundState soundState = 'N';
};

TEST_F(FinalStandingsTest, OnePlayerStandsAloneOnRowSevenInWhite) {
  Show(1, {115, 200, 0, 250});
  EXPECT_EQ(console.Row(1), Line(1, "WORTFINK - GERMAN WORDS"));
  ExpectLine(7, "ANNA, with 115 points you are a wunderbar wortfink!", 15);
  ExpectBlank({2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 22});
  EXPECT_EQ(console.Row(20), Line(27, "PRESS ANY KEY TO CONTINUE."));
  EXPECT_EQ(console.ColourAt(27, 20), 10);
  EXPECT_EQ(console.Screen().CursorColumn(), 54);
  EXPECT_EQ(console.Screen().CursorRow(), 20);
}

TEST_F(FinalStandingsTest, WithoutATieTheLeaderStandsOnRowSeven) {
  Show(3, {0, 0, 10, 250});
  ExpectLine(7, "CARLA, with 10 points you are a zweifelhaft wortfink!", 10);
  ExpectBlank({8, 9, 10, 12, 14, 15, 16, 17});
  ExpectLine(11, "BERND, with 0 points you are a zweifelhaft wortfink!", 13);
  ExpectLine(13, "ANNA, with 0 points you are a zweifelhaft wortfink!", 15);
}

TEST_F(FinalStandingsTest, ATieIsAnnouncedAndEveryPlayerListedBelow) {
  const screens::Names namesBefore = names;
  Show(3, {10, 10, 0, 0});
  EXPECT_EQ(console.Row(7), Line(35, "IT`S A TIE!"));
  EXPECT_EQ(console.ColourAt(35, 7), 13);  // the colour of the first ranked, player 2
  ExpectBlank({8, 9, 10, 12, 14, 16, 17});
  ExpectLine(11, "BERND, with 10 points you are a zweifelhaft wortfink!", 13);
  ExpectLine(13, "ANNA, with 10 points you are a zweifelhaft wortfink!", 15);
  ExpectLine(15, "CARLA, with 0 points you are a zweifelhaft wortfink!", 10);
  EXPECT_EQ(names, namesBefore);
  EXPECT_EQ(scores, ScoresOf({10, 10, 0, 0}));
}

TEST_F(FinalStandingsTest, FourPlayersOnNoPointsAllTie) {
  Show(4, {0, 0, 0, 0});
  EXPECT_EQ(console.Row(7), Line(35, "IT`S A TIE!"));
  ExpectLine(11, "ANNA, with 0 points you are a zweifelhaft wortfink!", 15);
  ExpectLine(13, "BERND, with 0 points you are a zweifelhaft wortfink!", 13);
  ExpectLine(15, "CARLA, with 0 points you are a zweifelhaft wortfink!", 10);
  ExpectLine(17, "DIETER, with 0 points you are a zweifelhaft wortfink!", 14);
  ExpectBlank({12, 14, 16, 18, 19});
}

// 30 + 7 + 3 + 16 + 27 + 1 = 84 characters: the last four go on the next row.
TEST_F(FinalStandingsTest, ALongLineWrapsOntoTheFreeRowBelow) {
  names[4] = std::string(30, 'D');
  Show(4, {175, 175, 175, 175});
  const std::string line = std::string(30, 'D') +
                           ", with 175 points you are an au\xE1"
                           "ergew\x94hnlich wortfink!";
  ASSERT_EQ(line.size(), 84u);
  ExpectLine(17, line.substr(0, 80), 14);
  ExpectLine(18, line.substr(80), 14);
  ExpectBlank({19});
  EXPECT_EQ(console.Row(20), Line(27, "PRESS ANY KEY TO CONTINUE."));
}

// The whole melody plays from its first phrase with the standings shown and
// before the prompt; sound off plays nothing.
TEST_F(FinalStandingsTest, TheMelodyPlaysFromItsStartUnlessSoundIsOff) {
  const struct {
    char before;
    std::size_t tones;
    char after;
  } cases[] = {{'5', 63, 'Y'}, {'Y', 63, 'Y'}, {'8', 63, 'Y'}, {'N', 0, 'N'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    console = ToneWatchingConsole();
    soundState = c.before;
    Show(2, {20, 30});
    EXPECT_EQ(console.hertzHeard.size(), c.tones);
    EXPECT_EQ(soundState, c.after);
    EXPECT_FALSE(console.ToneSounding());
    if (c.tones == 0) continue;
    EXPECT_EQ(console.hertzHeard.front(), 1047);
    EXPECT_EQ(console.hertzHeard.back(), 832);
    EXPECT_EQ(console.leaderAtFirstTone, Line(1,
                                              "BERND, with 30 points you are a h\x81"
                                              "bsch wortfink!"));
    EXPECT_EQ(console.promptAtFirstTone, Line(1, ""));
  }
}

}  // namespace
