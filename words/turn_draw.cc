// The draw before each turn: point values per round and their order per turn,
// three free candidate words, the reset of the used marks and the board titles.
#include "words/turn_draw.h"

#include <algorithm>
#include <cassert>

#include "words/transliterate.h"

namespace words {
namespace {

constexpr int kPointStep = 5;  // values 5, 10, 15, 20, 25
constexpr int kPointSteps = 5;
constexpr int kCandidateTries = 6;
constexpr std::string_view kBlankTitleLine = "                ";

// A position in 1..3 from RandomBelow(4), redrawn while 0 or already taken.
int DrawFreePosition(console::Console& console, int taken) {
  int position = 0;
  do {
    position = console.RandomBelow(4);
  } while (position == 0 || position == taken);
  return position;
}

// A word number drawn from 1..wordCount until its word is free.
WordNumber DrawFreeWord(console::Console& console, const UsedMarks& usedMarks,
                        std::int16_t wordCount) {
  WordNumber w;
  do {
    w = static_cast<WordNumber>(1 + console.RandomBelow(wordCount));
  } while (usedMarks[w] != kFree);
  return w;
}

// Whether the three candidates come from three different categories.
bool FromThreeCategories(const CandidateWords& candidateWords, const WordCategories& wordCategory) {
  const CategoryLetter c1 = wordCategory[candidateWords[1]];
  const CategoryLetter c2 = wordCategory[candidateWords[2]];
  const CategoryLetter c3 = wordCategory[candidateWords[3]];
  return c1 != c2 && c1 != c3 && c2 != c3;
}

}  // namespace

// Two positions drawn, the third the one left over.
OrderOfThree DrawOrderOfThree(console::Console& console) {
  OrderOfThree order;
  order[1] = DrawFreePosition(console, 0);
  order[2] = DrawFreePosition(console, order[1]);
  order[3] = 6 - order[1] - order[2];  // the one of 1, 2, 3 left over
  return order;
}

// The round's three values, each 5, 10, 15, 20 or 25, drawn alike.
void DrawPointValues(console::Console& console, PointValues& pointValues) {
  for (auto& value : pointValues) {
    value = PointValue((console.RandomBelow(kPointSteps) + 1) * kPointStep);
  }
}

// The same three values in a new order for each turn.
void ShufflePointValues(console::Console& console, PointValues& pointValues) {
  const PointValues before = pointValues;
  const OrderOfThree order = DrawOrderOfThree(console);
  for (std::size_t i = 1; i <= 3; ++i) pointValues[i] = before[static_cast<std::size_t>(order[i])];
}

// A try whose words share a category is drawn again, at most six times in all;
// after that the last try stands, shared categories and repeated words alike.
void DrawCandidateWords(console::Console& console, CandidateWords& candidateWords,
                        CandidateLetters& candidateLetters, const UsedMarks& usedMarks,
                        const WordCategories& wordCategory, std::int16_t wordCount) {
  // Without a free word the picks would never end; the reset of the marks
  // keeps at least three free.
  assert(std::any_of(usedMarks.begin(), usedMarks.begin() + wordCount,
                     [](UsedMark mark) { return mark == kFree; }));
  int tries = 0;
  do {
    ++tries;
    for (auto& w : candidateWords) w = DrawFreeWord(console, usedMarks, wordCount);
  } while (!FromThreeCategories(candidateWords, wordCategory) && tries < kCandidateTries);
  for (std::size_t j = 1; j <= 3; ++j) candidateLetters[j] = wordCategory[candidateWords[j]];
}

// Every word free again; the turn count starts from 2.
void ResetUsedMarks(UsedMarks& usedMarks, std::int16_t wordCount, std::int16_t& drawCounter) {
  drawCounter = 2;
  for (WordNumber w{1}; w <= wordCount; ++w) usedMarks[w] = kFree;
}

// Each column's English title, a blank line and the German title as shown.
void FillBoardTitles(const WordBank& bank, const CandidateLetters& candidateLetters,
                     BoardTitles& boardTitles) {
  for (std::size_t i = 1; i <= 3; ++i) {
    const CategoryRow& row = bank.RowOf(candidateLetters[i]);
    CategoryTitles& titles = boardTitles[i];
    titles.englishTitle = row.englishTitle;
    titles.blankLine = kBlankTitleLine;
    titles.germanTitle = row.germanTitle;
    TransliterateGerman(titles.germanTitle.Chars(), kTitleWidth);
  }
}

void FillBoardTitles(const CandidateLetters& candidateLetters, BoardTitles& boardTitles) {
  FillBoardTitles(BuiltInWordBank(), candidateLetters, boardTitles);
}

}  // namespace words
