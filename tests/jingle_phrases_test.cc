// The melody as the speaker hears it: every note of every phrase, the gaps
// and final waits, the clock they take, and how the sound state moves.
#include <gtest/gtest.h>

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

std::vector<SoundEvent> EventsOf(const ExpectedPhrase& phrase, std::int64_t startMs) {
  std::vector<SoundEvent> events;
  std::int64_t now = startMs;
  for (std::size_t i = 0; i < phrase.notes.size(); ++i) {
    const ExpectedNote& note = phrase.notes[i];
    const int gap = i + 1 == phrase.notes.size() ? phrase.finalWaitMs : 1;
    events.push_back({SoundEvent::Kind::kToneOn, note.hertz, now});
    events.push_back({SoundEvent::Kind::kWait, note.ms, now});
    now += note.ms;
    events.push_back({SoundEvent::Kind::kToneOff, 0, now});
    events.push_back({SoundEvent::Kind::kWait, gap, now});
    now += gap;
  }
  return events;
}

class JinglePhraseTest : public ::testing::TestWithParam<ExpectedPhrase> {};

TEST_P(JinglePhraseTest, PlaysItsNotesWithGapsAndFinalWaitThenAdvances) {
  const ExpectedPhrase& expected = GetParam();
  ScriptedConsole console;
  jingle::SoundState state = expected.before;

  jingle::PlayJinglePhrase(console, state);

  EXPECT_EQ(console.Sound(), EventsOf(expected, 0));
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
  std::vector<SoundEvent> expected;
  std::int64_t now = 0;
  for (int call = 0; call < 9; ++call) {
    const ExpectedPhrase& phrase = kMelody[static_cast<std::size_t>(call % 8)];
    ASSERT_EQ(state, phrase.before) << "before call " << call + 1;
    const std::vector<SoundEvent> events = EventsOf(phrase, now);
    expected.insert(expected.end(), events.begin(), events.end());
    now += phrase.totalMs;
    jingle::PlayJinglePhrase(console, state);
  }
  EXPECT_EQ(state, '2');
  EXPECT_EQ(console.Sound(), expected);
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
