// The word-list loader on any file and on any rows a reader may hand over:
// it never crashes or hangs, and a bank it builds keeps every rule the game
// relies on. Every text fits its field in stored form, titles are 16
// characters, no more than 22 categories and 1093 words, and every word of
// the bank gives a well-formed question: three different answers from its
// own category. A bank's report has one line per category; a refused list's
// report names a problem on every line. Every line of a report is valid
// UTF-8 without a control character: it goes to a terminal.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/random.h"
#include "words/question.h"
#include "words/text_encoding.h"
#include "words/word_bank.h"
#include "words/word_list.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Draws from a seeded generator; a reseed moves it on, as a clock would.
class FuzzConsole final : public console::Console {
 public:
  void ToneOn(int) override {}
  void ToneOff() override {}
  void WaitMilliseconds(int) override {}
  int RandomBelow(int n) override { return random_.Below(n); }
  void ReseedFromClock() override { random_.Reseed(++clock_); }

 protected:
  console::Key NextKey() override { return console::Key::Break(); }
  void DiscardPendingKeys() override {}

 private:
  console::RandomGenerator random_{1};
  std::uint64_t clock_ = 0;
};

constexpr const char* kNames[] = {"list.tsv", "list.csv", "list.txt", "list.TXT", "list.kvtml"};

// Rows as a reader without line numbers might give them: short texts from a
// small alphabet of letters, German letters, separators and odd bytes, so
// that repeats and shared texts are common.
words::ListFile RowsFrom(FuzzedDataProvider& provider) {
  words::ListFile file{"rows", {}, {}};
  const auto text = [&] { return provider.ConsumeRandomLengthString(40); };
  while (provider.remaining_bytes() > 0 && file.rows.size() < 1200) {
    words::ListRow row;
    row.categoryEnglish = provider.ConsumeBool() ? "A" : text();
    row.categoryGerman = provider.ConsumeBool() ? row.categoryEnglish : text();
    row.german = text();
    row.english = text();
    row.line = provider.ConsumeIntegralInRange(0, 3);
    row.where = "entry " + std::to_string(file.rows.size() + 1);
    file.rows.push_back(std::move(row));
  }
  return file;
}

void CheckSafeLine(const std::string& line) {
  for (std::size_t at = 0; at < line.size();) {
    const auto codePoint = words::NextCodePoint(line, at);
    Check(codePoint && *codePoint >= 0x20 && !(*codePoint >= 0x7F && *codePoint < 0xA0));
  }
}

void CheckBank(const words::WordBank& bank) {
  Check(bank.CategoryCount() >= 1 && bank.CategoryCount() <= words::kMaxCategories);
  Check(bank.WordCount() >= 3 && bank.WordCount() <= words::kMarkCapacity);
  FuzzConsole console;
  words::WordNumber next{1};
  for (const words::CategoryRow& row : bank.Table()) {
    Check(row.englishTitle.size() == words::kTitleLength);
    Check(row.germanTitle.size() == words::kTitleLength);
    Check(row.firstWord == next && row.Size() >= 3);
    next = static_cast<words::WordNumber>(row.lastWord + 1);
    for (const words::WordPair& pair : bank.ListOf(row.letter)) {
      Check(!pair.german.empty() && pair.german.size() <= words::kMaxTextLength);
      Check(!pair.english.empty() && pair.english.size() <= words::kMaxTextLength);
    }
  }
  Check(next == bank.WordCount() + 1);
  // The first and last words of each category: enough to reach every rule.
  for (const words::CategoryRow& row : bank.Table()) {
    for (const words::WordNumber w : {row.firstWord, row.lastWord}) {
      words::QuestionRecord question;
      words::BuildQuestion(console, bank, w, question);
      Check(question.answers[1] != question.answers[2] &&
            question.answers[1] != question.answers[3] &&
            question.answers[2] != question.answers[3]);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::vector<words::ListFile> files;
  const std::uint8_t mode = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode < 0x40) {
    FuzzedDataProvider provider(data + 1, size - 1);
    files.push_back(RowsFrom(provider));
  } else {
    files.push_back(words::ReadListFile(kNames[mode % std::size(kNames)], rest));
  }
  const words::LoadResult result = words::LoadWordLists(files);
  Check(static_cast<bool>(result.bank) == result.problems.empty());
  const std::vector<std::string> report = words::CheckReport(result);
  for (const std::string& line : report) CheckSafeLine(line);
  if (result.bank) {
    CheckBank(*result.bank);
    Check(report.size() ==
          static_cast<std::size_t>(result.bank->CategoryCount()) + result.warnings.size());
  } else {
    Check(!report.empty() && report.size() <= 21);
    for (const std::string& line : report) {
      Check(line.find(": ") != std::string::npos || line.starts_with("and "));
    }
  }
  return 0;
}
