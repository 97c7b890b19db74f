// The release binary's own strlen, strcmp, memcmp, memchr and getenv.
//
// The kernel maps 64 KiB of a library around every page a process touches.
// The C library's vector forms of the four string functions (and of
// strncmp, which its getenv uses) lie in a part of it that nothing else of
// the game's start or of its way out reaches: calling them costs the game
// about 35 KiB of mapped memory on average, up to 128 KiB, for strings of a
// few dozen bytes (docs/performance.md). Defined in the program, they take
// the library's place for the program's own calls and for those of the C++
// runtime it links in. Hidden, they stay the program's: the library's own
// calls and the libraries loaded later keep the library's forms.
//
// Built only into release binaries without the sanitizers, whose runtime
// has its own of these names, and with -fno-builtin, so that the compiler
// does not turn these loops back into the calls they replace.

#include "game/plain_string_functions.h"

extern "C" {

extern char** environ;

[[gnu::visibility("hidden")]] std::size_t strlen(const char* text) noexcept {
  return game::plain::Length(text);
}

[[gnu::visibility("hidden")]] int strcmp(const char* a, const char* b) noexcept {
  return game::plain::Compare(a, b);
}

[[gnu::visibility("hidden")]] int memcmp(const void* a, const void* b, std::size_t count) noexcept {
  return game::plain::CompareBytes(static_cast<const unsigned char*>(a),
                                   static_cast<const unsigned char*>(b), count);
}

[[gnu::visibility("hidden")]] void* memchr(const void* bytes, int byte,
                                           std::size_t count) noexcept {
  // memchr's own signature drops the const, as the C library's does.
  return const_cast<unsigned char*>(
      game::plain::Find(static_cast<const unsigned char*>(bytes), byte, count));
}

[[gnu::visibility("hidden")]] char* getenv(const char* name) noexcept {
  return game::plain::EnvironmentValue(environ, name);
}

}  // extern "C"
