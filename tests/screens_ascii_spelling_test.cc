// The play screens on a terminal that shows only ASCII: every German letter
// of every word, title and rating phrase finds room for both letters of its
// spelling ("ae", "ss"), and so do the longest texts a word list may hold; a
// player's name is spelled one way on every screen; the standings line runs
// on into the row below.
#include <gtest/gtest.h>

#include <string>

#include "console/renderer.h"
#include "screens/screens.h"
#include "tests/support/scripted_console.h"
#include "words/transliterate.h"
#include "words/word_bank.h"
#include "words/word_list.h"

namespace {

using testing_support::ScriptedConsole;

constexpr screens::RoundNumber kOneRound{1};
const words::HeaderLine kHeader(std::string_view("HEADER"));

// The screen as the terminal shows it, row after row, for failure messages
// and searches.
std::string ShownText(const console::ShownScreen& shown) {
  std::string text;
  for (const console::Cell& cell : shown.cells) text += static_cast<char>(cell.character);
  return text;
}

std::string ShownInAscii(const console::ScreenModel& screen) {
  console::ShownScreen shown{};
  console::LayOutScreen(screen, console::Charset::kAscii, shown);
  return ShownText(shown);
}

// Where the first German letter that does not show as its two letters is,
// and the rows around it; empty when every one does, also where the letters
// fall on the row below a row that runs on.
std::string FirstLetterNotSpelledInFull(const console::ScreenModel& screen) {
  console::ShownScreen shown{};
  console::LayOutScreen(screen, console::Charset::kAscii, shown);
  for (int row = 1; row <= console::kRows; ++row) {
    for (int column = 1; column <= console::kColumns; ++column) {
      const std::string_view spelled =
          console::GermanAsciiSpelling(screen.At(column, row).character);
      if (spelled.empty()) continue;
      const std::size_t at = shown.placeOf[console::ShownScreen::Index(column, row)];
      const bool inFull = at + 1 < shown.cells.size() && shown.cells[at].character == spelled[0] &&
                          shown.cells[at + 1].character == spelled[1];
      if (!inFull) {
        return "row " + std::to_string(row) + ": " + ShownText(shown).substr((at / 80) * 80, 160);
      }
    }
  }
  return "";
}

void ExpectEveryGermanLetterSpelledInFull(const console::ScreenModel& screen) {
  EXPECT_EQ(FirstLetterNotSpelledInFull(screen), "");
}

// 30 letters, 7 of them German: 37 letters spelled the German way.
constexpr const char* kLongestName =
    "J\x81rgen B\x84\xE1ler-M\x81ller \x9A"
    "belh\x94\xE1"
    "er";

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

// The question screen of these words after a right answer, with its
// explanations, for a player with a German name; as
// FirstLetterNotSpelledInFull.
std::string QuestionScreenNotSpelledInFull(const words::QuestionWords& question) {
  words::QuestionRecord record;
  words::ComposeQuestionTexts(question, record);
  record.correctLetter = 'A';
  ScriptedConsole console;
  console.Keys("A ");
  screens::Scores scores{};
  jingle::SoundState sound = 'N';
  screens::ShowQuestionScreen(console, record, screens::PlayerNumber{1}, words::PointValue{25},
                              GermanNames(), kHeader, scores, sound);
  return FirstLetterNotSpelledInFull(console.Screen());
}

// Both directions of every word of the bank, with two neighbours of its
// category as the distractors.
TEST(AsciiSpellingTest, EveryWordOnTheQuestionScreen) {
  for (words::WordNumber w{1}; w <= words::kWordCount; ++w) {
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
      EXPECT_EQ(QuestionScreenNotSpelledInFull(question), "");
      if (HasFailure()) return;
    }
  }
}

