// Display form of German texts: the ASCII substitute characters of the stored
// texts become the CP437 letters they stand for.
#pragma once

#include <optional>
#include <span>

namespace words {

inline constexpr int kQuestionTextWidth = 50;  // the German texts of a question
inline constexpr int kTitleWidth = 16;         // the German title of a board column

// Whether the character stands for a German letter in stored texts.
bool IsSubstitute(char c);
// The substitute character for a German letter's code page 437 code (0x81
// "ü", 0x9A "Ü", ...); nothing for every other code.
std::optional<char> SubstituteFor(unsigned char cp437);

// Replaces the substitute characters within positions 1..width, in place. No
// replacement is itself a substitute, so a second pass changes nothing.
void TransliterateGerman(std::span<char> text, int width);

}  // namespace words
