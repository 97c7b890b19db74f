// The draw before each turn: the round's point values, their order per turn,
// three free candidate words and the title lines of the board columns.
#pragma once

#include <cstdint>

#include "common/bounded_text.h"
#include "common/one_based.h"
#include "console/console.h"
#include "words/word_bank.h"

namespace words {

struct CategoryTitles {
  common::BoundedText<16> englishTitle;
  common::BoundedText<16> blankLine;
  common::BoundedText<16> germanTitle;  // display form
  friend bool operator==(const CategoryTitles&, const CategoryTitles&) = default;
};

using PointValue = common::Number<struct PointValueKind, std::int16_t>;  // 5, 10, 15, 20 or 25
using PointValues = common::OneBased<PointValue, 3>;                     // per column
using CandidateWords = common::OneBased<WordNumber, 3>;
using CandidateLetters = common::OneBased<CategoryLetter, 3>;
using BoardTitles = common::OneBased<CategoryTitles, 3>;

// Entry i names which of the three old positions moves to position i. p1 and
// p2 are drawn by redrawing RandomBelow(4) while the value is 0 or taken; p3
// is what is left. Shared by the point values and the answers of a question.
using OrderOfThree = common::OneBased<int, 3>;
OrderOfThree DrawOrderOfThree(console::Console& console);

// The round's three point values, each 5..25 in steps of 5.
void DrawPointValues(console::Console& console, PointValues& pointValues);
// The same values in an order drawn by DrawOrderOfThree.
void ShufflePointValues(console::Console& console, PointValues& pointValues);
// Three free words, from three categories when six tries allow it, and their
// category letters.
void DrawCandidateWords(console::Console& console, CandidateWords& candidateWords,
                        CandidateLetters& candidateLetters, const UsedMarks& usedMarks,
                        const WordCategories& wordCategory, std::int16_t wordCount);
// Frees words 1..wordCount and sets drawCounter to 2.
void ResetUsedMarks(UsedMarks& usedMarks, std::int16_t wordCount, std::int16_t& drawCounter);
// The columns' title lines for the candidates' categories.
void FillBoardTitles(const WordBank& bank, const CandidateLetters& candidateLetters,
                     BoardTitles& boardTitles);
// The same in the built-in bank.
void FillBoardTitles(const CandidateLetters& candidateLetters, BoardTitles& boardTitles);

}  // namespace words
