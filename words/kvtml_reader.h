// The KVTML reader. In the terminal build the XML is parsed by expat
// (kvtml_reader.cc), which is loaded only when a KVTML file is read, so that
// every other start-up pays nothing; the page defines it with the browser's
// own parser (web/kvtml_reader_web.cc). Both feed the same KvtmlRows.
#pragma once

#include <string_view>

#include "words/word_list.h"

namespace words {

// Whether a file is read as KVTML: its name ends in .kvtml (in any case), or
// whatever its name, it begins as XML does.
bool LooksLikeKvtml(std::string_view name, std::string_view bytes);

// The rows of one KVTML 2 file (see KvtmlRows for its rules), or its
// problems; a file that is no well-formed XML is one problem, with its line.
ListFile ReadKvtml(std::string_view name, std::string_view bytes);

}  // namespace words
