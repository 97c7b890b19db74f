// The word bank as the end-to-end harness reads it, one tab-separated line a
// row: "category", letter, English title, German title, first and last word
// number (0 0 for the letters without words); then "word", its number, German
// in stored form and English. The harness knows the bank from this program
// alone, never from the source's layout.
#include <cstdio>
#include <string_view>

#include "words/word_bank.h"

namespace {

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int main() {
  for (const words::CategoryRow& row : words::CategoryTable()) {
    std::printf("category\t%c\t", row.letter);
    Print(row.englishTitle);
    Print("\t");
    Print(row.germanTitle);
    std::printf("\t%d\t%d\n", row.firstWord, row.lastWord);
  }
  for (const words::CategoryRow& row : words::CategoryTable()) {
    if (row.Size() == 0) continue;
    const auto list = words::WordListOf(row.letter);
    for (int k = 1; k <= row.Size(); ++k) {
      const words::WordPair& pair = list[static_cast<std::size_t>(k - 1)];
      std::printf("word\t%d\t", row.firstWord + k - 1);
      Print(pair.german);
      Print("\t");
      Print(pair.english);
      Print("\n");
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
