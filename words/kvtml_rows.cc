#include "words/kvtml_rows.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "words/delimited_reader.h"
#include "words/kvtml_reader.h"
#include "words/text_encoding.h"

namespace words {
namespace {

std::string_view TrimXmlSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

std::string_view AttributeOf(std::span<const XmlAttribute> attributes, std::string_view name) {
  for (const XmlAttribute& attribute : attributes) {
    if (attribute.name == name) return attribute.value;
  }
  return {};
}

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// "de", "de_DE", "de-AT" and "DE" are all German: the language is the part
// before the region, in any case.
std::string LanguageOf(std::string_view locale) {
  const std::string_view trimmed = TrimXmlSpace(locale);
  return Lowered(trimmed.substr(0, trimmed.find_first_of("_-")));
}

// A text of the file as a message quotes it: cut after maxCharacters, so
// that a long one does not fill the screen. (FormatProblem keeps the line
// safe for a terminal.)
std::string Shortened(std::string_view text, std::size_t maxCharacters = 40) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (++characters > maxCharacters) return std::string(text.substr(0, at)) + "...";
    NextCodePoint(text, at);
  }
  return std::string(text);
}

// Built by appending: GCC 12 warns (-Wrestrict, wrongly) of a literal put
// before a temporary string.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += Shortened(text);
  quoted += '"';
  return quoted;
}

}  // namespace

bool LooksLikeKvtml(std::string_view name, std::string_view bytes) {
  constexpr std::string_view kExtension = ".kvtml";
  if (name.size() >= kExtension.size() &&
      Lowered(name.substr(name.size() - kExtension.size())) == kExtension) {
    return true;
  }
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  const std::string_view start = TrimXmlSpace(bytes.substr(0, 64));
  return start.substr(0, 5) == "<?xml" || start.substr(0, 6) == "<kvtml";
}

KvtmlRows::KvtmlRows(std::string fileName) : fileName_(std::move(fileName)) {
  file_.name = fileName_;
}

bool KvtmlRows::PathIs(std::initializer_list<std::string_view> path) const {
  return std::equal(path_.begin(), path_.end(), path.begin(), path.end());
}

// Whether the first depth elements of the path are <kvtml><lessons> and
// containers only: a lesson, at any depth of nesting.
bool KvtmlRows::IsLessonPath(std::size_t depth) const {
  if (depth < 3 || depth > path_.size() || path_[0] != "kvtml" || path_[1] != "lessons") {
    return false;
  }
  return std::all_of(path_.begin() + 2, path_.begin() + static_cast<std::ptrdiff_t>(depth),
                     [](const std::string& element) { return element == "container"; });
}

// Each text names the entry or lesson itself, so that it reads the same
// with a line and without one.
void KvtmlRows::Problem(int line, std::string what) {
  file_.problems.push_back({fileName_, line, "", std::move(what)});
}

// KVTML 1 has the same root element but another layout: it is named, not
// read as an empty list.
void KvtmlRows::CheckRoot(std::span<const XmlAttribute> attributes, int line) {
  sawRoot_ = true;
  if (path_.front() != "kvtml") {
    Problem(line, "not a KVTML file: its outermost element is <" + Shortened(path_.front()) + ">");
    stopped_ = true;
    return;
  }
  const std::string_view version = TrimXmlSpace(AttributeOf(attributes, "version"));
  if (version.substr(0, 1) != "2") {
    Problem(line, version.empty()
                      ? "KVTML without a version: only KVTML 2 is read"
                      : "KVTML version " + Shortened(version) + ": only KVTML 2 is read");
    stopped_ = true;
  }
}

void KvtmlRows::Open(std::string_view element, std::span<const XmlAttribute> attributes, int line) {
  if (stopped_) return;
  path_.emplace_back(element);
  text_.clear();
  if (path_.size() == 1) return CheckRoot(attributes, line);
  const std::string id(TrimXmlSpace(AttributeOf(attributes, "id")));
  if (PathIs({"kvtml", "identifiers"})) {
    identifiersLine_ = line;
  } else if (PathIs({"kvtml", "identifiers", "identifier"})) {
    identifiers_.push_back({id, "", "", line});
  } else if (PathIs({"kvtml", "entries", "entry"})) {
    entries_.push_back({id, line, {}});
  } else if (PathIs({"kvtml", "entries", "entry", "translation"})) {
    entries_.back().translations.push_back({id, ""});
  } else if (IsLessonPath(path_.size())) {
    openLessons_.push_back(lessons_.size());
    lessons_.push_back({"", line, {}});
  } else if (element == "entry" && IsLessonPath(path_.size() - 1)) {
    lessons_[openLessons_.back()].entries.push_back({id, line});
  }
}

void KvtmlRows::Text(std::string_view text) {
  if (!stopped_) text_ += text;
}

