// The seven substitute characters of stored German texts and the CP437 letters
// that replace them on the screen.
#include "words/transliterate.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace words {
namespace {

struct Substitution {
  char stored;
  unsigned char display;  // CP437 code
};

constexpr auto kSubstitutions = std::to_array<Substitution>({
    {'|', 0x81},   // u with diaeresis
    {'~', 0x84},   // a with diaeresis
    {'\\', 0x8E},  // capital A with diaeresis
    {'^', 0x94},   // o with diaeresis
    {'=', 0x99},   // capital O with diaeresis
    {'$', 0xE1},   // sharp s
    {'@', 0x9A},   // capital U with diaeresis, for word lists: no built-in text has it
});

// The code page 437 letter a substitute character stands for; others as they
// are.
char DisplayForm(char c) {
  const auto found = std::find_if(kSubstitutions.begin(), kSubstitutions.end(),
                                  [c](const Substitution& row) { return row.stored == c; });
  return found == kSubstitutions.end() ? c : static_cast<char>(found->display);
}

}  // namespace

bool IsSubstitute(char c) {
  return std::any_of(kSubstitutions.begin(), kSubstitutions.end(),
                     [c](const Substitution& row) { return row.stored == c; });
}

std::optional<char> SubstituteFor(unsigned char cp437) {
  const auto found =
      std::find_if(kSubstitutions.begin(), kSubstitutions.end(),
                   [cp437](const Substitution& row) { return row.display == cp437; });
  if (found == kSubstitutions.end()) return std::nullopt;
  return found->stored;
}

void TransliterateGerman(std::span<char> text, int width) {
  const std::size_t examined = std::min(text.size(), static_cast<std::size_t>(std::max(width, 0)));
  for (char& c : text.first(examined)) c = DisplayForm(c);
}

}  // namespace words
