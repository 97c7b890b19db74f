// Delimited text: records and quoted fields, the separator found from the
// first records, comment and header lines, HTML in fields. The rows go to
// the loader unchecked.
#include "words/delimited_reader.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "words/text_encoding.h"

namespace words {
namespace {

constexpr std::size_t kSampledRecords = 20;
constexpr std::array<char, 3> kSeparatorsByPreference = {'\t', ';', ','};

struct Record {
  std::vector<std::string> fields;
  int line = 0;
};

// Where the reading stands in the decoded text.
struct Cursor {
  std::string_view text;
  std::size_t at = 0;
  int line = 1;
  bool AtEnd() const { return at >= text.size(); }
};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Moves past one line end (CRLF, LF or a lone CR) if the cursor is at one.
bool SkipLineEnd(Cursor& c) {
  if (c.AtEnd()) return false;
  if (c.text[c.at] == '\r') {
    ++c.at;
    if (!c.AtEnd() && c.text[c.at] == '\n') ++c.at;
  } else if (c.text[c.at] == '\n') {
    ++c.at;
  } else {
    return false;
  }
  ++c.line;
  return true;
}

// The rest of the line, its end consumed.
std::string_view TakeLine(Cursor& c) {
  const std::size_t start = c.at;
  while (!c.AtEnd() && c.text[c.at] != '\n' && c.text[c.at] != '\r') ++c.at;
  const std::string_view line = c.text.substr(start, c.at - start);
  SkipLineEnd(c);
  return line;
}

// One record by RFC 4180: a field that starts with a quote runs to the
// closing quote, "" inside it is one quote, and it may hold line ends; a
// quote later in a field is taken as it is. Nothing when a quote is never
// closed; quoteLine then says where it opened.
std::optional<Record> TakeRecord(Cursor& c, char separator, int& quoteLine) {
  Record record{{}, c.line};
  std::string field;
  bool inQuotes = false;
  bool quoted = false;
  while (!c.AtEnd()) {
    const char ch = c.text[c.at];
    if (inQuotes) {
      if (ch == '"') {
        const bool doubled = c.at + 1 < c.text.size() && c.text[c.at + 1] == '"';
        if (doubled) field += '"';
        inQuotes = doubled;
        c.at += doubled ? 2 : 1;
      } else {
        if (ch == '\n' || (ch == '\r' && (c.at + 1 >= c.text.size() || c.text[c.at + 1] != '\n'))) {
          ++c.line;
        }
        field += ch;
        ++c.at;
      }
    } else if (ch == separator) {
      record.fields.push_back(std::move(field));
      field.clear();
      quoted = false;
      ++c.at;
    } else if (SkipLineEnd(c)) {
      break;
    } else if (ch == '"' && !quoted && Trimmed(field).empty()) {
      field.clear();
      inQuotes = quoted = true;
      quoteLine = c.line;
      ++c.at;
    } else {
      field += ch;
      ++c.at;
    }
  }
  if (inQuotes) return std::nullopt;
  record.fields.push_back(std::move(field));
  return record;
}

bool IsBlank(const Record& record) {
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& field) { return Trimmed(field).empty(); });
}

bool IsCommentStart(const Cursor& c) {
  return !c.AtEnd() && c.text[c.at] == '#';
}

// "#name:value" with the name in lower case; nothing for a plain comment.
struct Directive {
  std::string name;
  std::string_view value;
};
std::optional<Directive> DirectiveOf(std::string_view line) {
  std::string_view rest = Trimmed(line.substr(1));
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string name = Lowered(Trimmed(rest.substr(0, colon)));
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz ") != std::string::npos) {
    return std::nullopt;
  }
  return Directive{std::move(name), Trimmed(rest.substr(colon + 1))};
}

