// The page's "Your own words": the files and the remembered rows the page
// hands over are read and checked by the one loader, its --check lines and
// the checked rows go back to the page, and a list that checks is the one
// the game plays: at once before the game starts, else from the next game.
#include "web/own_words.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "words/word_bank.h"
#include "words/word_list.h"

// clang-format off
EM_JS(void, wortfink_own_words_start, (), { Module.ownWords.start(Module); });
EM_JS(void, wortfink_own_words_switched, (), { Module.ownWords.switched(); });
EM_JS(void, wortfink_words_line, (const char* text), { Module.ownWords.line(UTF8ToString(text)); });
EM_JS(void, wortfink_words_checked_row, (const char* categoryEnglish, const char* categoryGerman,
                                         const char* german, const char* english), {
  Module.ownWords.row(UTF8ToString(categoryEnglish), UTF8ToString(categoryGerman),
                      UTF8ToString(german), UTF8ToString(english));
});
// clang-format on

namespace {

// What the page sent since its last wortfink_words_begin.
std::vector<words::ListFile>& SentFiles() {
  static std::vector<words::ListFile> files;
  return files;
}

// The list in play (null: the built-in words), and the one chosen for the
// next game.
struct Banks {
  std::shared_ptr<const words::WordBank> playing;
  std::shared_ptr<const words::WordBank> next;
  bool nextIsBuiltIn = false;
};

Banks& OwnBanks() {
  static Banks banks;
  return banks;
}

}  // namespace

std::shared_ptr<const words::WordBank> OwnWordsOfThePage() {
  wortfink_own_words_start();
  return OwnBanks().playing;
}

const words::WordBank* NextWordBankOfThePage() {
  Banks& banks = OwnBanks();
  if (!banks.next && !banks.nextIsBuiltIn) return nullptr;
  banks.playing = std::move(banks.next);
  banks.next = nullptr;
  banks.nextIsBuiltIn = false;
  wortfink_own_words_switched();
  return banks.playing ? banks.playing.get() : &words::BuiltInWordBank();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void wortfink_words_begin() {
  SentFiles().clear();
}

// The most bytes of a file the page sends: one more than a list may have.
EMSCRIPTEN_KEEPALIVE double wortfink_words_bytes_to_send() {
  return static_cast<double>(words::kMaxListFileBytes + 1);
}

// A file the player chose, read by its format as --words reads it: its
// first size bytes, of fileSize in all.
EMSCRIPTEN_KEEPALIVE void wortfink_words_file(const char* name, const char* bytes, int size,
                                              double fileSize) {
  if (fileSize > static_cast<double>(words::kMaxListFileBytes)) {
    SentFiles().push_back(words::TooLargeListFile(name, static_cast<std::size_t>(fileSize)));
    return;
  }
  SentFiles().push_back(
      words::ReadListFile(name, std::string_view(bytes, static_cast<std::size_t>(size))));
}

// A file the browser could not read (a folder, say).
EMSCRIPTEN_KEEPALIVE void wortfink_words_unreadable(const char* name, const char* why) {
  words::ListFile file{name, {}, {}};
  file.problems.push_back({file.name, 0, "", std::string("cannot be read (") + why + ")"});
  SentFiles().push_back(std::move(file));
}

// A remembered row; the rows of one list make one file named after it.
EMSCRIPTEN_KEEPALIVE void wortfink_words_row(const char* list, const char* categoryEnglish,
                                             const char* categoryGerman, const char* german,
                                             const char* english) {
  std::vector<words::ListFile>& files = SentFiles();
  if (files.empty() || files.back().name != list) files.push_back({list, {}, {}});
  words::ListFile& file = files.back();
  file.rows.push_back({categoryEnglish, categoryGerman, german, english, 0,
                       "word " + std::to_string(file.rows.size() + 1)});
}

// Checks what was sent and hands the page the --check lines, and the rows
// when the list checks; with install 1 that list is played from the start,
// with 2 from the next game. 1 when it checks.
EMSCRIPTEN_KEEPALIVE int wortfink_words_check(int install) {
  const words::LoadResult result = words::LoadWordLists(SentFiles());
  for (const std::string& line : words::CheckReport(result)) wortfink_words_line(line.c_str());
  if (!result.bank) return 0;
  for (const words::ListFile& file : SentFiles()) {
    for (const words::ListRow& row : file.rows) {
      wortfink_words_checked_row(row.categoryEnglish.c_str(), row.categoryGerman.c_str(),
                                 row.german.c_str(), row.english.c_str());
    }
  }
  Banks& banks = OwnBanks();
  if (install == 1) banks.playing = result.bank;
  if (install == 2) {
    banks.next = result.bank;
    banks.nextIsBuiltIn = false;
  }
  return 1;
}

// The built-in words from the next game on.
EMSCRIPTEN_KEEPALIVE void wortfink_words_built_in_next() {
  OwnBanks().next = nullptr;
  OwnBanks().nextIsBuiltIn = true;
}

}  // extern "C"
