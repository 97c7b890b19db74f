// Display form of German texts: the ASCII substitute characters of the stored
// texts become the CP437 letters they stand for.
#pragma once

#include <span>

namespace words {

// Replaces the substitute characters within positions 1..width, in place.
void TransliterateGerman(std::span<char> text, int width);

}  // namespace words
