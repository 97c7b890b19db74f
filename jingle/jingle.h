// The eight-phrase melody: one phrase per correct answer, all of it at the
// end of a game. The sound state both switches sound off and names the next
// phrase.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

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

// The wait after a phrase's note: the 1 ms gap, or the phrase's final wait
// after its last note.
int WaitAfterNote(const Phrase& phrase, std::size_t note);

// A note where the melody places it, in milliseconds from the first note's
// start; endMs is where its ToneOff falls.
struct TimedNote {
  int hertz;
  std::int64_t startMs;
  std::int64_t endMs;
};

struct Timeline {
  std::vector<TimedNote> notes;
  std::int64_t endMs = 0;  // when the last phrase's final wait is over
};

// phraseCount phrases from the one of state on, each followed by the next
// as playing advances the state, laid end to end: every note, then its gap
// or its phrase's final wait. Empty for a state without a phrase.
Timeline MelodyTimeline(SoundState state, int phraseCount);

// Plays the phrase of soundState, if any, and advances soundState. The
// speaker is off when it returns.
void PlayJinglePhrase(console::Console& console, SoundState& soundState);

}  // namespace jingle
