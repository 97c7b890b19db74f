// The eight-phrase melody: one phrase per correct answer, all of it at the
// end of a game. The sound state both switches sound off and names the next
// phrase.
#pragma once

#include <span>

#include "console/console.h"

namespace jingle {

// 'N' sound off; 'Y' or '2'..'8' sound on, and the phrase that plays next.
using SoundState = char;

struct Note {
  int hertz;
  int milliseconds;
};

struct Phrase {
  SoundState before;
  std::span<const Note> notes;
  int finalWaitMs;  // after the last note, in place of the 1 ms gap
  SoundState after;
};

// The phrase that plays in state 'Y', '2'..'8'; nullptr for any other.
const Phrase* PhraseFor(SoundState state);

// Plays the phrase of soundState, if any, and advances soundState. The
// speaker is off when it returns.
void PlayJinglePhrase(console::Console& console, SoundState& soundState);

}  // namespace jingle
