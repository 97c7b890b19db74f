// Display transliteration: each substitute character becomes its CP437
// letter, only within the given width, and a second pass changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "words/transliterate.h"
#include "words/word_bank.h"

namespace {

std::string Transliterated(std::string text, int width) {
  words::TransliterateGerman(text, width);
  return text;
}

TEST(TransliterateTest, ReplacesSubstitutesWithinTheWidth) {
  struct Case {
    std::string stored;
    int width;
    std::string display;
  };
  const Case kCases[] = {
      {"gro$", 50, "gro\xE1"},
      {"ungl|cklick", 50,
       "ungl\x81"
       "cklick"},
      {"   das \\u$ere   ", 16,
       "   das \x8Eu\xE1"
       "ere   "},
      {"   der K^rper   ", 16, "   der K\x94rper   "},
      {"|~\\^=$", 16, "\x81\x84\x8E\x94\x99\xE1"},
      {"father", 50, "father"},
      {"", 16, ""},
      // Positions past the width are not examined.
      {"$$$$$$$$$$$$$$$$$", 16, std::string(16, '\xE1') + "$"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE("\"" + c.stored + "\" width " + std::to_string(c.width));
    const std::string once = Transliterated(c.stored, c.width);
    EXPECT_EQ(once, c.display);
    EXPECT_EQ(Transliterated(once, c.width), once);
  }
}

TEST(TransliterateTest, NoStoredTextKeepsASubstituteOnScreen) {
  const std::string substitutes = "|~\\^=$";
  for (words::CategoryLetter letter{'a'}; letter <= 'j'; ++letter) {
    for (const words::WordPair& pair : words::WordListOf(letter)) {
      const std::string german =
          Transliterated(std::string(pair.german), words::kQuestionTextWidth);
      EXPECT_EQ(german.find_first_of(substitutes), std::string::npos) << pair.german;
      EXPECT_EQ(german.size(), pair.german.size());
      EXPECT_EQ(Transliterated(std::string(pair.english), words::kQuestionTextWidth), pair.english);
    }
  }
  for (const words::CategoryRow& row : words::CategoryTable()) {
    EXPECT_EQ(
        Transliterated(std::string(row.germanTitle), words::kTitleWidth).find_first_of(substitutes),
        std::string::npos)
        << row.germanTitle;
  }
}

}  // namespace
