// The one loader of word lists: every reader's rows are checked here against
// what the game's screens and draws need, and become a word bank.
#include "words/word_list.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "console/glyphs.h"
#include "words/delimited_reader.h"
#include "words/kvtml_reader.h"
#include "words/text_encoding.h"
#include "words/transliterate.h"
#include "words/word_bank.h"

namespace words {
namespace {

constexpr std::size_t kShownProblems = 20;

// The explanation line binds a pair hardest: a distractor's line in the
// English direction reads " The English word for " + German + " is " +
// English + "." in a field of 70 characters.
constexpr std::size_t kExplanationWidth = 70;
constexpr std::size_t kExplanationFrame = std::string_view(" The English word for  is .").size();
constexpr std::size_t kMaxPairLength = kExplanationWidth - kExplanationFrame;  // 43

// Which letter of the list a German letter becomes, for the messages.
struct LetterSubstitute {
  char substitute;
  std::string_view letter;
};
constexpr LetterSubstitute kLetterOf[] = {{'|', "ü"}, {'~', "ä"}, {'\\', "Ä"}, {'^', "ö"},
                                          {'=', "Ö"}, {'$', "ß"}, {'@', "Ü"}};

std::string_view LetterFor(char substitute) {
  for (const LetterSubstitute& row : kLetterOf) {
    if (row.substitute == substitute) return row.letter;
  }
  return "";
}

// Blanks and no-break spaces at either end go; the ones inside stay.
std::string_view TrimmedText(std::string_view text) {
  constexpr std::string_view kNoBreakSpace = "\xC2\xA0";
  for (;;) {
    if (text.starts_with(' ') || text.starts_with('\t')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kNoBreakSpace)) {
      text.remove_prefix(kNoBreakSpace.size());
    } else if (text.ends_with(' ') || text.ends_with('\t')) {
      text.remove_suffix(1);
    } else if (text.ends_with(kNoBreakSpace)) {
      text.remove_suffix(kNoBreakSpace.size());
    } else {
      return text;
    }
  }
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

std::string CodePointName(char32_t codePoint) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string hex;
  for (int shift = codePoint > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
    hex += kHex[(codePoint >> shift) & 0xF];
  }
  return "U+" + hex;
}

// A character as the message shows it: itself, or its number for one that
// would not show.
std::string CharacterShown(char32_t codePoint) {
  if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) {
    return CodePointName(codePoint);
  }
  std::string shown = "\"";
  AppendUtf8(shown, codePoint);
  return shown + "\" (" + CodePointName(codePoint) + ")";
}

// A message quotes what a file holds, and goes to a terminal: control
// characters (line breaks, escapes, C1 controls) are written as their
// numbers, and bytes that are not UTF-8 as theirs, so that it stays one line
// and the terminal takes nothing in it as a command.
std::string OneSafeLine(std::string_view text) {
  std::string safe;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const auto codePoint = NextCodePoint(text, at);
    if (!codePoint) {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      const auto byte = static_cast<unsigned char>(text[start]);
      safe += "<0x";
      safe += kHex[byte >> 4];
      safe += kHex[byte & 0xF];
      safe += '>';
    } else if (*codePoint < 0x20 || (*codePoint >= 0x7F && *codePoint < 0xA0)) {
      safe += '<';
      safe += CodePointName(*codePoint);
      safe += '>';
    } else {
      safe += text.substr(start, at - start);
    }
  }
  return safe;
}

// What a text is in a message: "the German text", "the category title".
enum class Field { kGerman, kEnglish, kGermanTitle, kEnglishTitle };
std::string_view FieldName(Field field) {
  switch (field) {
    case Field::kGerman:
      return "German";
    case Field::kEnglish:
      return "English";
    case Field::kGermanTitle:
      return "German category title";
    case Field::kEnglishTitle:
      return "English category title";
  }
  return "";
}
bool IsGerman(Field field) {
  return field == Field::kGerman || field == Field::kGermanTitle;
}

