// The setup dialogue and the replay prompts: opening screen, player count,
// names, sound, another game, same players.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "jingle/jingle.h"
#include "screens/roster.h"
#include "words/word_bank.h"

namespace game {

// Start-up: the opening screen, the player count, every name, the sound.
void RunSetupDialogue(console::Console& console, const words::HeaderLine& headerLine,
                      const words::WordBank& bank, screens::PlayerCount& playerCount,
                      screens::Names& names, jingle::SoundState& soundState);
// The same with the built-in bank.
void RunSetupDialogue(console::Console& console, const words::HeaderLine& headerLine,
                      screens::PlayerCount& playerCount, screens::Names& names,
                      jingle::SoundState& soundState);
// The makers, the introduction and a continue wait. Its last two lines say
// how many words and categories the bank has, and name some of them.
void ShowOpeningScreen(console::Console& console, const words::HeaderLine& headerLine,
                       const words::WordBank& bank);
// The same with the built-in bank.
void ShowOpeningScreen(console::Console& console, const words::HeaderLine& headerLine);
// Sets playerCount to 1..4.
void AskPlayerCount(console::Console& console, const words::HeaderLine& headerLine,
                    screens::PlayerCount& playerCount);
// Sets names[player] to the typed line, cut to 30 characters.
void AskPlayerName(console::Console& console, screens::PlayerNumber player,
                   const words::HeaderLine& headerLine, screens::Names& names);
// Sets soundState to 'Y' or 'N'; a yes prepares the sound device.
void AskSound(console::Console& console, const words::HeaderLine& headerLine,
              jingle::SoundState& soundState);

// Sets playAgain to 'Y' or 'N'.
void AskAnotherGame(console::Console& console, const words::HeaderLine& headerLine,
                    char& playAgain);
// Keeps or asks again the players, and zeroes the scores of those who play.
void AskSamePlayers(console::Console& console, const words::HeaderLine& headerLine,
                    screens::PlayerCount& playerCount, screens::Names& names,
                    screens::Scores& scores);

}  // namespace game
