// Reading what the sound tests captured: WAV and raw samples, the notes in
// them with their measured frequencies, the player's report of what the
// speaker stamped, and the checks that hold the two against each other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/sound/alsa_speaker.h"
#include "jingle/jingle.h"

namespace console::sound_check {

struct Wav {
  int format = 0;  // 1: integer PCM
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};
// The data chunk runs to the end of the file, whatever its header says: a
// writer that was cut short never went back to fill the sizes in.
std::optional<Wav> ReadWav(const std::filesystem::path& path);
std::vector<std::int16_t> ReadRawSamples(const std::filesystem::path& path);

// A run of sounding samples; end is the first silent frame after it.
struct CapturedNote {
  std::int64_t start;
  std::int64_t end;
  double hertz;  // from the first and last rising edge
};
std::vector<CapturedNote> FindNotes(std::span<const std::int16_t> samples, int sampleRate);

// What the melody player child printed: the device's state, the speaker's
// counters and every stamp.
struct PlayerReport {
  std::string device;
  std::int64_t underruns = -1;
  std::int64_t streamStarts = -1;
  double longestCallUs = -1;
  double exitMs = -1;
  std::vector<ToneStamp> stamps;
};
PlayerReport ParsePlayerReport(const std::string& text);

struct StampedNote {
  int hertz;
  std::int64_t onNs;
  std::int64_t offNs;
};
// Pairs each ToneOn with the ToneOff after it.
std::vector<StampedNote> PairStamps(std::span<const ToneStamp> stamps);

// The final melody, phrases Y to 8, as the jingle's table lays it out.
jingle::Timeline FinalMelody();

// Checks (with gtest) that the stamps are the melody with waits that kept
// their time, and that the capture holds the same notes with every boundary
// within 0.1 ms of its stamp, measured from the first note.
struct MelodyFigures {
  double worstBoundaryMs = 0;
  int extraNotes = 0;  // runs of sound beyond the melody's: a dropout splits a note
};
MelodyFigures ExpectCapturedMelody(const std::vector<CapturedNote>& captured,
                                   std::span<const ToneStamp> stamps, int sampleRate);

}  // namespace console::sound_check
