// The vocabulary: the category table and the ten word lists as constant
// data, a word bank that is either those or a list loaded from files, the
// per-word fields of the game state, and InitWordBank.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/bounded_text.h"
#include "common/one_based.h"

namespace words {

// 1..wordCount, one number across all categories.
using WordNumber = common::Number<struct WordNumberKind, std::int16_t>;
// 'a'..'v'; built in, 'a'..'j' hold words.
using CategoryLetter = common::Number<struct CategoryLetterKind, char>;
// Whether a word was chosen since the last reset.
using UsedMark = common::Number<struct UsedMarkKind, char>;
inline constexpr UsedMark kFree{' '};
inline constexpr UsedMark kChosen{'x'};

inline constexpr int kWordCount = 312;  // of the built-in bank
inline constexpr int kMarkCapacity = 1093;
inline constexpr int kMaxCategories = 22;  // the letters 'a'..'v'
inline constexpr std::size_t kMaxTextLength = 30;
inline constexpr std::size_t kTitleLength = 16;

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

using UsedMarks = common::OneBased<UsedMark, kMarkCapacity>;
using WordCategories = common::OneBased<CategoryLetter, kMarkCapacity>;  // letter per word
using HeaderLine = common::BoundedText<80>;

// The words in play: the built-in bank, or a list loaded from files. A
// category's words have contiguous numbers from 1 on, in letter order, and
// its list's entry k is word firstWord + k - 1, as in the built-in bank.
// Texts are in stored form (German letters as substitutes, other letters as
// their code page 437 codes); titles are 16 characters, centred.
class WordBank {
 public:
  // One category of a loaded list: titles already centred, pairs in order.
  struct Category {
    std::string englishTitle;
    std::string germanTitle;
    std::vector<std::pair<std::string, std::string>> pairs;  // {german, english}
  };

  // A loaded bank of 1..22 categories, lettered 'a' on.
  static std::shared_ptr<const WordBank> FromCategories(std::vector<Category> categories);

  WordBank(std::span<const CategoryRow> table, std::span<const std::span<const WordPair>> lists);
  WordBank(const WordBank&) = delete;  // the rows and lists point into it
  WordBank& operator=(const WordBank&) = delete;

  // Every row of the table; the built-in one has 22, 'k'..'v' without words.
  std::span<const CategoryRow> Table() const { return table_; }
  // The row of a letter of the table.
  const CategoryRow& RowOf(CategoryLetter letter) const;
  // The row whose word range holds w (1..WordCount()).
  const CategoryRow& RowOfWord(WordNumber w) const;
  // The word list of a letter with words: entry k is element k - 1.
  std::span<const WordPair> ListOf(CategoryLetter letter) const;
  std::int16_t WordCount() const { return wordCount_; }
  // The categories that hold words.
  int CategoryCount() const { return static_cast<int>(lists_.size()); }

 private:
  WordBank() = default;

  std::span<const CategoryRow> table_;
  std::span<const std::span<const WordPair>> lists_;
  std::int16_t wordCount_ = 0;
  // A loaded bank's own storage, which table_ and lists_ view.
  std::vector<Category> categories_;
  std::vector<CategoryRow> ownRows_;
  std::vector<std::vector<WordPair>> ownPairs_;
  std::vector<std::span<const WordPair>> ownLists_;
};

// The 312 words compiled into the game.
const WordBank& BuiltInWordBank();

// The 22 rows 'a'..'v' in letter order.
std::span<const CategoryRow> CategoryTable();
// The row of a letter 'a'..'v'.
const CategoryRow& CategoryRowOf(CategoryLetter letter);
// The row whose word range holds w (1..312).
const CategoryRow& CategoryRowOfWord(WordNumber w);
// The word list of a letter 'a'..'j': entry k of the category is element k - 1.
std::span<const WordPair> WordListOf(CategoryLetter letter);

// Sets each word's category letter, frees words 1..wordCount, sets the
// header line.
void InitWordBank(const WordBank& bank, WordCategories& wordCategory, std::int16_t& wordCount,
                  HeaderLine& headerLine, UsedMarks& usedMarks);
// The same for the built-in bank.
void InitWordBank(WordCategories& wordCategory, std::int16_t& wordCount, HeaderLine& headerLine,
                  UsedMarks& usedMarks);

}  // namespace words
