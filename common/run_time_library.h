// The functions of a library bound at run time (dlopen), for the libraries
// the game loads only once it needs them: sound, and the XML parser.
#pragma once

#include <dlfcn.h>

namespace common {

// Sets slot to the library's function of that name; false where it has none.
template <class Function>
bool Bind(void* library, const char* name, Function& slot) {
  void* symbol = dlsym(library, name);
  slot = reinterpret_cast<Function>(symbol);
  return symbol != nullptr;
}

}  // namespace common
