// The vocabulary: the category table and the ten word lists as constant
// data, the per-word fields of the game state, and InitWordBank.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "common/bounded_text.h"
#include "common/one_based.h"

namespace words {

using WordNumber = std::int16_t;  // 1..312, one number across all categories
using CategoryLetter = char;      // 'a'..'v'; 'a'..'j' hold words

inline constexpr int kWordCount = 312;
inline constexpr int kMarkCapacity = 1093;

struct WordPair {
  std::string_view german;  // stored form, with substitute characters
  std::string_view english;
};

struct CategoryRow {
  CategoryLetter letter;
  std::string_view englishTitle;  // 16 characters
  std::string_view germanTitle;   // 16 characters, stored form
  WordNumber firstWord;           // 0 for the letters without words
  WordNumber lastWord;
  constexpr int Size() const { return firstWord == 0 ? 0 : lastWord - firstWord + 1; }
};

using UsedMarks = common::OneBased<char, kMarkCapacity>;       // ' ' free, 'x' chosen
using WordCategories = common::OneBased<char, kMarkCapacity>;  // category letter per word
using HeaderLine = common::BoundedText<80>;

// The 22 rows 'a'..'v' in letter order.
std::span<const CategoryRow> CategoryTable();
// The row of a letter 'a'..'v'.
const CategoryRow& CategoryRowOf(CategoryLetter letter);
// The row whose word range holds w (1..312).
const CategoryRow& CategoryRowOfWord(WordNumber w);
// The word list of a letter 'a'..'j': entry k of the category is element k - 1.
std::span<const WordPair> WordListOf(CategoryLetter letter);

// Sets each word's category letter, frees words 1..312, sets the header line.
void InitWordBank(WordCategories& wordCategory, std::int16_t& wordCount, HeaderLine& headerLine,
                  UsedMarks& usedMarks);

}  // namespace words
