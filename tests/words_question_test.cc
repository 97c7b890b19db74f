// The question builder: scripted draws of direction and distractors, the
// texts of both directions, the answer shuffle, and seeded runs over the
// whole bank with a clock that never moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/scripted_console.h"
#include "words/question.h"
#include "words/transliterate.h"

namespace {

using testing_support::ScriptedConsole;
using words::QuestionRecord;
using words::QuestionWords;
using words::WordNumber;

// Logs 'd' for every draw and 'r' for every reseed, and stops a search that
// runs away instead of letting it hang.
class LoggingConsole : public ScriptedConsole {
 public:
  using ScriptedConsole::ScriptedConsole;
  int RandomBelow(int n) override {
    log += 'd';
    if (++draws > kMaxDraws) throw std::runtime_error("the search does not end");
    return ScriptedConsole::RandomBelow(n);
  }
  void ReseedFromClock() override {
    log += 'r';
    ScriptedConsole::ReseedFromClock();
  }
  std::string log;

 private:
  static constexpr int kMaxDraws = 100000;
  int draws = 0;
};

std::span<const words::WordPair> ListOfWord(WordNumber w) {
  return words::WordListOf(words::CategoryRowOfWord(w).letter);
}
int IndexOfWord(WordNumber w) {
  return w - words::CategoryRowOfWord(w).firstWord + 1;
}

std::string Display(std::string_view stored) {
  std::string text(stored);
  words::TransliterateGerman(text, words::kQuestionTextWidth);
  return text;
}

template <std::size_t N>
bool PairwiseDifferent(const common::OneBased<common::BoundedText<N>, 3>& texts) {
  return texts[1] != texts[2] && texts[1] != texts[3] && texts[2] != texts[3];
}

TEST(PickDistractorsTest, RejectsUntilTwoOtherNonZeroIndices) {
  LoggingConsole console;
  console.RandomValues({3, 5,  // d1 is the word itself
                        0, 4,  // d1 is 0
                        7, 7,  // the same index twice
                        4, 3,  // d2 is the word itself
                        6, 0,  // d2 is 0
                        16, 1});
  const words::Distractors d = words::PickDistractors(console, 3, 16);
  EXPECT_EQ(d.d1, 16);
  EXPECT_EQ(d.d2, 1);
  EXPECT_EQ(console.RandomCalls(), std::vector<int>(12, 17));
  // The reseed stands between the two draws of every attempt, and only there.
  EXPECT_EQ(console.log, "drddrddrddrddrddrd");
}

TEST(PickDistractorsTest, EndsWithAStandingClockInEveryCategory) {
  LoggingConsole console(99);
  for (words::CategoryLetter letter{'a'}; letter <= 'j'; ++letter) {
    const int n = static_cast<int>(words::WordListOf(letter).size());
    for (int k = 1; k <= n; ++k) {
      for (int run = 0; run < 20; ++run) {
        const words::Distractors d = words::PickDistractors(console, k, n);
        ASSERT_TRUE(d.d1 >= 1 && d.d1 <= n && d.d2 >= 1 && d.d2 <= n)
            << letter << k << ": " << d.d1 << " " << d.d2;
        ASSERT_TRUE(d.d1 != k && d.d2 != k && d.d1 != d.d2) << letter << k;
      }
    }
  }
  EXPECT_EQ(console.NowMs(), 0);
}

TEST(PickQuestionWordsTest, ScriptedDrawsPickDirectionAndDistractors) {
  LoggingConsole console;
  // Direction: 0 is drawn again, 2 gives English answers; then d1 2, d2 19.
  console.RandomValues({0, 2, 2, 19});
  const QuestionWords words =
      words::PickQuestionWords(console, words::WordListOf(words::CategoryLetter{'i'}), 1);
  EXPECT_EQ(words.direction, '2');
  EXPECT_EQ(words.germanTexts[1], "der Vater");
  EXPECT_EQ(words.germanTexts[2], "die Mutter");
  EXPECT_EQ(words.germanTexts[3], "der Sohn");
  EXPECT_EQ(words.englishTexts[1], "father");
  EXPECT_EQ(words.englishTexts[2], "mother");
  EXPECT_EQ(words.englishTexts[3], "son");
  EXPECT_EQ(console.RandomCalls(), (std::vector<int>{3, 3, 29, 29}));
  EXPECT_EQ(console.log, "dddrd");
}

TEST(PickQuestionWordsTest, RepeatedTextsAreDrawnAgain) {
  LoggingConsole console;
  // Word 16 "schwach"/"weak": entry 45 is the same pair, then 4 and 6 share
  // "gro$"; 4 and 1 are accepted.
  console.RandomValues({1, 45, 2, 4, 6, 4, 1});
  const QuestionWords words =
      words::PickQuestionWords(console, words::WordListOf(words::CategoryLetter{'a'}), 16);
  EXPECT_EQ(words.direction, '1');
  EXPECT_EQ(words.germanTexts[2], "gro\xE1");
  EXPECT_EQ(words.germanTexts[3], "wild");
  EXPECT_EQ(console.RandomValuesLeft(), 0u);
}

TEST(PickQuestionWordsTest, RepeatedTextsNeverMeetInOneQuestion) {
  // gro$ (4, 6), schwach/weak (16, 45), der Strumpf (152, 153), der Kamin (301, 306).
  constexpr int kRepeated[] = {4, 6, 16, 45, 152, 153, 301, 306};
  LoggingConsole console(4711);
  for (const int number : kRepeated) {
    const WordNumber w{number};
    for (int run = 0; run < 300; ++run) {
      const QuestionWords words = words::PickQuestionWords(console, ListOfWord(w), IndexOfWord(w));
      ASSERT_TRUE(PairwiseDifferent(words.germanTexts)) << w;
      ASSERT_TRUE(PairwiseDifferent(words.englishTexts)) << w;
    }
  }
}

TEST(PickQuestionWordsTest, EveryWordGetsTwoPairsOfItsOwnCategory) {
  LoggingConsole console(12345);
  for (WordNumber w{1}; w <= words::kWordCount; ++w) {
    const auto list = ListOfWord(w);
    const int k = IndexOfWord(w);
    for (int run = 0; run < 5; ++run) {
      const QuestionWords words = words::PickQuestionWords(console, list, k);
      SCOPED_TRACE("word " + std::to_string(w));
      ASSERT_TRUE(words.direction == '1' || words.direction == '2');
      ASSERT_EQ(words.germanTexts[1].View(), Display(list[std::size_t(k - 1)].german));
      ASSERT_EQ(words.englishTexts[1].View(), list[std::size_t(k - 1)].english);
      for (std::size_t i = 2; i <= 3; ++i) {
        const bool inCategory = std::any_of(list.begin(), list.end(), [&](const auto& pair) {
          return Display(pair.german) == words.germanTexts[i].View() &&
                 pair.english == words.englishTexts[i].View();
        });
        ASSERT_TRUE(inCategory) << words.germanTexts[i].View() << " / "
                                << words.englishTexts[i].View();
      }
    }
  }
  EXPECT_EQ(console.NowMs(), 0);
}

QuestionWords FatherMotherSon(char direction) {
  QuestionWords words;
  words.direction = direction;
  words.germanTexts[1] = "der Vater";
  words.germanTexts[2] = "die Mutter";
  words.germanTexts[3] = "der Sohn";
  words.englishTexts[1] = "father";
  words.englishTexts[2] = "mother";
  words.englishTexts[3] = "son";
  return words;
}

std::vector<std::string> Texts(const QuestionRecord& q) {
  return {std::string(q.prompt1),         std::string(q.prompt2),
          std::string(q.answers[1]),      std::string(q.answers[2]),
          std::string(q.answers[3]),      std::string(q.explanations[1]),
          std::string(q.explanations[2]), std::string(q.explanations[3])};
}

TEST(ComposeQuestionTextsTest, BothDirectionsReadAsSentences) {
  QuestionRecord question;
  words::ComposeQuestionTexts(FatherMotherSon('2'), question);
  EXPECT_EQ(Texts(question), (std::vector<std::string>{
                                 "The English word for der Vater is:",
                                 " ",
                                 "father",
                                 "mother",
                                 "son",
                                 "The English word for der Vater is father.",
                                 " The English word for die Mutter is mother.",
                                 " The English word for der Sohn is son.",
                             }));
  words::ComposeQuestionTexts(FatherMotherSon('1'), question);
  EXPECT_EQ(Texts(question), (std::vector<std::string>{
                                 "The German word for father is:",
                                 "",
                                 "der Vater",
                                 "die Mutter",
                                 "der Sohn",
                                 "The German word for father is der Vater.",
                                 " The German word for mother is die Mutter.",
                                 " The German word for son is der Sohn.",
                             }));
}

TEST(ComposeQuestionTextsTest, LongTextsAreCutToTheirFields) {
  QuestionWords words = FatherMotherSon('1');
  words.germanTexts[1] = std::string(50, 'g');
  words.englishTexts[1] = std::string(30, 'e');
  QuestionRecord question;
  words::ComposeQuestionTexts(words, question);
  const std::string full =
      "The German word for " + std::string(30, 'e') + " is " + std::string(50, 'g') + ".";
  EXPECT_EQ(question.explanations[1].View(), full.substr(0, 70));
  EXPECT_EQ(question.prompt1.View(), "The German word for " + std::string(30, 'e') + " is:");
  EXPECT_EQ(question.answers[1].View(), std::string(50, 'g'));
}

TEST(BuildQuestionTest, GermanAnswersAreShownInDisplayForm) {
  ScriptedConsole console;
  console.RandomValues({1, 2, 3});  // direction '1'; distractors "das Schlafzimmer", "das Bett"
  QuestionRecord question;
  words::BuildQuestion(console, WordNumber{285}, question);
  EXPECT_EQ(question.prompt1, "The German word for kitchen is:");
  EXPECT_EQ(question.answers[1],
            "die K\x81"
            "che");
  EXPECT_EQ(question.answers[2], "das Schlafzimmer");
  EXPECT_EQ(question.explanations[1],
            "The German word for kitchen is die K\x81"
            "che.");
  EXPECT_EQ(question.explanations[3], " The German word for bed is das Bett.");
}

TEST(BuildQuestionTest, NeighbouringWordsDrawFromTheirOwnCategories) {
  // Word 46 ends 'a' (46 words), word 47 starts 'b' (53 words).
  for (const auto& [w, n, answer] : {std::tuple{46, 47, "round"}, std::tuple{47, 54, "cat"}}) {
    ScriptedConsole console;
    console.RandomValues({2, 2, 3});
    QuestionRecord question;
    words::BuildQuestion(console, static_cast<WordNumber>(w), question);
    EXPECT_EQ(question.answers[1], answer);
    EXPECT_EQ(console.RandomCalls(), (std::vector<int>{3, n, n}));
  }
}

QuestionRecord RightWrongWrong() {
  QuestionRecord question;
  question.answers[1] = "right";
  question.answers[2] = "wrong 1";
  question.answers[3] = "wrong 2";
  question.explanations[1] = "explains right";
  question.explanations[2] = "explains wrong 1";
  question.explanations[3] = "explains wrong 2";
  return question;
}

TEST(ShuffleAnswersTest, ScriptedDrawsGiveTheOrderAndTheLetter) {
  struct Case {
    std::vector<int> draws;
    std::vector<std::string> answers;
    char letter;
  };
  const Case kCases[] = {
      {{1, 2}, {"right", "wrong 1", "wrong 2"}, 'A'},
      {{2, 1}, {"wrong 1", "right", "wrong 2"}, 'B'},
      {{0, 2, 3}, {"wrong 1", "wrong 2", "right"}, 'C'},
      {{3, 0, 3, 2}, {"wrong 2", "wrong 1", "right"}, 'C'},
      {{3, 3, 1}, {"wrong 2", "right", "wrong 1"}, 'B'},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.draws));
    ScriptedConsole console;
    for (int value : c.draws) console.RandomValues({value});
    QuestionRecord question = RightWrongWrong();
    words::ShuffleAnswers(console, question);
    EXPECT_EQ((std::vector<std::string>{std::string(question.answers[1]),
                                        std::string(question.answers[2]),
                                        std::string(question.answers[3])}),
              c.answers);
    EXPECT_EQ(question.correctLetter, c.letter);
    EXPECT_EQ(question.explanations, RightWrongWrong().explanations);
    EXPECT_EQ(console.RandomValuesLeft(), 0u);
  }
}