void KvtmlRows::Close() {
  if (stopped_ || path_.empty()) return;
  const std::string text(TrimXmlSpace(text_));
  if (PathIs({"kvtml", "information", "title"})) {
    title_ = text;
  } else if (PathIs({"kvtml", "identifiers", "identifier", "locale"})) {
    identifiers_.back().locale = text;
  } else if (PathIs({"kvtml", "identifiers", "identifier", "name"})) {
    identifiers_.back().name = text;
  } else if (PathIs({"kvtml", "entries", "entry", "translation", "text"})) {
    entries_.back().translations.back().text = text;
  } else if (path_.back() == "name" && IsLessonPath(path_.size() - 1)) {
    lessons_[openLessons_.back()].name = text;
  } else if (IsLessonPath(path_.size())) {
    openLessons_.pop_back();
  }
  path_.pop_back();
  text_.clear();
}

void KvtmlRows::Malformed(int line, std::string_view what) {
  if (stopped_) return;
  file_.problems.clear();
  Problem(line, "malformed XML: " + Shortened(what, 100));
  stopped_ = true;
}

// The one identifier of a language; a problem when there is none or more.
const KvtmlRows::Identifier* KvtmlRows::LanguageIdentifier(std::string_view language,
                                                           std::string_view languageName) {
  std::vector<const Identifier*> found;
  for (const Identifier& identifier : identifiers_) {
    if (LanguageOf(identifier.locale) == language) found.push_back(&identifier);
  }
  if (found.size() == 1) return found.front();
  if (found.size() > 1) {
    Problem(found[1]->line, "a second " + std::string(languageName) + " identifier (locale " +
                                Shortened(found[1]->locale) + "); which one to play is not clear");
    return nullptr;
  }
  std::string has;
  for (const Identifier& identifier : identifiers_) {
    has += has.empty() ? "" : ", ";
    has += identifier.locale.empty() ? "one without a locale" : Shortened(identifier.locale);
    if (!identifier.name.empty()) has += " (" + Shortened(identifier.name) + ")";
  }
  Problem(identifiersLine_, "no " + std::string(languageName) + " identifier (locale " +
                                std::string(language) + " or " + std::string(language) +
                                "_*); the file has " + (has.empty() ? "none" : has));
  return nullptr;
}

std::string KvtmlRows::TitleOfEntriesOutsideLessons() const {
  return title_.empty() ? TitleOfFileName(fileName_) : title_;
}

ListFile KvtmlRows::Finish() {
  if (!stopped_ && !sawRoot_) Problem(0, "not a KVTML file: it holds no XML element");
  if (stopped_) return std::move(file_);
  const Identifier* german = LanguageIdentifier("de", "German");
  const Identifier* english = LanguageIdentifier("en", "English");
  if (german == nullptr || english == nullptr) return std::move(file_);

  // Each entry's two texts, checked once however many lessons name it.
  struct Pair {
    std::string german, english;
    int line = 0;
    bool playable = false;
  };
  std::map<std::string, Pair> pairs;
  std::vector<std::string> order;
  for (const Entry& entry : entries_) {
    const std::string name = "entry " + Quoted(entry.id);
    if (pairs.count(entry.id) != 0) {
      Problem(entry.line, "a second " + name + "; each entry needs an id of its own");
      continue;
    }
    Pair pair{"", "", entry.line, false};
    for (const Translation& translation : entry.translations) {
      if (translation.identifier == german->id && pair.german.empty())
        pair.german = translation.text;
      if (translation.identifier == english->id && pair.english.empty()) {
        pair.english = translation.text;
      }
    }
    if (pair.german.empty()) Problem(entry.line, name + " has no German text");
    if (pair.english.empty()) Problem(entry.line, name + " has no English text");
    pair.playable = !pair.german.empty() && !pair.english.empty();
    pairs.emplace(entry.id, std::move(pair));
    order.push_back(entry.id);
  }

  const auto addRow = [&](const std::string& title, const std::string& id,
                          const std::string& where) {
    const Pair& pair = pairs.at(id);
    if (pair.playable) {
      file_.rows.push_back({title, title, pair.german, pair.english, pair.line, where});
    }
  };
  std::set<std::string> inLessons;
  for (const Lesson& lesson : lessons_) {
    for (const LessonEntry& entry : lesson.entries) inLessons.insert(entry.id);
  }
  const std::string outside = TitleOfEntriesOutsideLessons();
  for (const std::string& id : order) {
    if (inLessons.count(id) == 0) addRow(outside, id, "entry " + Quoted(id));
  }
  for (std::size_t k = 0; k < lessons_.size(); ++k) {
    const Lesson& lesson = lessons_[k];
    const std::string title = lesson.name.empty() ? "Lesson " + std::to_string(k + 1) : lesson.name;
    for (const LessonEntry& entry : lesson.entries) {
      const std::string where = "lesson " + Quoted(title) + ", entry " + Quoted(entry.id);
      if (pairs.count(entry.id) == 0) {
        Problem(entry.line, where + ": the file defines no such entry");
        continue;
      }
      addRow(title, entry.id, where);
    }
  }
  return std::move(file_);
}

}  // namespace words