// The text in stored form: code page 437 codes, German letters of a German
// text as their substitutes. Nothing, and the problem, for what the screens
// cannot show or a German text would misread.
std::optional<std::string> StoredForm(std::string_view utf8, Field field, std::string& problem) {
  const std::string what = std::string(FieldName(field)) + " " + Quoted(utf8);
  std::string stored;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto codePoint = NextCodePoint(utf8, at);
    if (!codePoint) {
      problem = what + " is not valid UTF-8";
      return std::nullopt;
    }
    if (*codePoint == '\n' || *codePoint == '\r') {
      problem = what + " holds a line break";
      return std::nullopt;
    }
    if (*codePoint == 0xA0) {  // a no-break space, as HTML and spreadsheets write it
      stored += ' ';
      continue;
    }
    if (*codePoint < 0x80) {
      const char c = static_cast<char>(*codePoint);
      if (*codePoint < 0x20 || *codePoint == 0x7F) {
        problem = what + " holds the control character " + CodePointName(*codePoint);
        return std::nullopt;
      }
      if (IsGerman(field) && IsSubstitute(c)) {
        problem = what + " holds \"" + std::string(1, c) +
                  "\", which the game keeps for the letter " + std::string(LetterFor(c)) +
                  " in German texts: leave it out";
        return std::nullopt;
      }
      stored += c;
      continue;
    }
    const auto code = console::Cp437FromCodePoint(*codePoint);
    if (!code || *code < 0x80) {
      problem = what + " holds " + CharacterShown(*codePoint) + ", which the screens cannot show";
      return std::nullopt;
    }
    const auto substitute = IsGerman(field) ? SubstituteFor(*code) : std::nullopt;
    stored += substitute ? *substitute : static_cast<char>(*code);
  }
  return stored;
}

// A stored text as the screens show it: a German one's substitutes as the
// letters they stand for, in code page 437.
std::string ShownForm(std::string_view stored, bool german) {
  std::string shown(stored);
  if (german) TransliterateGerman(shown, static_cast<int>(shown.size()));
  return shown;
}

// The rule for how much room the ASCII spelling of a text needs. A terminal
// that shows only ASCII spells each German letter with two ("ae", "ss"),
// in English texts too, where the whole text finds room, else every one with
// one letter; a list's texts must find that room where they are shown, so
// that they read the German way on every screen. This function is the one
// place that counts it: a looser rule changes only it and its callers' limits.
std::size_t AsciiSpelledLength(std::string_view shown) {
  std::size_t length = 0;
  for (const char c : shown) {
    const auto spelled = console::GermanAsciiSpelling(static_cast<std::uint8_t>(c));
    length += spelled.empty() ? 1 : spelled.size();
  }
  return length;
}

template <typename N>
std::string Number(N n) {
  return std::to_string(n);
}

// A title of at most 16 characters in the middle of 16, the odd blank on the
// left, as the built-in titles stand; moved left as far as its ASCII spelling
// needs to find room in the 16 columns.
std::string Centred(std::string_view stored, bool german) {
  const std::size_t centre = (kTitleLength - stored.size() + 1) / 2;
  const std::size_t spelled = AsciiSpelledLength(ShownForm(stored, german));
  std::string centred(std::min(centre, kTitleLength - std::min(spelled, kTitleLength)), ' ');
  centred += stored;
  centred.resize(kTitleLength, ' ');
  return centred;
}

// A text as the player wrote it (UTF-8), from its stored form.
std::string ShownUtf8(std::string_view stored, bool german) {
  std::string utf8;
  for (const char c : ShownForm(stored, german))
    utf8 += console::Utf8Glyph(static_cast<std::uint8_t>(c));
  return utf8;
}

