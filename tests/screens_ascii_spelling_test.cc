// The play screens on a terminal that shows only ASCII: every German letter
// of every word, title and rating phrase, and of a German player name, finds
// room on its row for both letters of its spelling ("ae", "ss").
#include <gtest/gtest.h>

#include <string>

#include "console/renderer.h"
#include "screens/screens.h"
#include "tests/support/scripted_console.h"
#include "words/transliterate.h"

namespace {

using testing_support::ScriptedConsole;

constexpr screens::RoundNumber kOneRound{1};
const words::HeaderLine kHeader(std::string_view("HEADER"));

// The row as the terminal shows it, for failure messages.
std::string ShownText(const console::ShownRow& shown) {
  std::string text;
  for (const console::Cell& cell : shown.cells) text += static_cast<char>(cell.character);
  return text;
}

void ExpectEveryGermanLetterSpelledInFull(const console::ScreenModel& screen) {
  console::ShownRow shown{};
  for (int row = 1; row <= console::kRows; ++row) {
    console::LayOutRow(screen, row, console::Charset::kAscii, shown);
    for (int column = 1; column <= console::kColumns; ++column) {
      const std::string_view spelled =
          console::GermanAsciiSpelling(screen.At(column, row).character);
      if (spelled.empty()) continue;
      const auto at =
          static_cast<std::size_t>(shown.columnOf[static_cast<std::size_t>(column - 1)]);
      ASSERT_LT(at, console::kColumns) << "row " << row << ": " << ShownText(shown);
      EXPECT_EQ(std::string({static_cast<char>(shown.cells[at - 1].character),
                             static_cast<char>(shown.cells[at].character)}),
                spelled)
          << "row " << row << ": " << ShownText(shown);
    }
  }
}

screens::Names GermanNames() {
  screens::Names names;
  names[1] =
      "J\x81rgen M\x81ller-L\x81"
      "denscheid";  // 30 characters
  names[2] =
      "Gr\x84"
      "fin \x99"
      "lf";
  return names;
}

// Both directions of every word of the bank, with two neighbours of its
// category as the distractors.
TEST(AsciiSpellingTest, EveryWordOnTheQuestionScreen) {
  const screens::Names names = GermanNames();
  for (words::WordNumber w = 1; w <= words::kWordCount; ++w) {
    const words::CategoryRow& category = words::CategoryRowOfWord(w);
    const auto list = words::WordListOf(category.letter);
    const int n = static_cast<int>(list.size());
    const int k = w - category.firstWord + 1;
    const int picks[] = {k, k % n + 1, (k + 1) % n + 1};
    for (const char direction : {'1', '2'}) {
      SCOPED_TRACE("word " + std::to_string(w) + " direction " + direction);
      words::QuestionWords question{};
      question.direction = direction;
      for (std::size_t i = 1; i <= 3; ++i) {
        const words::WordPair& pair = list[static_cast<std::size_t>(picks[i - 1] - 1)];
        question.germanTexts[i] = pair.german;
        words::TransliterateGerman(question.germanTexts[i].Chars(), words::kQuestionTextWidth);
        question.englishTexts[i] = pair.english;
      }
      words::QuestionRecord record;
      words::ComposeQuestionTexts(question, record);
      record.correctLetter = 'A';
      ScriptedConsole console;
      console.Keys("A ");
      screens::Scores scores{};
      jingle::SoundState sound = 'N';
      screens::ShowQuestionScreen(console, record, screens::PlayerNumber{1}, 25, names, kHeader,
                                  scores, sound);
      ExpectEveryGermanLetterSpelledInFull(console.Screen());
      if (HasFailure()) return;
    }
  }
}

TEST(AsciiSpellingTest, EveryCategoryTitleOnTheBoard) {
  const screens::Names names = GermanNames();
  const auto table = words::CategoryTable();
  for (std::size_t first = 0; first < table.size(); first += 3) {
    words::CandidateLetters letters;
    for (std::size_t j = 1; j <= 3; ++j) letters[j] = table[(first + j - 1) % table.size()].letter;
    SCOPED_TRACE(std::string("letters ") + letters[1] + letters[2] + letters[3]);
    words::BoardTitles titles;
    words::FillBoardTitles(letters, titles);
    words::PointValues points;
    for (auto& value : points) value = 25;
    const words::CandidateWords candidates{};
    screens::Scores scores{};
    words::WordNumber chosen = 0;
    std::int16_t chosenPoints = 0;
    ScriptedConsole console;
    console.Keys("1");
    screens::ShowCategoryBoard(console, names, screens::PlayerNumber{1}, titles, points, scores,
                               candidates, kHeader, kOneRound, chosen, chosenPoints);
    ExpectEveryGermanLetterSpelledInFull(console.Screen());
  }
}

// Every rating, for a player with a German name of ordinary length.
TEST(AsciiSpellingTest, EveryRatingInTheFinalStandings) {
  const screens::Names names = GermanNames();
  for (std::int16_t score = 0; score <= 250; score += 5) {
    SCOPED_TRACE("score " + std::to_string(score));
    screens::Names players;
    players[1] = names[2];
    screens::Scores scores{};
    scores[1] = score;
    ScriptedConsole console;
    console.Keys(" ");
    jingle::SoundState sound = 'N';
    screens::ShowFinalStandings(console, screens::PlayerCount{1}, players, scores, kHeader, sound);
    ExpectEveryGermanLetterSpelledInFull(console.Screen());
  }
}

}  // namespace