// The flashcard program's names for separators, or the character itself.
std::optional<char> SeparatorNamed(std::string_view value) {
  struct Named {
    std::string_view name;
    char separator;
  };
  constexpr Named kNames[] = {{"tab", '\t'},  {"comma", ','}, {"semicolon", ';'},
                              {"space", ' '}, {"pipe", '|'},  {"colon", ':'}};
  const std::string lowered = Lowered(value);
  for (const Named& named : kNames) {
    if (lowered == named.name) return named.separator;
  }
  if (value.size() == 1) return value[0];
  return std::nullopt;
}

// The first records' field counts for each separator: the first (by
// preference) that splits every sampled record alike in two or more fields,
// else the one that splits the most records.
char DetectSeparator(Cursor c) {
  std::array<std::vector<std::size_t>, kSeparatorsByPreference.size()> counts;
  for (std::size_t i = 0; i < kSeparatorsByPreference.size(); ++i) {
    Cursor probe = c;
    int quoteLine = 0;
    while (!probe.AtEnd() && counts[i].size() < kSampledRecords) {
      if (IsCommentStart(probe)) {
        TakeLine(probe);
        continue;
      }
      const auto record = TakeRecord(probe, kSeparatorsByPreference[i], quoteLine);
      if (!record) break;
      if (!IsBlank(*record)) counts[i].push_back(record->fields.size());
    }
  }
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto& n = counts[i];
    if (!n.empty() && n.front() >= 2 &&
        std::all_of(n.begin(), n.end(), [&](std::size_t count) { return count == n.front(); })) {
      return kSeparatorsByPreference[i];
    }
  }
  std::size_t best = 0;
  std::size_t bestSplit = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const auto split = static_cast<std::size_t>(std::count_if(
        counts[i].begin(), counts[i].end(), [](std::size_t count) { return count >= 2; }));
    if (split > bestSplit) {
      best = i;
      bestSplit = split;
    }
  }
  return kSeparatorsByPreference[best];
}

struct NamedEntity {
  std::string_view name;
  char32_t codePoint;
};
constexpr NamedEntity kEntities[] = {
    {"amp", U'&'},         {"lt", U'<'},          {"gt", U'>'},          {"quot", U'"'},
    {"apos", U'\''},       {"nbsp", U'\u00A0'},   {"auml", U'\u00E4'},   {"ouml", U'\u00F6'},
    {"uuml", U'\u00FC'},   {"Auml", U'\u00C4'},   {"Ouml", U'\u00D6'},   {"Uuml", U'\u00DC'},
    {"szlig", U'\u00DF'},  {"eacute", U'\u00E9'}, {"egrave", U'\u00E8'}, {"agrave", U'\u00E0'},
    {"ccedil", U'\u00E7'}, {"ndash", U'\u2013'},  {"mdash", U'\u2014'},  {"hellip", U'\u2026'},
};

// The character an entity after '&' names, and its length up to ';'.
std::optional<char32_t> EntityAt(std::string_view text, std::size_t& length) {
  const auto end = text.find(';');
  if (end == std::string_view::npos || end > 10) return std::nullopt;
  const std::string_view body = text.substr(0, end);
  length = end + 1;
  if (body.starts_with("#")) {
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return std::nullopt;
    char32_t value = 0;
    for (const char d : digits) {
      const int digit = d >= '0' && d <= '9'                        ? d - '0'
                        : hex && Lower(d) >= 'a' && Lower(d) <= 'f' ? Lower(d) - 'a' + 10
                                                                    : -1;
      if (digit < 0) return std::nullopt;
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      if (value > 0x10FFFF) return std::nullopt;
    }
    return value;
  }
  for (const NamedEntity& entity : kEntities) {
    if (entity.name == body) return entity.codePoint;
  }
  return std::nullopt;
}

