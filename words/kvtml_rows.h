// The rules of a KVTML 2 vocabulary file (the XML format of the desktop
// vocabulary trainers), fed by whichever XML parser the build has: expat in
// the terminal (words/kvtml_reader.h), the browser's own in the page.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_list.h"

namespace words {

struct XmlAttribute {
  std::string_view name;
  std::string_view value;
};

// Turns the events of one document's parse into neutral rows: the identifier
// whose locale is de or de_* gives the German text, en or en_* the English;
// each lesson (a container under <lessons>, nested or not) is a category
// named after it, and the entries in no lesson come first, as a category
// named after the document's title (or the file's name). Every problem is a
// line that names the file, the line where the parser gave one, and the
// lesson and entry.
class KvtmlRows {
 public:
  explicit KvtmlRows(std::string fileName);

  // line is 1-based, or 0 where the parser gives none.
  void Open(std::string_view element, std::span<const XmlAttribute> attributes, int line);
  void Text(std::string_view text);
  void Close();
  // The parser gave up: the rows found so far are dropped.
  void Malformed(int line, std::string_view what);

  ListFile Finish();

 private:
  struct Identifier {
    std::string id;
    std::string locale;
    std::string name;
    int line = 0;
  };
  struct Translation {
    std::string identifier;
    std::string text;
  };
  struct Entry {
    std::string id;
    int line = 0;
    std::vector<Translation> translations;
  };
  struct LessonEntry {
    std::string id;
    int line = 0;
  };
  struct Lesson {
    std::string name;
    int line = 0;
    std::vector<LessonEntry> entries;
  };

  bool PathIs(std::initializer_list<std::string_view> path) const;
  bool IsLessonPath(std::size_t depth) const;
  void Problem(int line, std::string what);
  void CheckRoot(std::span<const XmlAttribute> attributes, int line);
  const Identifier* LanguageIdentifier(std::string_view language, std::string_view languageName);
  std::string TitleOfEntriesOutsideLessons() const;

  std::string fileName_;
  std::vector<std::string> path_;
  std::string text_;  // the text of the innermost element so far
  bool stopped_ = false;
  bool sawRoot_ = false;
  std::string title_;
  std::vector<Identifier> identifiers_;
  int identifiersLine_ = 0;
  std::vector<Entry> entries_;
  std::vector<Lesson> lessons_;
  std::vector<std::size_t> openLessons_;  // indices into lessons_, innermost last
  ListFile file_;
};

}  // namespace words
