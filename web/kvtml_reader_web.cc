// The page's KVTML reader: the browser's own XML parser (DOMParser, in
// web/own_words.js) walks the document and hands each element, text and
// error back to the same KvtmlRows the terminal's expat feeds. The browser
// gives no line numbers, so the problems name the lesson and the entry.
#include <emscripten.h>

#include <string>
#include <vector>

#include "words/kvtml_reader.h"
#include "words/kvtml_rows.h"

// clang-format off
EM_JS(void, wortfink_parse_xml, (void* rows, const char* bytes, int size), {
  Module.ownWords.parseXml(rows, HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

namespace words {

ListFile ReadKvtml(std::string_view name, std::string_view bytes) {
  KvtmlRows rows{std::string(name)};
  wortfink_parse_xml(&rows, bytes.data(), static_cast<int>(bytes.size()));
  return rows.Finish();
}

}  // namespace words

// The parser's events, called back from the page while wortfink_parse_xml runs.
extern "C" {

// attributes: count pairs of name and value, each ended by a NUL byte.
EMSCRIPTEN_KEEPALIVE void wortfink_xml_open(words::KvtmlRows* rows, const char* element,
                                            const char* attributes, int count) {
  std::vector<words::XmlAttribute> list;
  for (int k = 0; k < count; ++k) {
    const std::string_view name(attributes);
    attributes += name.size() + 1;
    const std::string_view value(attributes);
    attributes += value.size() + 1;
    list.push_back({name, value});
  }
  rows->Open(element, list, 0);
}

EMSCRIPTEN_KEEPALIVE void wortfink_xml_text(words::KvtmlRows* rows, const char* text, int size) {
  rows->Text(std::string_view(text, static_cast<std::size_t>(size)));
}

EMSCRIPTEN_KEEPALIVE void wortfink_xml_close(words::KvtmlRows* rows) {
  rows->Close();
}

EMSCRIPTEN_KEEPALIVE void wortfink_xml_malformed(words::KvtmlRows* rows, int line,
                                                 const char* what) {
  rows->Malformed(line, what);
}

}  // extern "C"
