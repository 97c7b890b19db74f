// Reading what the sound tests and the melody bench captured: WAV and raw
// samples, the notes in them with their measured frequencies, and how far
// those lie from the melody's timeline.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// ALSA's configuration for a "default" device whose file plugin writes
// every frame played to a WAV file, as fast as it is written.
std::string FileCaptureConfig(const std::filesystem::path& wav);

// How far each captured note starts and ends from where the timeline puts
// it, in frames, with the timeline laid from the first note's start.
struct TimelineOffsets {
  std::vector<std::int64_t> start;
  std::vector<std::int64_t> end;
  std::int64_t worstStart = 0;  // the largest, either way
  std::int64_t worstEnd = 0;
};
// Nothing when the capture holds another number of notes than the timeline.
std::optional<TimelineOffsets> OffsetsFrom(std::span<const CapturedNote> captured,
                                           const jingle::Timeline& timeline, int sampleRate);

}  // namespace console::sound_check
