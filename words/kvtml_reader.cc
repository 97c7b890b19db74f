#include "words/kvtml_reader.h"

#include <dlfcn.h>
#include <expat.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/run_time_library.h"
#include "words/kvtml_rows.h"

namespace words {
namespace {

// --- expat, bound at run time: linking it would slow every start-up.

struct ExpatApi {
  decltype(&XML_ParserCreate) parserCreate;
  decltype(&XML_ParserFree) parserFree;
  decltype(&XML_SetUserData) setUserData;
  decltype(&XML_SetElementHandler) setElementHandler;
  decltype(&XML_SetCharacterDataHandler) setCharacterDataHandler;
  decltype(&XML_SetSkippedEntityHandler) setSkippedEntityHandler;
  decltype(&XML_Parse) parse;
  decltype(&XML_StopParser) stopParser;
  decltype(&XML_GetErrorCode) getErrorCode;
  decltype(&XML_ErrorString) errorString;
  // Named by its type, not its declaration: expat 2.6 deprecates the name
  // for XML_GetCurrentLineNumber64, which Debian 12's expat does not have.
  XML_Size (*currentLineNumber)(XML_Parser);
};

std::optional<ExpatApi> LoadExpat() {
  void* library = dlopen("libexpat.so.1", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  using common::Bind;
  ExpatApi api{};
  const bool bound = Bind(library, "XML_ParserCreate", api.parserCreate) &&
                     Bind(library, "XML_ParserFree", api.parserFree) &&
                     Bind(library, "XML_SetUserData", api.setUserData) &&
                     Bind(library, "XML_SetElementHandler", api.setElementHandler) &&
                     Bind(library, "XML_SetCharacterDataHandler", api.setCharacterDataHandler) &&
                     Bind(library, "XML_SetSkippedEntityHandler", api.setSkippedEntityHandler) &&
                     Bind(library, "XML_Parse", api.parse) &&
                     Bind(library, "XML_StopParser", api.stopParser) &&
                     Bind(library, "XML_GetErrorCode", api.getErrorCode) &&
                     Bind(library, "XML_ErrorString", api.errorString) &&
                     Bind(library, "XML_GetCurrentLineNumber", api.currentLineNumber);
  if (!bound) return std::nullopt;
  return api;
}

// Loaded once, at the first KVTML file; the library stays for the process.
const std::optional<ExpatApi>& Expat() {
  static const std::optional<ExpatApi> api = LoadExpat();
  return api;
}

// --- one parse

// expat takes its input in pieces whose size fits an int.
constexpr std::size_t kChunk = std::size_t{1} << 20;

struct Parse {
  const ExpatApi& api;
  XML_Parser parser;
  KvtmlRows rows;
  std::optional<std::string> skippedEntity;  // an entity no declaration defines

  int Line() const { return static_cast<int>(api.currentLineNumber(parser)); }
};

void OnOpen(void* data, const XML_Char* element, const XML_Char** attributes) {
  Parse& parse = *static_cast<Parse*>(data);
  std::vector<XmlAttribute> list;
  for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) list.push_back({a[0], a[1]});
  parse.rows.Open(element, list, parse.Line());
}

void OnClose(void* data, const XML_Char*) {
  static_cast<Parse*>(data)->rows.Close();
}

void OnText(void* data, const XML_Char* text, int length) {
  static_cast<Parse*>(data)->rows.Text(std::string_view(text, static_cast<std::size_t>(length)));
}

// Without this, a reference to an entity of an unread external DTD (&nbsp;,
// say) would vanish from the text without a word.
void OnSkippedEntity(void* data, const XML_Char* name, int parameterEntity) {
  Parse& parse = *static_cast<Parse*>(data);
  if (parameterEntity != 0) return;
  parse.skippedEntity = name;
  parse.api.stopParser(parse.parser, XML_FALSE);
}

}  // namespace

ListFile ReadKvtml(std::string_view name, std::string_view bytes) {
  const std::optional<ExpatApi>& api = Expat();
  if (!api) {
    ListFile file;
    file.name = std::string(name);
    file.problems.push_back({file.name, 0, "",
                             "reading KVTML needs the expat library (libexpat.so.1), "
                             "which is not installed"});
    return file;
  }
  // UTF-8 unless the document declares its encoding.
  Parse parse{*api, api->parserCreate(nullptr), KvtmlRows(std::string(name)), std::nullopt};
  if (parse.parser == nullptr) throw std::bad_alloc();
  const std::unique_ptr<XML_ParserStruct, decltype(api->parserFree)> owner(parse.parser,
                                                                           api->parserFree);
  api->setUserData(parse.parser, &parse);
  api->setElementHandler(parse.parser, OnOpen, OnClose);
  api->setCharacterDataHandler(parse.parser, OnText);
  api->setSkippedEntityHandler(parse.parser, OnSkippedEntity);
  bool parsed = true;
  do {
    const std::string_view chunk = bytes.substr(0, kChunk);
    bytes.remove_prefix(chunk.size());
    parsed = api->parse(parse.parser, chunk.data(), static_cast<int>(chunk.size()),
                        bytes.empty() ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
  } while (parsed && !bytes.empty());
  if (parse.skippedEntity) {
    parse.rows.Malformed(parse.Line(), "the entity &" + *parse.skippedEntity + "; is not defined");
  } else if (!parsed) {
    parse.rows.Malformed(parse.Line(), api->errorString(api->getErrorCode(parse.parser)));
  }
  return parse.rows.Finish();
}

}  // namespace words
