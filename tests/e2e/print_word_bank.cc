// The word bank as the end-to-end harness reads it, one tab-separated line a
// row: "category", letter, English title, German title, first and last word
// number (0 0 for the letters without words); then "word", its number, German
// in stored form and English. The harness knows the bank from this program
// alone, never from the source's layout. With word-list files as arguments
// it prints the bank the game builds from them, as --words does.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_bank.h"
#include "words/word_list.h"

namespace {

void Print(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintBank(const words::WordBank& bank) {
  for (const words::CategoryRow& row : bank.Table()) {
    std::printf("category\t%c\t", char{row.letter});
    Print(row.englishTitle);
    Print("\t");
    Print(row.germanTitle);
    std::printf("\t%d\t%d\n", int{row.firstWord}, int{row.lastWord});
  }
  for (const words::CategoryRow& row : bank.Table()) {
    if (row.Size() == 0) continue;
    const auto list = bank.ListOf(row.letter);
    for (int k = 1; k <= row.Size(); ++k) {
      const words::WordPair& pair = list[static_cast<std::size_t>(k - 1)];
      std::printf("word\t%d\t", row.firstWord + k - 1);
      Print(pair.german);
      Print("\t");
      Print(pair.english);
      Print("\n");
    }
  }
}

std::string Contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    PrintBank(words::BuiltInWordBank());
  } else {
    std::vector<words::ListFile> files;
    for (int i = 1; i < argc; ++i) files.push_back(words::ReadListFile(argv[i], Contents(argv[i])));
    const words::LoadResult result = words::LoadWordLists(files);
    if (!result.bank) {
      for (const std::string& line : words::CheckReport(result))
        std::fprintf(stderr, "%s\n", line.c_str());
      return 1;
    }
    PrintBank(*result.bank);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
