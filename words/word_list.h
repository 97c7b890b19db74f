// Word lists from files: the neutral rows every reader hands over, and the
// one loader that checks them and builds a word bank from them.
//
// A reader (delimited text here, KVTML in words/kvtml_reader.h) turns one
// file's bytes into a ListFile: its rows in file order, and the problems that
// stopped it from reading further. It checks nothing of the game's rules;
// LoadWordLists does that for all files together, so no rule is written twice.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace words {

class WordBank;

// Printed as "FILE:LINE: text"; without a line as "FILE: where: text", or
// "FILE: text" when it concerns the whole file.
struct Problem {
  std::string file;
  int line = 0;       // 1-based; 0 where there is none
  std::string where;  // with line 0: the row's name, if any
  std::string text;
};

// One word as read: UTF-8 texts, untrimmed substitutes and all. Rows with the
// same two category titles form one category, in the order first met.
struct ListRow {
  std::string categoryEnglish;  // a reader with one title gives it for both
  std::string categoryGerman;
  std::string german;
  std::string english;
  int line = 0;       // 1-based line of the file; 0 where the reader has none
  std::string where;  // with line 0: what names the row instead ("lesson X, entry 3")
};

struct ListFile {
  std::string name;  // as the player gave it; every problem names it
  std::vector<ListRow> rows;
  std::vector<Problem> problems;  // what the reader could not read; any one stops the load
};

struct LoadResult {
  std::shared_ptr<const WordBank> bank;  // null when there is a problem
  std::vector<Problem> problems;         // every problem, in file and line order
  std::vector<Problem> warnings;         // repeated pairs, each played once
};

// The largest file a reader takes, each file.
inline constexpr std::size_t kMaxListFileBytes = 1024 * 1024;

// One file's bytes into rows by its format: KVTML by the extension .kvtml or
// by beginning as XML does (LooksLikeKvtml), otherwise by the extension
// (.tsv, .csv, .txt: delimited text). Size and binary data are checked here.
ListFile ReadListFile(std::string_view name, std::string_view bytes);
// What ReadListFile gives a file of more than kMaxListFileBytes, for a caller
// that does not hold all of its bytes.
ListFile TooLargeListFile(std::string_view name, std::size_t size);

// Checks every rule over all files together and builds the bank, or gives
// every problem. The files' categories follow each other in the order given.
LoadResult LoadWordLists(std::span<const ListFile> files);

// The problem's one printed line; control characters and bytes that are not
// UTF-8 in it are written as their numbers.
std::string FormatProblem(const Problem& problem);

// The longest beginning of a text that fits as a category title in both
// languages, for a title a reader makes up itself (from a file's name):
// nobody chose it as a title. A text the rules refuse for another reason
// comes back whole, for the loader to report.
std::string TitleCutToFit(std::string_view utf8);

// What --check prints: one line per category (English title, German title,
// number of words) and the warnings; or the first 20 problems and how many
// more. Titles as the player wrote them, in UTF-8.
std::vector<std::string> CheckReport(const LoadResult& result);

}  // namespace words
