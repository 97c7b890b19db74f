// The entry point and the one loop: start-up, games of ten rounds of turns,
// replay, closing notice.
#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace game {

// The start-up state of the players; reseeds the random generator.
void InitRoster(console::Console& console, screens::PlayerCount& playerCount, screens::Names& names,
                char& playAgain, std::int16_t& drawCounter, screens::Scores& scores);

// Runs the whole program on the console and ends with ExitProgram(0) after
// the closing notice. The state is the caller's so that tests can look at it.
[[noreturn]] void RunGame(console::Console& console, GameState& state);

}  // namespace game