// Tags dropped (a line break or block as a blank), media references such as
// "[sound:x.mp3]" dropped, entities decoded; an unknown entity stays.
std::string PlainTextOfHtml(std::string_view html) {
  std::string out;
  for (std::size_t at = 0; at < html.size();) {
    const char ch = html[at];
    if (ch == '<') {
      const auto end = html.find('>', at);
      if (end == std::string_view::npos) break;
      const std::string tag = Lowered(html.substr(at + 1, end - at - 1));
      if (tag.starts_with("br") || tag.starts_with("div") || tag.starts_with("/div") ||
          tag.starts_with("p") || tag.starts_with("/p")) {
        out += ' ';
      }
      at = end + 1;
    } else if (ch == '[' && html.substr(at).starts_with("[sound:")) {
      const auto end = html.find(']', at);
      at = end == std::string_view::npos ? html.size() : end + 1;
    } else if (ch == '&') {
      std::size_t length = 0;
      const auto entity = EntityAt(html.substr(at + 1), length);
      if (entity) {
        AppendUtf8(out, *entity);
        at += 1 + length;
      } else {
        out += ch;
        ++at;
      }
    } else {
      out += ch;
      ++at;
    }
  }
  return out;
}

// The file's name without its folders and extension, as much of it as
// fits a title.
std::string FileTitle(std::string_view name) {
  const auto slash = name.find_last_of('/');
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return TitleCutToFit(name);
}

// What the columns hold, 0-based; -1 where the file has none.
struct Columns {
  int german = 0;
  int english = 1;
  int category = 2;
  int deck = -1;
  std::vector<int> skipped;  // the flashcard export's id, note type and tag columns
};

// The header names of a column, in lower case.
enum class Role { kNone, kGerman, kEnglish, kCategory };
Role RoleNamed(std::string_view cell) {
  const std::string name = Lowered(Trimmed(cell));
  if (name == "german" || name == "deutsch" || name == "de") return Role::kGerman;
  if (name == "english" || name == "englisch" || name == "en") return Role::kEnglish;
  if (name == "category" || name == "kategorie") return Role::kCategory;
  return Role::kNone;
}

// The columns a header names, when it names both languages.
std::optional<Columns> ColumnsNamed(const std::vector<std::string>& cells) {
  Columns columns{-1, -1, -1, -1, {}};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const int column = static_cast<int>(i);
    switch (RoleNamed(cells[i])) {
      case Role::kGerman:
        if (columns.german < 0) columns.german = column;
        break;
      case Role::kEnglish:
        if (columns.english < 0) columns.english = column;
        break;
      case Role::kCategory:
        if (columns.category < 0) columns.category = column;
        break;
      case Role::kNone:
        break;
    }
  }
  if (columns.german < 0 || columns.english < 0) return std::nullopt;
  return columns;
}

// Without a header the note's fields are the columns left after the
// export's own: German, English, then the category unless a deck names it.
Columns DefaultColumns(std::vector<int> skipped, int deck) {
  std::vector<int> special = skipped;
  if (deck >= 0) special.push_back(deck);
  std::vector<int> free;
  for (int column = 0; free.size() < 3; ++column) {
    if (std::find(special.begin(), special.end(), column) == special.end()) free.push_back(column);
  }
  return {free[0], free[1], deck >= 0 ? -1 : free[2], deck, std::move(skipped)};
}

std::string_view FieldAt(const Record& record, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= record.fields.size()) return {};
  return record.fields[static_cast<std::size_t>(column)];
}

// "ENGLISH / deutsch", or one title for both.
void SplitTitles(std::string_view text, std::string& english, std::string& german) {
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) {
    english = german = std::string(Trimmed(text));
  } else {
    english = std::string(Trimmed(text.substr(0, slash)));
    german = std::string(Trimmed(text.substr(slash + 1)));
  }
}

// The last part of a deck's path ("Deutsch::Tiere" is "Tiere").
std::string_view DeckTitle(std::string_view deck) {
  const auto last = deck.rfind("::");
  return last == std::string_view::npos ? deck : deck.substr(last + 2);
}

// The reading of one file, from its decoded text.
class Reader {
 public:
  Reader(std::string_view name, std::string_view text) : text_(text) {
    file_.name = name;
    SplitTitles(FileTitle(name), englishTitle_, germanTitle_);
  }

