// The last screen of the program, after the players decline another game.
#pragma once

#include "console/console.h"

namespace game {

// The larger edition, how to order it, farewell; no header line and no key.
void ShowClosingNotice(console::Console& console);

}  // namespace game
