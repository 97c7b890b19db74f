// The page's own words, the word lists the player gave it (web/own_words.js).
#pragma once

#include <memory>

namespace words {
class WordBank;
}

// Lets the page check the list it remembers, before the game starts; the
// bank of that list, or null for the built-in words.
std::shared_ptr<const words::WordBank> OwnWordsOfThePage();

// Before each game after the first (GameState::nextWordBank): the bank of a
// list the player chose during the last game, the built-in one if they went
// back to it, or null when they chose nothing.
const words::WordBank* NextWordBankOfThePage();
