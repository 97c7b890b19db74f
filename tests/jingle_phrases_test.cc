// The melody as the speaker hears it: every note of every phrase, the gaps
// and final waits, the timeline they make, the clock they take, and how the
// sound state moves.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "jingle/jingle.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::ScriptedConsole;
using testing_support::SoundEvent;

struct ExpectedNote {
  int hertz;
  int ms;
};

struct ExpectedPhrase {
  char before;
  std::vector<ExpectedNote> notes;
  int finalWaitMs;
  char after;
  int totalMs;  // notes, 1 ms gaps and the final wait
};

// Names the phrase in gtest's messages instead of dumping its bytes.
void PrintTo(const ExpectedPhrase& phrase, std::ostream* out) {
  *out << "phrase " << phrase.before;
}

// Written out again here, note by note, so a slip in the game's table shows.
const std::vector<ExpectedPhrase> kMelody = {
    {'Y',
     {{1047, 250},
      {1047, 250},
      {1111, 250},
      {1247, 250},
      {1247, 250},
      {1111, 250},
      {1047, 250},
      {934, 250}},
     1,
     '2',
     2008},
    {'2',
     {{832, 250}, {832, 250}, {934, 250}, {1047, 250}, {1047, 270}, {934, 250}, {937, 250}},
     250,
     '3',
     2026},
    {'3',
     {{1047, 250},
      {1047, 250},
      {1111, 250},
      {1247, 250},
      {1247, 250},
      {1111, 250},
      {1047, 250},
      {934, 250}},
     1,
     '4',
     2008},
    {'4',
     {{832, 250}, {832, 250}, {934, 250}, {1047, 250}, {934, 270}, {832, 250}, {832, 250}},
     250,
     '5',
     2026},
    {'5',
     {{934, 250},
      {934, 250},
      {1047, 250},
      {832, 250},
      {934, 250},
      {1047, 125},
      {1175, 125},
      {1047, 250},
      {934, 250}},
     1,
     '6',
     2009},
    {'6',
     {{934, 250},
      {1047, 125},
      {1247, 125},
      {1047, 250},
      {934, 250},
      {832, 250},
      {934, 250},
      {623, 500}},
     1,
     '7',
     2008},
    {'7',
     {{934, 250},
      {934, 250},
      {1111, 250},
      {1247, 250},
      {1247, 250},
      {1111, 250},
      {1047, 250},
      {1111, 125},
      {1047, 125}},
     1,
     '8',
     2009},
    {'8',
     {{832, 250}, {832, 250}, {934, 250}, {1047, 250}, {934, 270}, {832, 250}, {832, 250}},
     250,
     'Y',
     2026},
};

// The table's phrases laid end to end: each note lasts its time, the gaps
// are 1 ms or the phrase's final wait, and the phrases start where the
// totals above say.
TEST(JingleTimelineTest, TheWholeMelodyEndToEnd) {
  const jingle::Timeline timeline = jingle::MelodyTimeline('Y', 8);
  std::size_t at = 0;
  std::int64_t phraseStartMs = 0;
  for (const ExpectedPhrase& phrase : kMelody) {
    SCOPED_TRACE(std::string("phrase ") + phrase.before);
    ASSERT_LE(at + phrase.notes.size(), timeline.notes.size());
    EXPECT_EQ(timeline.notes[at].startMs, phraseStartMs);
    for (std::size_t i = 0; i < phrase.notes.size(); ++i, ++at) {
      const jingle::TimedNote& note = timeline.notes[at];
      EXPECT_EQ(note.hertz, phrase.notes[i].hertz) << "note " << i + 1;
      EXPECT_EQ(note.endMs - note.startMs, phrase.notes[i].ms) << "note " << i + 1;
      const std::int64_t next =
          at + 1 < timeline.notes.size() ? timeline.notes[at + 1].startMs : timeline.endMs;
      EXPECT_EQ(next - note.endMs, i + 1 == phrase.notes.size() ? phrase.finalWaitMs : 1)
          << "wait after note " << i + 1;
    }
    phraseStartMs += phrase.totalMs;
  }
  EXPECT_EQ(timeline.notes.size(), 63u);
  EXPECT_EQ(timeline.endMs, 16120);
  EXPECT_EQ(jingle::MelodyTimeline('4', 1).notes.size(), 7u) << "one phrase";
  EXPECT_EQ(jingle::MelodyTimeline('8', 2).endMs, 2026 + 2008) << "8 is followed by Y";
  EXPECT_TRUE(jingle::MelodyTimeline('N', 8).notes.empty());
}

