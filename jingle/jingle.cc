// The phrase table of the melody and its player. Each phrase is a list of
// {hertz, milliseconds} notes; the sound state walks Y, 2 .. 8 and back to Y.
#include "jingle/jingle.h"

namespace jingle {
namespace {

// Named after the phrases that play them: Y and 3 share their notes, as do 4
// and 8. The 270 ms fifth notes of 2, 4 and 8 and the 937 Hz last note of 2
// are not slips; the melody is written so.
constexpr Note kNotesY3[] = {{1047, 250}, {1047, 250}, {1111, 250}, {1247, 250},
                             {1247, 250}, {1111, 250}, {1047, 250}, {934, 250}};
constexpr Note kNotes2[] = {{832, 250},  {832, 250}, {934, 250}, {1047, 250},
                            {1047, 270}, {934, 250}, {937, 250}};
constexpr Note kNotes48[] = {{832, 250}, {832, 250}, {934, 250}, {1047, 250},
                             {934, 270}, {832, 250}, {832, 250}};
constexpr Note kNotes5[] = {{934, 250},  {934, 250},  {1047, 250}, {832, 250}, {934, 250},
                            {1047, 125}, {1175, 125}, {1047, 250}, {934, 250}};
constexpr Note kNotes6[] = {{934, 250}, {1047, 125}, {1247, 125}, {1047, 250},
                            {934, 250}, {832, 250},  {934, 250},  {623, 500}};
constexpr Note kNotes7[] = {{934, 250},  {934, 250},  {1111, 250}, {1247, 250}, {1247, 250},
                            {1111, 250}, {1047, 250}, {1111, 125}, {1047, 125}};

constexpr int kGapMs = 1;
constexpr int kPhraseEndMs = 250;

// One row per sound state, in playing order: before, notes, final wait, after.
constexpr Phrase kPhrases[] = {
    {'Y', kNotesY3, kGapMs, '2'}, {'2', kNotes2, kPhraseEndMs, '3'},
    {'3', kNotesY3, kGapMs, '4'}, {'4', kNotes48, kPhraseEndMs, '5'},
    {'5', kNotes5, kGapMs, '6'},  {'6', kNotes6, kGapMs, '7'},
    {'7', kNotes7, kGapMs, '8'},  {'8', kNotes48, kPhraseEndMs, 'Y'},
};

// A note sounds for its time, then the silence after it.
void PlayNote(console::Console& console, const Note& note, int waitAfterMs) {
  console.ToneOn(note.hertz);
  console.WaitMilliseconds(note.milliseconds);
  console.ToneOff();
  console.WaitMilliseconds(waitAfterMs);
}

}  // namespace

// The phrase a sound state plays next; none for 'N'.
const Phrase* PhraseFor(SoundState state) {
  for (const Phrase& phrase : kPhrases) {
    if (phrase.before == state) return &phrase;
  }
  return nullptr;
}

// The gap between a phrase's notes; its last note has the phrase's own end.
int WaitAfterNote(const Phrase& phrase, std::size_t note) {
  return note + 1 == phrase.notes.size() ? phrase.finalWaitMs : kGapMs;
}

Timeline MelodyTimeline(SoundState state, int phraseCount) {
  Timeline timeline;
  for (const Phrase* phrase = PhraseFor(state); phrase != nullptr && phraseCount > 0;
       phrase = PhraseFor(phrase->after), --phraseCount) {
    for (std::size_t i = 0; i < phrase->notes.size(); ++i) {
      const Note& note = phrase->notes[i];
      const std::int64_t start = timeline.endMs;
      timeline.notes.push_back({note.hertz, start, start + note.milliseconds});
      timeline.endMs = start + note.milliseconds + WaitAfterNote(*phrase, i);
    }
  }
  return timeline;
}

// Plays the state's phrase and moves the state on to the next one.
void PlayJinglePhrase(console::Console& console, SoundState& soundState) {
  const Phrase* phrase = PhraseFor(soundState);
  if (phrase == nullptr) return;
  for (std::size_t i = 0; i < phrase->notes.size(); ++i) {
    PlayNote(console, phrase->notes[i], WaitAfterNote(*phrase, i));
  }
  soundState = phrase->after;
}

}  // namespace jingle