  ListFile Read() {
    Cursor c{text_};
    ReadLeadingDirectives(c);
    if (!separator_) separator_ = DetectSeparator(c);
    columns_ = DefaultColumns(skipped_, deck_);
    while (!c.AtEnd() && file_.problems.empty()) {
      if (IsCommentStart(c)) {
        ReadComment(TakeLine(c));
        continue;
      }
      int quoteLine = 0;
      const auto record = TakeRecord(c, *separator_, quoteLine);
      if (!record) {
        file_.problems.push_back({file_.name, quoteLine, "",
                                  "a quoted field opens here and is never closed (a missing \")"});
        break;
      }
      if (!IsBlank(*record)) TakeDataRecord(*record);
    }
    return std::move(file_);
  }

 private:
  // The export headers stand before the first record; the separator must be
  // known before the records are split.
  void ReadLeadingDirectives(Cursor c) {
    while (IsCommentStart(c)) {
      const auto directive = DirectiveOf(TakeLine(c));
      if (!directive) continue;
      if (directive->name == "separator") separator_ = SeparatorNamed(directive->value);
      const auto column = [&] {
        const std::string_view v = directive->value;
        int n = 0;
        for (const char d : v) {
          if (d < '0' || d > '9' || n > 1000) return -1;
          n = n * 10 + (d - '0');
        }
        return v.empty() ? -1 : n - 1;
      };
      if (directive->name == "deck column") deck_ = column();
      if (directive->name == "guid column" || directive->name == "notetype column" ||
          directive->name == "tags column") {
        if (column() >= 0) skipped_.push_back(column());
      }
    }
  }

  void ReadComment(std::string_view line) {
    const auto directive = DirectiveOf(line);
    if (!directive) return;
    const std::string& name = directive->name;
    if (name == "category" || name == "kategorie" || name == "deck") {
      SplitTitles(name == "deck" ? DeckTitle(directive->value) : directive->value, englishTitle_,
                  germanTitle_);
    } else if (name == "html") {
      html_ = Lowered(directive->value) == "true";
    } else if (name == "columns" && separator_) {
      Cursor cells{directive->value};
      int quoteLine = 0;
      if (const auto header = TakeRecord(cells, *separator_, quoteLine)) {
        if (auto named = ColumnsNamed(header->fields)) columns_ = std::move(*named);
      }
    }
  }

  void TakeDataRecord(const Record& record) {
    if (!headerChecked_) {
      headerChecked_ = true;
      if (auto named = ColumnsNamed(record.fields)) {
        named->deck = columns_.deck;
        columns_ = std::move(*named);
        return;
      }
    }
    ListRow row;
    row.german = Field(record, columns_.german);
    row.english = Field(record, columns_.english);
    const std::string category = columns_.deck >= 0
                                     ? std::string(DeckTitle(Field(record, columns_.deck)))
                                     : Field(record, columns_.category);
    if (Trimmed(category).empty()) {
      row.categoryEnglish = englishTitle_;
      row.categoryGerman = germanTitle_;
    } else {
      SplitTitles(category, row.categoryEnglish, row.categoryGerman);
    }
    row.line = record.line;
    file_.rows.push_back(std::move(row));
  }

  std::string Field(const Record& record, int column) const {
    const std::string_view field = FieldAt(record, column);
    return html_ ? PlainTextOfHtml(field) : std::string(field);
  }

  std::string_view text_;
  ListFile file_;
  std::optional<char> separator_;
  std::vector<int> skipped_;
  int deck_ = -1;
  Columns columns_;
  bool html_ = false;
  bool headerChecked_ = false;
  std::string englishTitle_;
  std::string germanTitle_;
};

}  // namespace

ListFile ReadDelimitedText(std::string_view name, std::string_view bytes) {
  const auto text = DecodeFileText(bytes);
  if (!text) {
    ListFile file{std::string(name), {}, {}};
    file.problems.push_back(
        {file.name, 0, "",
         "not text: broken UTF-16, or bytes that Windows-1252 has no letter for"});
    return file;
  }
  return Reader(name, *text).Read();
}

std::string TitleOfFileName(std::string_view name) {
  return FileTitle(name);
}

}  // namespace words