// The longest texts a question spells the German way, as a word list may
// hold them: a German text of 42 letters so spelled (the prompt row), and 43
// for a pair's English and German together (the explanation rows). One more
// and the text has no room, in one direction or the other.
TEST(AsciiSpellingTest, TheLongestTextsOfAQuestion) {
  const struct {
    const char* name;
    std::string german;  // CP437
    std::string english;
    bool spelledInFull;
  } cases[] = {
      {"German 42", std::string(21, '\x84'), "x", true},
      {"German 43", std::string(21, '\x84') + "b", "x", false},
      {"pair 43", std::string(15, '\x84'), std::string(13, 'x'), true},
      {"pair 44", std::string(15, '\x84'), std::string(14, 'x'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string notSpelled;
    for (const char direction : {'1', '2'}) {
      words::QuestionWords question{};
      question.direction = direction;
      for (std::size_t i = 1; i <= 3; ++i) {
        question.germanTexts[i] = c.german;
        question.englishTexts[i] = c.english;
      }
      notSpelled += QuestionScreenNotSpelledInFull(question);
    }
    EXPECT_EQ(notSpelled.empty(), c.spelledInFull) << notSpelled;
  }
}

TEST(AsciiSpellingTest, EveryCategoryTitleOnTheBoard) {
  const screens::Names names = GermanNames();
  const auto table = words::CategoryTable();
  for (std::size_t first = 0; first < table.size(); first += 3) {
    words::CandidateLetters letters;
    for (std::size_t j = 1; j <= 3; ++j) letters[j] = table[(first + j - 1) % table.size()].letter;
    SCOPED_TRACE(std::string("letters ") + char{letters[1]} + char{letters[2]} + char{letters[3]});
    words::BoardTitles titles;
    words::FillBoardTitles(letters, titles);
    words::PointValues points;
    for (auto& value : points) value = words::PointValue{25};
    const words::CandidateWords candidates{};
    screens::Scores scores{};
    words::WordNumber chosen{0};
    words::PointValue chosenPoints{0};
    ScriptedConsole console;
    console.Keys("1");
    screens::ShowCategoryBoard(console, names, screens::PlayerNumber{1}, titles, points, scores,
                               candidates, kHeader, kOneRound, chosen, chosenPoints);
    ExpectEveryGermanLetterSpelledInFull(console.Screen());
  }
}

// The board with these titles in every column, each worth 25 points: where
// its first German letter not spelled in full is, as
// FirstLetterNotSpelledInFull says.
std::string BoardNotSpelledInFull(const words::BoardTitles& titles) {
  words::PointValues points;
  for (auto& value : points) value = words::PointValue{25};
  screens::Scores scores{};
  words::WordNumber chosen{0};
  words::PointValue chosenPoints{0};
  ScriptedConsole console;
  console.Keys("1");
  screens::ShowCategoryBoard(console, GermanNames(), screens::PlayerNumber{1}, titles, points,
                             scores, words::CandidateWords{}, kHeader, kOneRound, chosen,
                             chosenPoints);
  return FirstLetterNotSpelledInFull(console.Screen());
}

// A German title line spelled the German way fits its 16 columns, leading
// blanks included; one letter more and it has no room inside its box.
TEST(AsciiSpellingTest, TheLongestGermanTitle) {
  const struct {
    std::string line;  // CP437, 16 characters
    bool spelledInFull;
  } cases[] = {
      {"  " + std::string(7, '\x8E') + std::string(7, ' '), true},
      {"  " + std::string(7, '\x8E') + "n" + std::string(6, ' '), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    words::BoardTitles titles;
    for (std::size_t k = 1; k <= 3; ++k) titles[k].germanTitle = c.line;
    EXPECT_EQ(BoardNotSpelledInFull(titles).empty(), c.spelledInFull);
  }
}

// A word list at the loader's limits, loaded as the game loads it: its
// titles on the board and its words in both directions of a question are
// spelled the German way, so the loader's limits and the screens agree.
TEST(AsciiSpellingTest, AWordListAtItsLimits) {
  std::string fifteenUmlauts;  // 15 letters, 30 when spelled in ASCII
  for (int i = 0; i < 15; ++i) fifteenUmlauts += "\xC3\xA4";
  const std::string list =
      "# category: F\xC3\x9CR DIE SCHULE / die Schulf\xC3\xA4"
      "cher\n" +
      fifteenUmlauts + "\t" + std::string(13, 'x') + "\n" +
      "der B\xC3\xA4r\tbear\ndie T\xC3\xBCr\tM\xC3\xBCsli\n";
  const words::ListFile file = words::ReadListFile("limits.tsv", list);
  const words::LoadResult result = words::LoadWordLists(std::span(&file, 1));
  ASSERT_TRUE(result.bank) << words::CheckReport(result).front();
  const words::WordBank& bank = *result.bank;

  words::CandidateLetters letters;
  for (auto& letter : letters) letter = words::CategoryLetter{'a'};
  words::BoardTitles titles;
  words::FillBoardTitles(bank, letters, titles);
  EXPECT_EQ(BoardNotSpelledInFull(titles), "");

  const auto words = bank.ListOf(words::CategoryLetter{'a'});
  ASSERT_EQ(words.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    for (const char direction : {'1', '2'}) {
      SCOPED_TRACE("word " + std::to_string(k + 1) + " direction " + direction);
      words::QuestionWords question{};
      question.direction = direction;
      for (std::size_t i = 1; i <= 3; ++i) {
        const words::WordPair& pair = words[(k + i - 1) % 3];
        question.germanTexts[i] = pair.german;
        words::TransliterateGerman(question.germanTexts[i].Chars(), words::kQuestionTextWidth);
        question.englishTexts[i] = pair.english;
      }
      EXPECT_EQ(QuestionScreenNotSpelledInFull(question), "");
    }
  }
}

// Every rating, for a player with a German name of ordinary length and for
// one with the longest spelled name, whose line runs on into the next row.
TEST(AsciiSpellingTest, EveryRatingInTheFinalStandings) {
  const screens::Names names = GermanNames();
  for (std::int16_t score = 0; score <= 250; score += 5) {
    for (const std::string_view name : {names[2].View(), std::string_view(kLongestName)}) {
      SCOPED_TRACE("score " + std::to_string(score) + " name " + std::string(name));
      screens::Names players;
      players[1] = name;
      screens::Scores scores{};
      scores[1] = score;
      ScriptedConsole console;
      console.Keys(" ");
      jingle::SoundState sound = 'N';
      screens::ShowFinalStandings(console, screens::PlayerCount{1}, players, scores, kHeader,
                                  sound);
      ExpectEveryGermanLetterSpelledInFull(console.Screen());
    }
  }
}

// A 30-letter name, however many of its letters are German, is spelled one
// way on every screen that shows it: the German way while that takes at most
// 37 letters (the board's prompt row has room for no more), else with one
// letter for each German letter, on the roomier screens too.
TEST(AsciiSpellingTest, ANameIsSpelledAlikeOnEveryScreen) {
  const struct {
    const char* name;  // CP437
    const char* shown;
  } cases[] = {
      {kLongestName, "Juergen Baessler-Mueller Uebelhoesser"},
      {"J\x81rgen B\x84\xE1ler-M\x81ller \x9A"
       "belh\x94\xE1\x84r",
       "Jurgen Basler-Muller Ubelhosar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    screens::Names names;
    names[1] = c.name;
    names[2] = "Zweiter";
    ASSERT_EQ(names[1].Size(), 30U);
    screens::Scores scores{};
    scores[1] = 175;
    jingle::SoundState sound = 'N';
    const auto timesShown = [&](ScriptedConsole& console) {
      const std::string screen = ShownInAscii(console.Screen());
      int count = 0;
      for (std::size_t at = screen.find(c.shown); at != std::string::npos;
           at = screen.find(c.shown, at + 1)) {
        ++count;
      }
      return count;
    };

    ScriptedConsole board;
    board.Keys("1");
    words::BoardTitles titles;
    words::PointValues points;
    for (auto& value : points) value = words::PointValue{25};
    words::WordNumber chosen{0};
    words::PointValue chosenPoints{0};
    screens::ShowCategoryBoard(board, names, screens::PlayerNumber{1}, titles, points, scores,
                               words::CandidateWords{}, kHeader, kOneRound, chosen, chosenPoints);
    EXPECT_EQ(timesShown(board), 2) << "board, rows 3 and 22";

    ScriptedConsole question;
    question.Keys("A ");
    words::QuestionRecord record;
    screens::ShowQuestionScreen(question, record, screens::PlayerNumber{1}, words::PointValue{25},
                                names, kHeader, scores, sound);
    EXPECT_EQ(timesShown(question), 1) << "question screen";

    ScriptedConsole summary;
    summary.Keys(" ");
    screens::ShowRoundSummary(summary, screens::PlayerCount{2}, names, scores, kOneRound, kHeader);
    EXPECT_EQ(timesShown(summary), 1) << "round summary";

    ScriptedConsole standings;
    standings.Keys(" ");
    screens::ShowFinalStandings(standings, screens::PlayerCount{2}, names, scores, kHeader, sound);
    EXPECT_EQ(timesShown(standings), 1) << "final standings";
  }
}

// The standings line may run on into the row below, so a rating at the end
// of a long line is still spelled the German way, on both rows.
TEST(AsciiSpellingTest, AStandingsLineRunsOnIntoTheNextRow) {
  const struct {
    const char* name;
    const char* row7;
    const char* row8;
  } cases[] = {
      {"Aaaaaaaaaaaaaaaaaaaaaaaa",  // 24 letters: the line ends at column 78
       "Aaaaaaaaaaaaaaaaaaaaaaaa, with 175 points you are an aussergewoehnlich wortfink!", ""},
      {kLongestName,
       "Juergen Baessler-Mueller Uebelhoesser, with 175 points you are an aussergewoehnl",
       "ich wortfink!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screens::Names names;
    names[1] = c.name;
    screens::Scores scores{};
    scores[1] = 175;
    jingle::SoundState sound = 'N';
    ScriptedConsole console;
    console.Keys(" ");
    screens::ShowFinalStandings(console, screens::PlayerCount{1}, names, scores, kHeader, sound);
    const std::string screen = ShownInAscii(console.Screen());
    const auto row = [&](int r) {
      std::string text =
          screen.substr(static_cast<std::size_t>((r - 1) * console::kColumns), console::kColumns);
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    };
    EXPECT_EQ(row(7), c.row7);
    EXPECT_EQ(row(8), c.row8);
    EXPECT_EQ(row(9), "");
  }
}

}  // namespace
