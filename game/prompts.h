// The setup dialogue and the replay prompts: opening screen, player count,
// names, sound, another game, same players.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "jingle/jingle.h"
#include "screens/roster.h"
#include "words/word_bank.h"

namespace game {

void RunSetupDialogue(console::Console& console, const words::HeaderLine& headerLine,
                      screens::PlayerCount& playerCount, screens::Names& names,
                      jingle::SoundState& soundState);
void ShowOpeningScreen(console::Console& console, const words::HeaderLine& headerLine);
void AskPlayerCount(console::Console& console, const words::HeaderLine& headerLine,
                    screens::PlayerCount& playerCount);
void AskPlayerName(console::Console& console, screens::PlayerNumber player,
                   const words::HeaderLine& headerLine, screens::Names& names);
void AskSound(console::Console& console, const words::HeaderLine& headerLine,
              jingle::SoundState& soundState);

void AskAnotherGame(console::Console& console, const words::HeaderLine& headerLine,
                    char& playAgain);
void AskSamePlayers(console::Console& console, screens::PlayerCount& playerCount,
                    screens::Names& names, screens::Scores& scores,
                    const words::HeaderLine& headerLine);

}  // namespace game
