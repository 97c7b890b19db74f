// The turn draw with scripted and seeded random values: point values and
// their order, candidate words with used-word skipping and the retry limit,
// the reset of the marks and the board titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/scripted_console.h"
#include "words/turn_draw.h"

namespace {

using testing_support::ScriptedConsole;
using words::CandidateLetters;
using words::CandidateWords;
using words::PointValues;

PointValues Points(std::int16_t a, std::int16_t b, std::int16_t c) {
  PointValues values;
  values[1] = words::PointValue{a};
  values[2] = words::PointValue{b};
  values[3] = words::PointValue{c};
  return values;
}

TEST(DrawPointValuesTest, EachDrawBelowFiveGivesAMultipleOfFive) {
  ScriptedConsole console;
  console.RandomValues({0, 4, 2});
  PointValues values;
  words::DrawPointValues(console, values);
  EXPECT_EQ(values, Points(5, 25, 15));
  EXPECT_EQ(console.RandomCalls(), (std::vector<int>{5, 5, 5}));
}

// Scripted draws for the order of three, shared by the point values and the
// answers: 0 and a repeat of p1 are drawn again.
struct OrderCase {
  std::vector<int> draws;
  int p1, p2, p3;
};
const OrderCase kOrderCases[] = {
    {{1, 2}, 1, 2, 3},
    {{2, 1}, 2, 1, 3},
    {{2, 3}, 2, 3, 1},
    {{3, 2}, 3, 2, 1},
    {{0, 0, 1, 0, 1, 3}, 1, 3, 2},
    {{0, 3, 3, 0, 3, 1}, 3, 1, 2},
};

void Script(ScriptedConsole& console, const std::vector<int>& draws) {
  for (int value : draws) console.RandomValues({value});
}

TEST(ShufflePointValuesTest, ScriptedDrawsGiveTheirOrder) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(testing::PrintToString(c.draws));
    ScriptedConsole console;
    Script(console, c.draws);
    const PointValues before = Points(5, 15, 25);
    PointValues values = before;
    words::ShufflePointValues(console, values);
    EXPECT_EQ(values, Points(before[c.p1], before[c.p2], before[c.p3]));
    EXPECT_EQ(console.RandomValuesLeft(), 0u);
    EXPECT_EQ(console.RandomCalls(), std::vector<int>(c.draws.size(), 4));
  }
}

TEST(ShufflePointValuesTest, SixOrdersComeOutAboutEquallyOften) {
  ScriptedConsole console(20240601);
  std::map<std::vector<int>, int> counts;
  constexpr int kShuffles = 6000;
  for (int i = 0; i < kShuffles; ++i) {
    PointValues values = Points(5, 10, 20);
    words::ShufflePointValues(console, values);
    std::vector<int> order(values.begin(), values.end());
    counts[order]++;
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order, (std::vector<int>{5, 10, 20}));
  }
  ASSERT_EQ(counts.size(), 6u);
  for (const auto& [order, count] : counts) {
    EXPECT_NEAR(count, kShuffles / 6, 200) << testing::PrintToString(order);
  }
}

TEST(ShufflePointValuesTest, EqualValuesStayEqual) {
  ScriptedConsole console(3);
  PointValues values = Points(5, 5, 5);
  words::ShufflePointValues(console, values);
  EXPECT_EQ(values, Points(5, 5, 5));
}

class DrawCandidateWordsTest : public testing::Test {
 protected:
  DrawCandidateWordsTest() { words::InitWordBank(wordCategory, wordCount, headerLine, usedMarks); }

  void Draw() {
    words::DrawCandidateWords(console, candidateWords, candidateLetters, usedMarks, wordCategory,
                              wordCount);
  }
  std::string Letters() const {
    return {candidateLetters[1], candidateLetters[2], candidateLetters[3]};
  }
  static CandidateWords Words(int a, int b, int c) {
    CandidateWords result;
    result[1] = words::WordNumber{a};
    result[2] = words::WordNumber{b};
    result[3] = words::WordNumber{c};
    return result;
  }