TEST(BuildQuestionTest, LettersAndDirectionsComeOutAboutEquallyOften) {
  LoggingConsole console(777);
  std::map<char, int> letters;
  std::map<std::string, int> prompts;
  constexpr int kQuestions = 6000;
  for (int i = 0; i < kQuestions; ++i) {
    const auto w = static_cast<WordNumber>(1 + i % words::kWordCount);
    QuestionRecord question;
    words::BuildQuestion(console, w, question);
    const auto correct = question.answers[1];
    words::ShuffleAnswers(console, question);
    ASSERT_EQ(question.answers[static_cast<std::size_t>(question.correctLetter - 'A' + 1)],
              correct);
    ASSERT_TRUE(PairwiseDifferent(question.answers)) << w;
    letters[question.correctLetter]++;
    prompts[std::string(question.prompt1.View().substr(0, 8))]++;
  }
  EXPECT_EQ(letters.size(), 3u);
  for (char letter : {'A', 'B', 'C'}) EXPECT_NEAR(letters[letter], kQuestions / 3, 250) << letter;
  EXPECT_EQ(prompts.size(), 2u);
  EXPECT_NEAR(prompts["The Germ"], kQuestions / 2, 300);
  EXPECT_NEAR(prompts["The Engl"], kQuestions / 2, 300);
}

}  // namespace