std::string_view Unpadded(std::string_view title) {
  const auto first = title.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

struct Word {
  std::string german;  // stored form
  std::string english;
  std::size_t file;  // index into the files
  int line;
  std::string where;
};

struct PendingCategory {
  std::string englishTitle;  // stored form, not yet centred
  std::string germanTitle;
  std::vector<Word> words;
};

// Everything the checks find, in the order they find it; sorted by file and
// line at the end.
class Checker {
 public:
  explicit Checker(std::span<const ListFile> files) : files_(files) {}

  LoadResult Run() {
    for (std::size_t f = 0; f < files_.size(); ++f) CheckFile(f);
    // A rejected row leaves its category short: the answers rule is judged
    // only once every row has passed, so that it never blames the others.
    if (problems_.empty()) {
      for (const PendingCategory& category : categories_) CheckDistractors(category);
    }
    LoadResult result;
    if (problems_.empty()) result.bank = Build();
    result.problems = Sorted(std::move(problems_));
    result.warnings = Sorted(std::move(warnings_));
    return result;
  }

 private:
  struct Placed {
    std::size_t file;
    Problem problem;
  };

  void Report(std::vector<Placed>& to, std::size_t file, int line, std::string_view where,
              std::string text) {
    to.push_back(
        {file, {files_[file].name, line, line > 0 ? "" : std::string(where), std::move(text)}});
  }

  void CheckFile(std::size_t f) {
    const ListFile& file = files_[f];
    for (const Problem& problem : file.problems) problems_.push_back({f, problem});
    if (file.rows.empty() && file.problems.empty()) {
      Report(problems_, f, 0, "", "holds no words");
    }
    for (const ListRow& row : file.rows) CheckRow(f, row);
  }

  // A row's four texts, each in stored form and within its length.
  void CheckRow(std::size_t f, const ListRow& row) {
    const auto report = [&](std::string text) {
      Report(problems_, f, row.line, row.where, std::move(text));
    };
    const std::string_view german = TrimmedText(row.german);
    const std::string_view english = TrimmedText(row.english);
    if (german.empty() || english.empty()) {
      report(std::string(german.empty() ? "no German text" : "no English text") +
             ": each line holds German and English, separated by a tab, a comma or a semicolon");
      return;
    }
    const auto germanStored = Checked(german, Field::kGerman, report);
    const auto englishStored = Checked(english, Field::kEnglish, report);
    const auto titles = CheckedTitles(row, report);
    if (!germanStored || !englishStored || !titles) return;
    if (!PairFits(german, *germanStored, english, *englishStored, report)) return;
    AddWord(f, row, *titles, {*germanStored, *englishStored, f, row.line, row.where});
  }

  template <typename Report>
  std::optional<std::string> Checked(std::string_view text, Field field, const Report& report) {
    std::string problem;
    auto stored = StoredForm(text, field, problem);
    if (!stored) {
      report(problem);
      return std::nullopt;
    }
    const bool title = field == Field::kGermanTitle || field == Field::kEnglishTitle;
    const std::size_t limit = title ? kTitleLength : kMaxTextLength;
    if (stored->size() > limit) {
      report(std::string(FieldName(field)) + " " + Quoted(text) + " is " + Number(stored->size()) +
             " characters long, at most " + Number(limit) + (title ? " fit a board column" : ""));
      return std::nullopt;
    }
    const std::size_t spelled = AsciiSpelledLength(ShownForm(*stored, IsGerman(field)));
    if (title && spelled > limit) {
      report(std::string(FieldName(field)) + " " + Quoted(text) + " is " + Number(spelled) +
             " characters long spelled in ASCII (ae for ä, ss for ß), at most " + Number(limit) +
             " fit a board column");
      return std::nullopt;
    }
    return stored;
  }

  // A category's titles stand on each of its rows; what is wrong with them
  // is said once, at the first.
  template <typename Report>
  std::optional<std::pair<std::string, std::string>> CheckedTitles(const ListRow& row,
                                                                   const Report& report) {
    const auto reportOnce = [&](std::string text) {
      if (reportedTitles_.insert(text).second) report(std::move(text));
    };
    const std::string_view english = TrimmedText(row.categoryEnglish);
    const std::string_view german = TrimmedText(row.categoryGerman);
    if (english.empty() || german.empty()) {
      reportOnce("a category without a title: write it as \"# category: ENGLISH / Deutsch\"");
      return std::nullopt;
    }
    const auto englishStored = Checked(english, Field::kEnglishTitle, reportOnce);
    const auto germanStored = Checked(german, Field::kGermanTitle, reportOnce);
    if (!englishStored || !germanStored) return std::nullopt;
    return std::pair{*englishStored, *germanStored};
  }

  // The explanation line must hold both texts, as shown and as spelled in
  // ASCII.
  template <typename Report>
  bool PairFits(std::string_view german, const std::string& germanStored, std::string_view english,
                const std::string& englishStored, const Report& report) {
    const std::size_t shown = germanStored.size() + englishStored.size();
    const std::size_t spelled = AsciiSpelledLength(ShownForm(germanStored, true)) +
                                AsciiSpelledLength(ShownForm(englishStored, false));
    if (shown <= kMaxPairLength && spelled <= kMaxPairLength) return true;
    std::string text = Quoted(german) + " and " + Quoted(english) + " are " + Number(shown) +
                       " characters long together";
    if (spelled != shown) text += " (" + Number(spelled) + " spelled in ASCII)";
    report(text + ", at most " + Number(kMaxPairLength) + " fit the explanation line");
    return false;
  }

  void AddWord(std::size_t f, const ListRow& row, const std::pair<std::string, std::string>& titles,
               Word word) {
    const auto [found, added] = categoryIndex_.try_emplace(titles, categories_.size());
    if (added) {
      if (categories_.size() == kMaxCategories) {
        categoryIndex_.erase(found);
        if (!tooManyCategories_) {
          Report(problems_, f, row.line, row.where,
                 "a 23rd category, " + Quoted(TrimmedText(row.categoryEnglish)) + ": at most " +
                     Number(kMaxCategories) + " fit the game");
        }
        tooManyCategories_ = true;
        return;
      }
      categories_.push_back({titles.first, titles.second, {}});
    }
    PendingCategory& category = categories_[found->second];
    const auto same = std::find_if(
        category.words.begin(), category.words.end(),
        [&](const Word& w) { return w.german == word.german && w.english == word.english; });
    if (same != category.words.end()) {
      const std::string firstPlace = same->line > 0 ? "line " + Number(same->line) : same->where;
      Report(warnings_, f, row.line, row.where,
             "warning: the same words as " +
                 (same->file == f ? firstPlace : files_[same->file].name + " " + firstPlace) +
                 ", played once");
      return;
    }
    // Past the last word number that fits, only the first word is reported.
    if (lastWord_ == kMarkCapacity) {
      if (!tooManyWords_) {
        Report(problems_, f, row.line, row.where,
               "word " + Number(kMarkCapacity + 1) + ": at most " + Number(kMarkCapacity) +
                   " words fit the game");
      }
      tooManyWords_ = true;
      return;
    }
    ++lastWord_;
    category.words.push_back(std::move(word));
  }

  // A question offers a word and two others of its category, all three
  // different in German and in English. A word that shares neither text with
  // the first other one it may stand with is checked against that one; where
  // every other shares a text with it, a working pair is one of each kind.
  void CheckDistractors(const PendingCategory& category) {
    const std::vector<Word>& words = category.words;
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (!HasDistractorPair(words, i)) {
        const Word& w = words[i];
        Report(problems_, w.file, w.line, w.where,
               "the category " + Quoted(ShownUtf8(category.englishTitle, false)) +
                   " has no two other words " + "whose German and English differ from " +
                   Quoted(ShownUtf8(w.german, true)) + " / " + Quoted(ShownUtf8(w.english, false)) +
                   " and from each other: a question needs three different answers");
      }
    }
  }

  static bool HasDistractorPair(const std::vector<Word>& words, std::size_t i) {
    const auto differs = [](const Word& a, const Word& b) {
      return a.german != b.german && a.english != b.english;
    };
    std::vector<const Word*> others;
    for (std::size_t j = 0; j < words.size(); ++j) {
      if (j != i && differs(words[i], words[j])) others.push_back(&words[j]);
    }
    if (others.size() < 2) return false;
    const Word& first = *others.front();
    bool sameGerman = false;
    bool sameEnglish = false;
    for (std::size_t k = 1; k < others.size(); ++k) {
      const Word& other = *others[k];
      if (differs(first, other)) return true;
      sameGerman = sameGerman || (other.german == first.german && other.english != first.english);
      sameEnglish = sameEnglish || (other.english == first.english && other.german != first.german);
    }
    return sameGerman && sameEnglish;
  }

  std::shared_ptr<const WordBank> Build() const {
    std::vector<WordBank::Category> categories;
    for (const PendingCategory& pending : categories_) {
      WordBank::Category& category = categories.emplace_back();
      category.englishTitle = Centred(pending.englishTitle, false);
      category.germanTitle = Centred(pending.germanTitle, true);
      for (const Word& word : pending.words) category.pairs.emplace_back(word.german, word.english);
    }
    return WordBank::FromCategories(std::move(categories));
  }

  std::vector<Problem> Sorted(std::vector<Placed> placed) const {
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      return a.file != b.file ? a.file < b.file : a.problem.line < b.problem.line;
    });
    std::vector<Problem> problems;
    for (Placed& p : placed) problems.push_back(std::move(p.problem));
    return problems;
  }

  std::span<const ListFile> files_;
  std::vector<Placed> problems_;
  std::vector<Placed> warnings_;
  std::vector<PendingCategory> categories_;
  std::map<std::pair<std::string, std::string>, std::size_t> categoryIndex_;
  WordNumber lastWord_{0};  // of the words kept so far
  bool tooManyWords_ = false;
  bool tooManyCategories_ = false;
  std::set<std::string> reportedTitles_;
};

bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<long>(suffix.size()),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b + 32 : b); });
}

bool IsDelimitedTextName(std::string_view name) {
  return EndsWithIgnoringCase(name, ".tsv") || EndsWithIgnoringCase(name, ".csv") ||
         EndsWithIgnoringCase(name, ".txt");
}

ListFile FileProblem(std::string_view name, std::string text) {
  ListFile file{std::string(name), {}, {}};
  file.problems.push_back({file.name, 0, "", std::move(text)});
  return file;
}

}  // namespace

ListFile TooLargeListFile(std::string_view name, std::size_t size) {
  return FileProblem(name, "is larger than 1 MB (" + Number(size) + " bytes)");
}

ListFile ReadListFile(std::string_view name, std::string_view bytes) {
  if (bytes.size() > kMaxListFileBytes) return TooLargeListFile(name, bytes.size());
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return FileProblem(name, "is empty");
  }
  if (LooksLikeKvtml(name, bytes)) return ReadKvtml(name, bytes);
  if (!IsDelimitedTextName(name)) {
    return FileProblem(name,
                       "is not a word list the game reads: its name must end in .tsv, "
                       ".csv, .txt or .kvtml");
  }
  if (LooksBinary(bytes)) return FileProblem(name, "holds binary data, not text");
  return ReadDelimitedText(name, bytes);
}