// What a console hears when a timeline is played: ToneOn at each start, the
// note's wait, ToneOff, the wait up to the next note or the timeline's end.
std::vector<SoundEvent> EventsOf(const jingle::Timeline& timeline) {
  std::vector<SoundEvent> events;
  for (std::size_t i = 0; i < timeline.notes.size(); ++i) {
    const jingle::TimedNote& note = timeline.notes[i];
    const std::int64_t next =
        i + 1 < timeline.notes.size() ? timeline.notes[i + 1].startMs : timeline.endMs;
    events.push_back({SoundEvent::Kind::kToneOn, note.hertz, note.startMs});
    events.push_back(
        {SoundEvent::Kind::kWait, static_cast<int>(note.endMs - note.startMs), note.startMs});
    events.push_back({SoundEvent::Kind::kToneOff, 0, note.endMs});
    events.push_back({SoundEvent::Kind::kWait, static_cast<int>(next - note.endMs), note.endMs});
  }
  return events;
}

class JinglePhraseTest : public ::testing::TestWithParam<ExpectedPhrase> {};

TEST_P(JinglePhraseTest, PlaysItsNotesWithGapsAndFinalWaitThenAdvances) {
  const ExpectedPhrase& expected = GetParam();
  ScriptedConsole console;
  jingle::SoundState state = expected.before;

  jingle::PlayJinglePhrase(console, state);

  EXPECT_EQ(console.Sound(), EventsOf(jingle::MelodyTimeline(expected.before, 1)));
  EXPECT_EQ(console.NowMs(), expected.totalMs);
  EXPECT_EQ(state, expected.after);
  EXPECT_FALSE(console.ToneSounding());
}

INSTANTIATE_TEST_SUITE_P(EveryPhrase, JinglePhraseTest, ::testing::ValuesIn(kMelody),
                         [](const ::testing::TestParamInfo<ExpectedPhrase>& param) {
                           return std::string("Phrase") + param.param.before;
                         });

TEST(JingleMelodyTest, NineCallsPlayTheWholeMelodyThenPhraseYAgain) {
  ScriptedConsole console;
  jingle::SoundState state = 'Y';
  for (int call = 0; call < 9; ++call) {
    ASSERT_EQ(state, kMelody[static_cast<std::size_t>(call % 8)].before)
        << "before call " << call + 1;
    jingle::PlayJinglePhrase(console, state);
  }
  EXPECT_EQ(state, '2');
  EXPECT_EQ(console.Sound(), EventsOf(jingle::MelodyTimeline('Y', 9)));
  EXPECT_EQ(console.NowMs(), 16120 + 2008);
}

TEST(JingleMelodyTest, AnyOtherStatePlaysNothingAndStays) {
  for (char state : {'N', 'y', 'n', '1', '9', '0', 'x', ' ', '\0'}) {
    SCOPED_TRACE(testing::Message() << "state " << static_cast<int>(state));
    ScriptedConsole console;
    jingle::SoundState value = state;
    jingle::PlayJinglePhrase(console, value);
    EXPECT_EQ(value, state);
    EXPECT_TRUE(console.Sound().empty());
    EXPECT_EQ(jingle::PhraseFor(state), nullptr);
  }
}

}  // namespace