  ScriptedConsole console{7};
  words::WordCategories wordCategory;
  words::UsedMarks usedMarks;
  std::int16_t wordCount = 0;
  words::HeaderLine headerLine;
  CandidateWords candidateWords;
  CandidateLetters candidateLetters;
};

TEST_F(DrawCandidateWordsTest, UsedWordsAreDrawnAgain) {
  usedMarks[1] = words::kChosen;
  usedMarks[50] = words::kChosen;
  // Draws are word number - 1: 1 and 50 are used, 6, 201 and 301 are free.
  console.RandomValues({0, 5, 49, 200, 300});
  Draw();
  EXPECT_EQ(candidateWords, Words(6, 201, 301));
  EXPECT_EQ(Letters(), "agj");
  EXPECT_EQ(console.RandomCalls(), std::vector<int>(5, 312));
}

TEST_F(DrawCandidateWordsTest, SharedCategoriesAreDrawnAgainUntilThreeDiffer) {
  console.RandomValues({0, 1, 50,      // a a b
                        60, 100, 99,   // b c c
                        99, 115, 311}  // c d j
  );
  Draw();
  EXPECT_EQ(candidateWords, Words(100, 116, 312));
  EXPECT_EQ(Letters(), "cdj");
  EXPECT_EQ(console.RandomValuesLeft(), 0u);
  EXPECT_EQ(console.RandomCalls().size(), 9u);
}

TEST_F(DrawCandidateWordsTest, SixFailedTriesLeaveTheLastStanding) {
  for (int attempt = 1; attempt <= 5; ++attempt) console.RandomValues({0, 1, 2});
  console.RandomValues({10, 10, 60});  // word 11 twice, then word 61
  Draw();
  EXPECT_EQ(candidateWords, Words(11, 11, 61));
  EXPECT_EQ(Letters(), "aab");
  // Nothing was drawn after the sixth try.
  EXPECT_EQ(console.RandomCalls().size(), 18u);
}

TEST_F(DrawCandidateWordsTest, ThreeFreeWordsAreAlwaysFound) {
  for (words::WordNumber w{1}; w <= wordCount; ++w) usedMarks[w] = words::kChosen;
  usedMarks[5] = usedMarks[80] = usedMarks[300] = words::kFree;
  Draw();
  for (words::WordNumber w : candidateWords) {
    EXPECT_TRUE(w == 5 || w == 80 || w == 300) << w;
  }
}

TEST(ResetUsedMarksTest, FreesEveryWordAndRestartsTheCounter) {
  words::UsedMarks marks;
  for (auto& mark : marks) mark = words::kChosen;
  std::int16_t drawCounter = 312;
  words::ResetUsedMarks(marks, 312, drawCounter);
  EXPECT_EQ(drawCounter, 2);
  EXPECT_EQ(std::count(marks.begin(), marks.begin() + 312, ' '), 312);
  EXPECT_EQ(marks[313], 'x');
}

words::CategoryTitles Titles(std::string_view english, std::string_view german) {
  words::CategoryTitles titles;
  titles.englishTitle = english;
  titles.blankLine = std::string(16, ' ');
  titles.germanTitle = german;
  return titles;
}

TEST(FillBoardTitlesTest, GermanTitlesTakeDisplayForm) {
  CandidateLetters letters;
  letters[1] = words::CategoryLetter{'d'};
  letters[2] = words::CategoryLetter{'o'};
  letters[3] = words::CategoryLetter{'k'};
  words::BoardTitles titles;
  words::FillBoardTitles(letters, titles);
  EXPECT_EQ(titles[1], Titles("    THE BODY    ", "   der K\x94rper   "));
  EXPECT_EQ(titles[2], Titles("    OUTSIDE     ",
                              "   das \x8Eu\xE1"
                              "ere   "));
  EXPECT_EQ(titles[3], Titles("   SMORGASBORD  ", std::string(16, ' ')));
}

}  // namespace
