// The KVTML reader on any bytes, and the loader on its rows: neither crashes
// or hangs, every problem is one line that names the file with no control
// character in it, a file without problems gives only rows with both texts
// and a category, and the loader builds a bank exactly when it finds no
// problem, and reports it in printable lines.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "words/kvtml_reader.h"
#include "words/word_bank.h"
#include "words/word_list.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// No byte a terminal would act on: C0 controls, DEL, and C1 in UTF-8.
bool Printable(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (byte == 0xC2 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::string_view kName = "f.kvtml";
  const words::ListFile file =
      words::ReadKvtml(kName, std::string_view(reinterpret_cast<const char*>(data), size));
  Check(file.name == kName);
  for (const words::Problem& problem : file.problems) {
    Check(problem.file == kName && problem.line >= 0);
    Check(!problem.text.empty() && Printable(words::FormatProblem(problem)));
  }
  for (const words::ListRow& row : file.rows) {
    Check(!row.german.empty() && !row.english.empty());
    Check(!row.categoryEnglish.empty() && !row.categoryGerman.empty());
    // The row's name, which a problem of the page (no lines) would show.
    Check(row.line > 0 && Printable(words::FormatProblem({file.name, 0, row.where, "x"})));
  }
  const words::LoadResult result = words::LoadWordLists(std::span(&file, 1));
  Check((result.bank != nullptr) == result.problems.empty());
  Check(file.problems.empty() || !result.problems.empty());
  for (const std::string& line : words::CheckReport(result)) Check(Printable(line));
  return 0;
}
