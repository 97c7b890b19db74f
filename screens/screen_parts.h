// The pieces every screen is built from: the colours of players and point
// values, the header, the player's row, a line of text and the continue wait.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "screens/roster.h"
#include "words/turn_draw.h"

namespace screens {

// Player 1 white, 2 light magenta, 3 light green, 4 yellow; others unchanged.
void SetPlayerColour(console::Console& console, PlayerNumber player);
// 5 light grey, 10 green, 15 cyan, 20 red, 25 magenta; others unchanged.
void SetPointsColour(console::Console& console, words::PointValue points);
// Every screen but the closing notice opens this way: cleared, the header in
// light red on row 1.
void ShowHeader(console::Console& console, std::string_view headerLine);
// The most letters a name may take spelled the German way in ASCII ("ae" for
// "\x84"): on the board's prompt row the name from column 6 is followed by 36
// letters and the cursor one blank after them, on 80 columns.
inline constexpr int kLongestSpelledName = 37;
// A name at the cursor, spelled in ASCII within kLongestSpelledName letters
// (console::SpellingWithin), so alike on every screen.
void WriteName(console::Console& console, std::string_view name);
// Row 3 of the board and the question screen, in the current colour:
// "PLAYER p : name" from column 6 and "SCORE : s" from column 56.
void ShowPlayerAndScore(console::Console& console, PlayerNumber player, std::string_view name,
                        std::int16_t score);
// Text from column, row in the current colour, then the line ends.
void WriteLineAt(console::Console& console, int column, int row, std::string_view text);
// "PRESS ANY KEY TO CONTINUE." at column, row in the current colour, then one
// key read with the cursor one blank after the text; the key is not used.
void WaitForAnyKey(console::Console& console, int column, int row);
// One key, whichever it is, where the cursor is; the key is not used.
void ReadAnyKey(console::Console& console);

}  // namespace screens
