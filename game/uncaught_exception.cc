// What the game says when an exception escapes where nothing can catch it
// (a destructor, a noexcept function, a thread), before it aborts; the
// terminal is restored on the abort as on every fatal signal.
//
// It replaces the C++ runtime's own handler of that name, which would also
// name the exception's type and for that links in a demangler: some 40 KB
// of code and unwind tables in every start of the game. It must be compiled
// into the program itself, ahead of the runtime library, to take the
// runtime's place.

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

namespace {

void Say(std::string_view text) {
  [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  Say("wortfink: an exception was not caught");
  if (const std::exception_ptr escaped = std::current_exception()) {
    try {
      std::rethrow_exception(escaped);
    } catch (const std::exception& error) {
      Say(": ");
      Say(error.what());
    } catch (...) {
    }
  }
  Say("\n");
  std::abort();
}

}  // namespace __gnu_cxx