std::string TitleCutToFit(std::string_view utf8) {
  std::string problem;
  std::size_t fits = 0;
  for (std::size_t end = 0; end < utf8.size();) {
    if (!NextCodePoint(utf8, end)) return std::string(utf8);
    const auto stored = StoredForm(utf8.substr(0, end), Field::kGermanTitle, problem);
    if (!stored) return std::string(utf8);
    if (stored->size() > kTitleLength ||
        AsciiSpelledLength(ShownForm(*stored, true)) > kTitleLength) {
      break;
    }
    fits = end;
  }
  return std::string(TrimmedText(utf8.substr(0, fits)));
}

LoadResult LoadWordLists(std::span<const ListFile> files) {
  return Checker(files).Run();
}

std::string FormatProblem(const Problem& problem) {
  std::string line = problem.file;
  if (problem.line > 0) {
    line += ':';
    line += Number(problem.line);
  }
  line += ": ";
  if (problem.line <= 0 && !problem.where.empty()) {
    line += problem.where;
    line += ": ";
  }
  line += problem.text;
  return OneSafeLine(line);
}

std::vector<std::string> CheckReport(const LoadResult& result) {
  std::vector<std::string> lines;
  if (!result.bank) {
    for (std::size_t i = 0; i < std::min(result.problems.size(), kShownProblems); ++i) {
      lines.push_back(FormatProblem(result.problems[i]));
    }
    if (result.problems.size() > kShownProblems) {
      const std::size_t more = result.problems.size() - kShownProblems;
      lines.push_back("and " + Number(more) + (more == 1 ? " more problem" : " more problems"));
    }
    return lines;
  }
  for (const CategoryRow& row : result.bank->Table()) {
    lines.push_back(ShownUtf8(Unpadded(row.englishTitle), false) + " / " +
                    ShownUtf8(Unpadded(row.germanTitle), true) + ": " + Number(row.Size()) +
                    " words");
  }
  for (const Problem& warning : result.warnings) lines.push_back(FormatProblem(warning));
  return lines;
}

}  // namespace words
