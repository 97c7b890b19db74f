// The reader of delimited text (.tsv, .csv, .txt): what spreadsheets and
// flashcard programs write.
//
// One word a record, German and English; tab, semicolon or comma separated,
// as the file's first records show (tab first, then semicolon, then comma),
// or as a "#separator:" line says. RFC 4180 quoting, CRLF or LF. Lines that
// start with '#' are comments, except:
//   # category: ENGLISH TITLE / deutscher Titel   starts a new category (one
//                                                 title alone names both)
//   #separator:tab (comma, semicolon, pipe, ...)  the separator
//   #html:true                                    fields hold HTML: tags are
//                                                 dropped, entities decoded
//   #columns:, #deck:, #deck column:N, #notetype column:N, #guid column:N,
//   #tags column:N                                a flashcard program's
//                                                 export headers: a deck is a
//                                                 category, the others'
//                                                 columns are skipped
// A first record naming its columns (German/Deutsch/de, English/Englisch/en,
// Category/Kategorie) is a header; without one German comes first, English
// second and a third column names the category. Words before any category
// form one titled after the file's name.
#pragma once

#include <string>
#include <string_view>

#include "words/word_list.h"

namespace words {

// The rows of one file's decoded or raw bytes; problems only for what stops
// the reading (an unterminated quote, an encoding that is no text).
ListFile ReadDelimitedText(std::string_view name, std::string_view bytes);

// The title of words that no category line names: the file's name without
// its folders and extension, as much of it as fits a title. KVTML files
// name their words outside lessons so where the document has no title.
std::string TitleOfFileName(std::string_view name);

}  // namespace words
