// What every play screen shares about players: the roster's field types and
// the colours of players and point values.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "words/bounded_text.h"

namespace screens {

using PlayerName = words::BoundedText<30>;
using Names = words::OneBased<PlayerName, 4>;
using Scores = words::OneBased<std::int16_t, 4>;

// Player 1 white, 2 light magenta, 3 light green, 4 yellow; others unchanged.
void SetPlayerColour(console::Console& console, int player);
// 5 light grey, 10 green, 15 cyan, 20 red, 25 magenta; others unchanged.
void SetPointsColour(console::Console& console, int points);
// Every screen but the closing notice opens this way: cleared, the header in
// light red on row 1.
void ShowHeader(console::Console& console, std::string_view headerLine);

}  // namespace screens
