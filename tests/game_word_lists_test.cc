// The game on word lists: the opening screen's lines about a list, and
// random lists that the loader accepts, played in whole games through
// RunGame on an advancing test clock: every draw ends (a bounded number of
// random values per key), every question is well-formed (three different
// answers, the right one among them, all from the chosen word's category),
// and the used words are freed exactly on the turn that would find only two
// free, with wordCount the list's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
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

// Far more random values than any turn asks for; a draw that needs more
// than this would not end, and the test fails instead of waiting for it.
constexpr int kRandomCallsPerTurnBound = 10000;

struct EndlessDraw : std::runtime_error {
  EndlessDraw() : std::runtime_error("a draw did not end") {}
};

// A scripted console that watches RunGame's state at each key it reads: at
// the board's key, the turn's draw (the words freed exactly when only two
// would be left, three free candidates); at the question's key, the
// question. It keeps its own count of the words chosen since the last reset
// and never reads the game's turn counter. Random values are counted per
// key, so a draw that does not end fails.
class TurnWatchingConsole : public ScriptedConsole {
 public:
  TurnWatchingConsole(std::uint64_t seed, const game::GameState& state)
      : ScriptedConsole(seed), state_(state) {}

  int Turns() const { return turns_; }

  // The keys of one turn: the column at the board, the answer, the verdict's
  // key; every other key is scripted with Keys.
  void Turn(char column, char answer) {
    phases_.resize(keysRead_ + KeysLeft(), kOther);
    Keys(std::string{column, answer, ' '});
    phases_.insert(phases_.end(), {kBoard, kQuestion, kOther});
  }

  int RandomBelow(int n) override {
    if (++randomCallsSinceKey_ > kRandomCallsPerTurnBound) {
      ADD_FAILURE() << "turn " << turns_ << ": more than " << kRandomCallsPerTurnBound
                    << " random values before the next key";
      throw EndlessDraw();
    }
    return ScriptedConsole::RandomBelow(n);
  }

  console::Key NextKey() override {
    randomCallsSinceKey_ = 0;
    const Phase phase = keysRead_ < phases_.size() ? phases_[keysRead_] : kOther;
    ++keysRead_;
    if (phase == kBoard) CheckDraw();
    if (phase == kQuestion) CheckQuestion();
    return ScriptedConsole::NextKey();
  }

 private:
  enum Phase { kBoard, kQuestion, kOther };

  void CheckDraw() {
    ++turns_;
    SCOPED_TRACE("turn " + std::to_string(turns_));
    const words::WordBank& bank = *state_.wordBank;
    EXPECT_EQ(state_.wordCount, bank.WordCount());
    // The turn that would find only two words free finds them all free.
    if (static_cast<int>(chosenSinceReset_.size()) == bank.WordCount() - 2) {
      chosenSinceReset_.clear();
    }
    for (words::WordNumber w{1}; w <= bank.WordCount(); ++w) {
      ASSERT_EQ(state_.usedMarks[w], chosenSinceReset_.count(w) ? 'x' : ' ') << "word " << w;
    }
    for (std::size_t j = 1; j <= 3; ++j) {
      const words::WordNumber w = state_.candidateWords[j];
      ASSERT_GE(w, 1);
      ASSERT_LE(w, bank.WordCount());
      EXPECT_EQ(state_.usedMarks[w], ' ');
      EXPECT_EQ(state_.candidateLetters[j], bank.RowOfWord(w).letter);
      EXPECT_EQ(state_.boardTitles[j].englishTitle,
                bank.RowOf(state_.candidateLetters[j]).englishTitle);
    }
  }

  // Three different answers, all texts of the chosen word's category, the
  // right one its own.
  void CheckQuestion() {
    SCOPED_TRACE("turn " + std::to_string(turns_));
    const words::WordBank& bank = *state_.wordBank;
    const words::WordNumber chosen = state_.chosenWord;
    const auto& c = state_.candidateWords;
    ASSERT_TRUE(chosen == c[1] || chosen == c[2] || chosen == c[3]);
    ASSERT_EQ(state_.usedMarks[chosen], 'x');
    chosenSinceReset_.insert(chosen);
    const words::QuestionRecord& question = state_.question;
    const auto& answers = question.answers;
    EXPECT_TRUE(answers[1] != answers[2] && answers[1] != answers[3] && answers[2] != answers[3]);
    const words::CategoryRow& row = bank.RowOfWord(chosen);
    const words::WordPair& pair =
        bank.ListOf(row.letter)[static_cast<std::size_t>(chosen - row.firstWord)];
    const bool germanAnswers = question.prompt1.View().starts_with("The German word for ");
    std::set<std::string> categoryTexts;
    for (const words::WordPair& p : bank.ListOf(row.letter)) {
      categoryTexts.insert(germanAnswers ? Shown(p.german) : std::string(p.english));
    }
    for (const auto& answer : answers) {
      EXPECT_TRUE(categoryTexts.count(std::string(answer.View()))) << answer.View();
    }
    const auto correct = static_cast<std::size_t>(question.correctLetter - 'A' + 1);
    EXPECT_EQ(answers[correct].View(), germanAnswers ? Shown(pair.german) : pair.english);
  }

  const game::GameState& state_;
  int randomCallsSinceKey_ = 0;
  std::vector<Phase> phases_;  // of each scripted key
  std::size_t keysRead_ = 0;
  int turns_ = 0;
  std::set<words::WordNumber> chosenSinceReset_;
};

// Whole games of one player on the bank through RunGame, ten turns each
// with a random column and answer, the marks carried from game to game.
void PlayGames(const words::WordBank& bank, int games, std::uint64_t seed) {
  game::GameState state;
  state.wordBank = &bank;
  TurnWatchingConsole console(seed, state);
  std::mt19937 keys(static_cast<std::mt19937::result_type>(seed));
  console.Keys(" 1").TypeLine("Solo").Keys("n");
  for (int game = 1; game <= games; ++game) {
    for (int turn = 1; turn <= 10; ++turn) {
      const char column = static_cast<char>('1' + keys() % 3);
      const char answer = static_cast<char>('a' + keys() % 3);
      console.Turn(column, answer);
    }
    console.Keys(" ");
    console.Keys(game < games ? "yyn" : "n");
  }
  int code = -1;
  try {
    game::RunGame(console, state);
  } catch (const console::ProgramExit& exit) {
    code = exit.code;
  } catch (const EndlessDraw&) {
    return;
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(console.Turns(), 10 * games);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

struct Shape {
  const char* name;
  int categories;
  int size;
  int pool;
  int banks;
  int gamesEach;
};
// About 10 000 turns of each shape; the smallest banks reset every turn.
constexpr Shape kShapes[] = {
    {"one category of 3", 1, 3, 4, 100, 10},
    {"three categories of 3", 3, 3, 4, 100, 10},
    {"five categories of 7, many shared texts", 5, 7, 6, 50, 20},
    {"the largest list: 22 categories, 1093 words", 22, 1093 / 22, 1000, 2, 500},
};

TEST(RandomWordBankTest, EveryDrawEndsAndEveryQuestionIsWellFormed) {
  std::mt19937 random(20261225);
  for (const Shape& shape : kShapes) {
    SCOPED_TRACE(shape.name);
    for (int b = 0; b < shape.banks; ++b) {
      const auto bank = RandomBank(random, shape.categories, shape.size, shape.pool);
      PlayGames(*bank, shape.gamesEach, static_cast<std::uint64_t>(b) + 1);
      if (HasFailure()) return;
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
  PlayGames(*result.bank, 300, 7);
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
