// Byte-by-byte forms of the few C library functions the game's start-up and
// its way out call, with the C library's results. The release binary takes
// them in place of the library's (plain_string_functions.cc says why); the
// tests call them here. No <cstring>: the file that defines the C names
// must not see the library's declarations of them.
#pragma once

#include <cstddef>

namespace game::plain {

constexpr std::size_t Length(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

// As strcmp: the first differing byte decides, taken as unsigned char.
constexpr int Compare(const char* a, const char* b) {
  std::size_t at = 0;
  while (a[at] != '\0' && a[at] == b[at]) ++at;
  return static_cast<unsigned char>(a[at]) - static_cast<unsigned char>(b[at]);
}

// As memcmp.
constexpr int CompareBytes(const unsigned char* a, const unsigned char* b, std::size_t count) {
  for (std::size_t at = 0; at < count; ++at) {
    if (a[at] != b[at]) return a[at] - b[at];
  }
  return 0;
}

// As memchr: the first byte equal to byte taken as unsigned char, or null.
constexpr const unsigned char* Find(const unsigned char* bytes, int byte, std::size_t count) {
  for (std::size_t at = 0; at < count; ++at) {
    if (bytes[at] == static_cast<unsigned char>(byte)) return bytes + at;
  }
  return nullptr;
}

// As getenv over the given environment: the value after "name=", or null;
// an empty name has none.
constexpr char* EnvironmentValue(char* const* environment, const char* name) {
  if (environment == nullptr || name[0] == '\0') return nullptr;
  const std::size_t length = Length(name);
  for (char* const* entry = environment; *entry != nullptr; ++entry) {
    std::size_t at = 0;
    while (at < length && (*entry)[at] == name[at]) ++at;
    if (at == length && (*entry)[at] == '=') return *entry + length + 1;
  }
  return nullptr;
}

}  // namespace game::plain
