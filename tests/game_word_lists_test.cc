// The game on word lists: the opening screen's lines about a list, and
// random lists that the loader accepts, played turn after turn on an
// advancing test clock: every draw ends with free words of the bank, every
// question is well-formed (three different answers, the right one among
// them, all from the chosen word's category), and the used words are freed
// exactly when the turn count reaches the list's size. Whole games run on a
// few of them too.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/prompts.h"
#include "game/run_game.h"
#include "tests/support/scripted_console.h"
#include "words/question.h"
#include "words/transliterate.h"
#include "words/turn_draw.h"
#include "words/word_bank.h"
#include "words/word_list.h"

namespace {

using testing_support::ScriptedConsole;

// One category's rows with texts from a small pool, so that shared texts
// and repeated pairs are common; drawn again until the loader accepts it.
std::vector<words::ListRow> RandomCategory(std::mt19937& random, int c, int size, int pool) {
  std::uniform_int_distribution<int> text(1, pool);
  for (;;) {
    words::ListFile file{"random.tsv", {}, {}};
    for (int w = 1; w <= size; ++w) {
      file.rows.push_back({"C" + std::to_string(c), "K" + std::to_string(c),
                           "g" + std::to_string(text(random)), "e" + std::to_string(text(random)),
                           w, ""});
    }
    if (words::LoadWordLists(std::span(&file, 1)).bank) return file.rows;
  }
}

// A list of the given shape that meets every rule.
std::shared_ptr<const words::WordBank> RandomBank(std::mt19937& random, int categories, int size,
                                                  int pool) {
  words::ListFile file{"random.tsv", {}, {}};
  for (int c = 1; c <= categories; ++c) {
    for (words::ListRow& row : RandomCategory(random, c, size, pool)) {
      file.rows.push_back(std::move(row));
    }
  }
  const words::LoadResult result = words::LoadWordLists(std::span(&file, 1));
  EXPECT_TRUE(result.bank);
  return result.bank;
}

// The displayed form of a German text, as a question shows it.
std::string Shown(std::string_view german) {
  std::string shown(german);
  words::TransliterateGerman(shown, static_cast<int>(shown.size()));
  return shown;
}

// One bank played for many turns by the game's own draw and build calls, in
// RunGame's order, with a random column chosen each turn.
void PlayTurns(const words::WordBank& bank, int turns, std::uint64_t seed) {
  ScriptedConsole console(seed);
  words::WordCategories wordCategory;
  words::UsedMarks usedMarks;
  words::HeaderLine header;
  std::int16_t wordCount = 0;
  words::InitWordBank(bank, wordCategory, wordCount, header, usedMarks);
  ASSERT_EQ(wordCount, bank.WordCount());
  std::int16_t drawCounter = 1;
  int markedSinceReset = 0;
  words::PointValues points;
  words::DrawPointValues(console, points);
  for (int turn = 1; turn <= turns; ++turn) {
    console.WaitMilliseconds(1);
    ++drawCounter;
    if (drawCounter == wordCount) {
      words::ResetUsedMarks(usedMarks, wordCount, drawCounter);
      markedSinceReset = 0;
    }
    // The reset comes exactly when only two words would be left free.
    const int free =
        static_cast<int>(std::count(usedMarks.begin(), usedMarks.begin() + wordCount, ' '));
    ASSERT_EQ(free, wordCount - markedSinceReset) << "turn " << turn;
    ASSERT_GE(free, 3) << "turn " << turn;
    ASSERT_EQ(markedSinceReset, drawCounter - 2) << "turn " << turn;

    words::CandidateWords candidates;
    words::CandidateLetters letters;
    words::DrawCandidateWords(console, candidates, letters, usedMarks, wordCategory, wordCount);
    words::BoardTitles titles;
    words::FillBoardTitles(bank, letters, titles);
    for (std::size_t j = 1; j <= 3; ++j) {
      ASSERT_GE(candidates[j], 1);
      ASSERT_LE(candidates[j], wordCount);
      ASSERT_EQ(usedMarks[candidates[j]], ' ');
      ASSERT_EQ(letters[j], bank.RowOfWord(candidates[j]).letter);
      ASSERT_EQ(titles[j].englishTitle, bank.RowOf(letters[j]).englishTitle);
    }
    const auto column = static_cast<std::size_t>(1 + console.RandomBelow(3));
    const words::WordNumber chosen = candidates[column];
    usedMarks[chosen] = 'x';
    ++markedSinceReset;

    words::QuestionRecord question;
    words::BuildQuestion(console, bank, chosen, question);
    words::ShuffleAnswers(console, question);
    const auto& answers = question.answers;
    ASSERT_TRUE(answers[1] != answers[2] && answers[1] != answers[3] && answers[2] != answers[3])
        << "turn " << turn;
    // Every answer is a text of the chosen word's category, the correct one
    // the chosen word's own.
    const words::CategoryRow& row = bank.RowOfWord(chosen);
    const words::WordPair& pair =
        bank.ListOf(row.letter)[static_cast<std::size_t>(chosen - row.firstWord)];
    const bool germanAnswers = question.prompt1.View().starts_with("The German word for ");
    std::set<std::string> categoryTexts;
    for (const words::WordPair& p : bank.ListOf(row.letter)) {
      categoryTexts.insert(germanAnswers ? Shown(p.german) : std::string(p.english));
    }
    for (const auto& answer : answers) {
      ASSERT_TRUE(categoryTexts.count(std::string(answer.View()))) << answer.View();
    }
    const auto correct = static_cast<std::size_t>(question.correctLetter - 'A' + 1);
    ASSERT_EQ(answers[correct].View(), germanAnswers ? Shown(pair.german) : pair.english);
  }
}

struct Shape {
  const char* name;
  int categories;
  int size;
  int pool;
  int banks;
  int turnsEach;
};
// About 10 000 turns of each shape; the smallest banks reset every turn.
constexpr Shape kShapes[] = {
    {"one category of 3", 1, 3, 4, 100, 100},
    {"three categories of 3", 3, 3, 4, 100, 100},
    {"five categories of 7, many shared texts", 5, 7, 6, 50, 200},
    {"the largest list: 22 categories, 1093 words", 22, 1093 / 22, 1000, 2, 5000},
};

TEST(RandomWordBankTest, EveryDrawEndsAndEveryQuestionIsWellFormed) {
  std::mt19937 random(20261225);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    for (int b = 0; b < shape.banks; ++b) {
      const auto bank = RandomBank(random, shape.categories, shape.size, shape.pool);
      PlayTurns(*bank, shape.turnsEach, static_cast<std::uint64_t>(b) + 1);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(RandomWordBankTest, TheLargestListFillsTheGamesRoom) {
  std::string text;
  for (int c = 1; c <= words::kMaxCategories; ++c) {
    text += "# category: C" + std::to_string(c) + "\n";
    const int size = c <= 15 ? 50 : 49;  // 15 * 50 + 7 * 49 = 1093
    for (int w = 1; w <= size; ++w) {
      text += "g" + std::to_string(c) + "_" + std::to_string(w) + "\te" + std::to_string(w) + "\n";
    }
  }
  const words::ListFile file = words::ReadListFile("largest.tsv", text);
  const words::LoadResult result = words::LoadWordLists(std::span(&file, 1));
  ASSERT_TRUE(result.bank);
  EXPECT_EQ(result.bank->WordCount(), words::kMarkCapacity);
  EXPECT_EQ(result.bank->CategoryCount(), words::kMaxCategories);
  PlayTurns(*result.bank, 3000, 7);
}

// Whole games, opening screen to closing notice, on a small list: a game of
// one player and ten turns, twice, with the marks carried over.
TEST(RandomWordBankTest, WholeGamesOnASmallList) {
  std::mt19937 random(7);
  for (int run = 0; run < 3; ++run) {
    const auto bank = RandomBank(random, 1 + run, 3, 4);
    ScriptedConsole console(static_cast<std::uint64_t>(run) + 1);
    console.Keys(" 1").TypeLine("Solo").Keys("n");
    for (int game = 1; game <= 2; ++game) {
      for (int turn = 1; turn <= 10; ++turn) console.Keys("1a ");
      console.Keys(" ");
      console.Keys(game < 2 ? "yyn" : "n");
    }
    game::GameState state;
    state.wordBank = bank.get();
    int code = -1;
    try {
      game::RunGame(console, state);
    } catch (const console::ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(state.wordCount, bank->WordCount());
    EXPECT_EQ(console.KeysLeft(), 0u);
    // One word marked each turn since the marks were last freed.
    EXPECT_EQ(std::count(state.usedMarks.begin(), state.usedMarks.end(), 'x'),
              state.drawCounter - 1);
  }
}

// The two lines about the bank name the list's numbers and its first three
// titles, in the built-in lines' layout; fewer titles are all named.
TEST(WordListOpeningScreenTest, TheLinesAboutTheBankDescribeTheList) {
  struct Case {
    std::string list;
    std::string row12;
    std::string row13;
  };
  const Case kCases[] = {
      {"# category: IN THE CLASSROOM / im Klassenzimmer\n" + std::string("a\tb\nc\td\ne\tf\n") +
           "# category: School things / die Schulsachen\ng\th\ni\tj\nk\tl\n" +
           "# category: SUBJECTS / die F\xC3\xA4"
           "cher\nm\tn\no\tp\nq\tr\ns\tt\n" +
           "# category: PEOPLE / die Leute\nu\tv\nw\tx\ny\tz\n",
       "           choice game has 13 words in 4 categories, including",
       "           In The Classroom, School things, and Subjects."},
      {"# category: A\na\tb\nc\td\ne\tf\n# category: BEACH\ng\th\ni\tj\nk\tl\n",
       "           choice game has 6 words in 2 categories: A and Beach.", ""},
      {"a\tb\nc\td\ne\tf\n", "           choice game has 3 words in 1 category: animals.", ""},
  };
  for (const Case& c : kCases) {
    const words::ListFile file = words::ReadListFile("animals.tsv", c.list);
    const words::LoadResult result = words::LoadWordLists(std::span(&file, 1));
    ASSERT_TRUE(result.bank);
    ScriptedConsole console;
    console.Keys(" ");
    game::ShowOpeningScreen(console, words::HeaderLine(std::string_view("HEADER")), *result.bank);
    EXPECT_EQ(console.TextAt(1, 11),
              "           Software`s Beginning German Shareware Wortfink!  This multiple");
    EXPECT_EQ(console.TextAt(1, 12), c.row12);
    EXPECT_EQ(console.TextAt(1, 13), c.row13);
  }
}

}  // namespace
