// What the sound tests' player printed, and the checks that hold the
// speaker's stamps, the capture and the melody's timeline against each other.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/sound/alsa_speaker.h"
#include "jingle/jingle.h"
#include "tests/sound/capture.h"

namespace console::sound_check {

// What the melody player child printed: the device's state, the speaker's
// counters and every stamp.
struct PlayerReport {
  std::string device;
  std::int64_t underruns = -1;
  std::int64_t streamStarts = -1;
  double longestCallUs = -1;
  double exitMs = -1;
  // The longest the machine kept the player off its processors (a thread
  // that only sleeps, woken that late): the machine's share of the timing.
  double starvedMs = -1;
  std::vector<ToneStamp> stamps;
};
PlayerReport ParsePlayerReport(const std::string& text);

// A run whose player the machine kept off its processors this long shows the
// machine's timing, not the program's: the writer skips ahead after 45 ms
// late, and the game's waits chain only within 50 ms. The watch is one
// thread of the player's: on a machine it saw busy (kBusyMs), a dropout
// the writer counted (a writer woken 45 ms late) is the machine's too; on a
// quiet machine it is the program's.
constexpr double kStarvedMs = 40;
constexpr double kBusyMs = 10;
inline bool Starved(const PlayerReport& report) {
  return report.starvedMs >= kStarvedMs || (report.underruns > 0 && report.starvedMs >= kBusyMs);
}

struct StampedNote {
  int hertz;
  std::int64_t onNs;
  std::int64_t offNs;
};
// Pairs each ToneOn with the ToneOff after it.
std::vector<StampedNote> PairStamps(std::span<const ToneStamp> stamps);

// The final melody, phrases Y to 8, as the jingle's table lays it out.
jingle::Timeline FinalMelody();

// Checks (with gtest) that every change after the first names its time on
// the timeline, laid from the first ToneOff: no wait's overshoot adds up.
// The first ToneOn, made with no time to name, comes at most a millisecond
// after the moment its note's wait runs from, just before its call, and
// whatever the machine kept the player waiting (machineMs) more.
void ExpectStampsOnTimeline(std::span<const StampedNote> stamped, const jingle::Timeline& timeline,
                            double machineMs);

// Checks (with gtest) that the stamps lie on the final melody's timeline,
// and that the capture holds the same notes, each boundary at
// the sample of its stamp and within 2 samples (0.042 ms) of the melody's
// timeline laid from the first note.
struct MelodyFigures {
  std::int64_t worstStartFrames = 0;  // against the timeline
  std::int64_t worstEndFrames = 0;
  double worstStampFrames = 0;  // against the speaker's stamps
  double latestCallMs = 0;      // how long after its time a change was made
  double firstChangeUs = 0;     // how long after its note's wait began the first sounded
  int extraNotes = 0;           // runs of sound beyond the melody's: a dropout splits a note
};
MelodyFigures ExpectCapturedMelody(const std::vector<CapturedNote>& captured,
                                   const PlayerReport& report, int sampleRate);
// The figures as one line, in samples and milliseconds.
std::string Describe(const MelodyFigures& figures, int sampleRate);

}  // namespace console::sound_check
