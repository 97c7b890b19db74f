// The word bank held against the facts of its own content: category ranges
// and sizes, border word numbers, sample pairs, repeated texts and lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "words/word_bank.h"

namespace {

using words::CategoryLetter;
using words::WordNumber;

struct Bank {
  Bank() {
    wordCategory[313] = CategoryLetter{'#'};
    usedMarks[313] = words::UsedMark{'#'};
    words::InitWordBank(wordCategory, wordCount, headerLine, usedMarks);
  }
  words::WordCategories wordCategory;
  words::UsedMarks usedMarks;
  std::int16_t wordCount = 0;
  words::HeaderLine headerLine;
};

const words::WordPair& PairOf(WordNumber w) {
  const words::CategoryRow& row = words::CategoryRowOfWord(w);
  return words::WordListOf(row.letter)[static_cast<std::size_t>(w - row.firstWord)];
}

// The ranges stand in the category table alone; here they must follow each
// other from word 1 to 312 in letter order, each as long as its word list.
TEST(WordBankTest, CategoriesHoldTheirRangesInLetterOrder) {
  const auto table = words::CategoryTable();
  ASSERT_EQ(table.size(), 22u);
  CategoryLetter letter{'a'};
  WordNumber next{1};
  for (const words::CategoryRow& row : table) {
    SCOPED_TRACE(std::string("letter ") + char{row.letter});
    EXPECT_EQ(row.letter, letter);
    ++letter;
    EXPECT_EQ(&words::CategoryRowOf(row.letter), &row);
    if (row.letter > 'j') {
      EXPECT_EQ(row.Size(), 0);
      continue;
    }
    EXPECT_EQ(row.firstWord, next);
    EXPECT_EQ(words::WordListOf(row.letter).size(), static_cast<std::size_t>(row.Size()));
    next = static_cast<WordNumber>(row.lastWord + 1);
  }
  EXPECT_EQ(next, 313);
}

// The first and last word of every category, and the words on either side,
// belong where the table says, both as InitWordBank marks them and as
// CategoryRowOfWord finds them.
TEST(WordBankTest, BorderWordNumbersMapToTheirCategories) {
  const Bank bank;
  for (const words::CategoryRow& row : words::CategoryTable()) {
    if (row.Size() == 0) continue;
    for (WordNumber w : {row.firstWord, row.lastWord}) {
      SCOPED_TRACE("word " + std::to_string(w));
      EXPECT_EQ(bank.wordCategory[w], row.letter);
      EXPECT_EQ(words::CategoryRowOfWord(w).letter, row.letter);
    }
    if (row.firstWord > 1) {
      const auto before = static_cast<WordNumber>(row.firstWord - 1);
      EXPECT_EQ(bank.wordCategory[before], row.letter - 1) << "word " << before;
      EXPECT_EQ(words::CategoryRowOfWord(before).letter, row.letter - 1) << "word " << before;
    }
  }
}

TEST(WordBankTest, WordNumbersReachTheRightPairs) {
  struct Sample {
    int w;
    std::string_view german, english;
  };
  constexpr Sample kSamples[] = {
      {1, "wild", "fierce"},        {12, "ungl|cklick", "unhappy"},
      {46, "rund", "round"},        {47, "die Katze", "cat"},
      {99, "dae Adler", "eagle"},   {256, "der Allerheiligenabend", "Haloween"},
      {257, "der Vater", "father"}, {285, "die K|che", "kitchen"},
      {312, "die Wand", "wall"}};
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE("word " + std::to_string(sample.w));
    EXPECT_EQ(PairOf(WordNumber{sample.w}).german, sample.german);
    EXPECT_EQ(PairOf(WordNumber{sample.w}).english, sample.english);
  }
}

TEST(WordBankTest, OnlyTheKnownTextsRepeatWithinACategory) {
  std::set<std::string> repeats;
  for (CategoryLetter letter{'a'}; letter <= 'j'; ++letter) {
    const auto list = words::WordListOf(letter);
    for (std::size_t i = 0; i < list.size(); ++i) {
      for (std::size_t j = i + 1; j < list.size(); ++j) {
        const std::string where =
            std::string(1, letter) + " " + std::to_string(i + 1) + "/" + std::to_string(j + 1);
        if (list[i].german == list[j].german) repeats.insert(where + " german");
        if (list[i].english == list[j].english) repeats.insert(where + " english");
      }
    }
  }
  const std::set<std::string> expected = {"a 4/6 german", "a 16/45 german", "a 16/45 english",
                                          "e 9/10 german", "j 17/22 german"};
  EXPECT_EQ(repeats, expected);
}

TEST(WordBankTest, LongestTextsAre22GermanAnd16English) {
  std::size_t german = 0;
  std::size_t english = 0;
  for (CategoryLetter letter{'a'}; letter <= 'j'; ++letter) {
    for (const words::WordPair& pair : words::WordListOf(letter)) {
      german = std::max(german, pair.german.size());
      english = std::max(english, pair.english.size());
      EXPECT_FALSE(pair.german.empty());
      EXPECT_FALSE(pair.english.empty());
    }
  }
  EXPECT_EQ(german, 22u);
  EXPECT_EQ(english, 16u);
}

TEST(WordBankTest, TitlesKeepTheirStoredForm) {
  EXPECT_EQ(words::CategoryRowOf(words::CategoryLetter{'d'}).germanTitle, "   der K^rper   ");
  EXPECT_EQ(words::CategoryRowOf(words::CategoryLetter{'o'}).germanTitle, "   das \\u$ere   ");
  EXPECT_EQ(words::CategoryRowOf(words::CategoryLetter{'o'}).germanTitle[7], '\\');
  EXPECT_EQ(words::CategoryRowOf(words::CategoryLetter{'k'}).germanTitle, std::string(16, ' '));
  EXPECT_EQ(words::CategoryRowOf(words::CategoryLetter{'g'}).englishTitle, " CONVERSATIONAL ");
}

TEST(WordBankTest, InitFreesEveryWordAndSetsTheHeader) {
  const Bank bank;
  EXPECT_EQ(bank.wordCount, 312);
  for (WordNumber w{1}; w <= 312; ++w) ASSERT_EQ(bank.usedMarks[w], ' ') << w;
  EXPECT_EQ(bank.headerLine,
            "          SABLE-TAILED SOFTWARE`S BEGINNING GERMAN SHAREWARE WORTFINK");
  EXPECT_EQ(bank.headerLine.Size(), 69u);
  // Entries past the bank belong to nobody and are left as they were.
  EXPECT_EQ(bank.wordCategory[313], '#');
  EXPECT_EQ(bank.usedMarks[313], '#');
}

}  // namespace
