// The charset the player's locale gives the terminal, from the locale's
// name: its codeset where the name carries one, otherwise what the C library
// (or, where that locale is not installed, its defaults) makes of the name.
#pragma once

#include "console/glyphs.h"

namespace console {

// From the locale the environment names (LC_ALL, else LC_CTYPE, else LANG;
// null or empty counts as unset). A name with a codeset is read without the
// C library, which would load the locale's tables for nothing but this
// answer; only a name without one ("de_DE", "german") is looked up, the
// program's own locale put back at once, and where it is not installed
// glibc's default codeset for it is taken. "C", "POSIX" and no name are ASCII.
Charset CharsetFromEnvironment(const char* lcAll, const char* lcCtype, const char* lang);

}  // namespace console
