// The encodings a word-list file may come in, and the UTF-8 walk every
// reader and the loader share.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace words {

// The next code point of UTF-8 text from position at, which it moves past
// the sequence; nothing for a sequence that is not valid UTF-8 (at then
// moves one byte on).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at);

// Appends the code point in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// A file's text in UTF-8: a byte order mark dropped, UTF-16 (by its byte
// order mark) converted, and text that is not valid UTF-8 read as
// Windows-1252. Nothing when a UTF-16 text is broken or a Windows-1252 byte
// has no character.
std::optional<std::string> DecodeFileText(std::string_view bytes);

// Whether the bytes look like a program or an image rather than text: a
// NUL, or a control character other than tab, line feed and carriage
// return. A UTF-16 text, with its byte order mark, is text.
bool LooksBinary(std::string_view bytes);

}  // namespace words
