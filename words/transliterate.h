// Display form of German texts: the ASCII substitute characters of the stored
// texts become the CP437 letters they stand for.
#pragma once

#include <span>

namespace words {

inline constexpr int kQuestionTextWidth = 50;  // the German texts of a question
inline constexpr int kTitleWidth = 16;         // the German title of a board column

// Replaces the substitute characters within positions 1..width, in place. No
// replacement is itself a substitute, so a second pass changes nothing.
void TransliterateGerman(std::span<char> text, int width);

}  // namespace words
