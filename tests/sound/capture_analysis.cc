// Note finding by runs of sound and rising edges, WAV parsing, the player's
// report, and the melody checks shared by the capture tests.
#include "tests/sound/capture_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "console/sound/square_wave.h"

namespace console::sound_check {
namespace {

// Our silence is exact zeros; anything this loud is the square wave.
constexpr int kSoundingLevel = kSquareAmplitude / 4;

bool Sounding(std::int16_t sample) {
  return std::abs(sample) >= kSoundingLevel;
}

std::uint32_t LittleEndian(const std::vector<char>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::vector<std::int16_t> Samples(const std::vector<char>& bytes, std::size_t from) {
  std::vector<std::int16_t> samples((bytes.size() - std::min(from, bytes.size())) / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
  return samples;
}

std::vector<char> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double MeasureHertz(std::span<const std::int16_t> note, int sampleRate) {
  std::int64_t first = -1;
  std::int64_t last = -1;
  int edges = 0;
  for (std::size_t i = 0; i < note.size(); ++i) {
    if (note[i] > 0 && (i == 0 || note[i - 1] <= 0)) {
      if (first < 0) first = static_cast<std::int64_t>(i);
      last = static_cast<std::int64_t>(i);
      ++edges;
    }
  }
  if (edges < 2) return 0;
  return (edges - 1) * static_cast<double>(sampleRate) / static_cast<double>(last - first);
}

double FramesBetween(std::int64_t fromNs, std::int64_t toNs, int sampleRate) {
  return static_cast<double>(toNs - fromNs) * sampleRate / 1e9;
}

}  // namespace

std::optional<Wav> ReadWav(const std::filesystem::path& path) {
  const auto bytes = ReadBytes(path);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  Wav wav;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const auto size = LittleEndian(bytes, at + 4, 4);
    if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
      wav.format = static_cast<int>(LittleEndian(bytes, at + 8, 2));
      wav.channels = static_cast<int>(LittleEndian(bytes, at + 10, 2));
      wav.sampleRate = static_cast<int>(LittleEndian(bytes, at + 12, 4));
      wav.bitsPerSample = static_cast<int>(LittleEndian(bytes, at + 22, 2));
    } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
      wav.samples = Samples(bytes, at + 8);
      return wav;
    }
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

std::vector<std::int16_t> ReadRawSamples(const std::filesystem::path& path) {
  return Samples(ReadBytes(path), 0);
}

std::vector<CapturedNote> FindNotes(std::span<const std::int16_t> samples, int sampleRate) {
  std::vector<CapturedNote> notes;
  std::size_t i = 0;
  while (i < samples.size()) {
    if (!Sounding(samples[i])) {
      ++i;
      continue;
    }
    const auto start = i;
    while (i < samples.size() && Sounding(samples[i])) ++i;
    const auto note = samples.subspan(start, i - start);
    notes.push_back({static_cast<std::int64_t>(start), static_cast<std::int64_t>(i),
                     MeasureHertz(note, sampleRate)});
  }
  return notes;
}

PlayerReport ParsePlayerReport(const std::string& text) {
  PlayerReport report;
  std::istringstream lines(text);
  std::string key;
  while (lines >> key) {
    if (key == "device") {
      lines >> report.device;
    } else if (key == "underruns") {
      lines >> report.underruns;
    } else if (key == "streams") {
      lines >> report.streamStarts;
    } else if (key == "longest_call_us") {
      lines >> report.longestCallUs;
    } else if (key == "exit_ms") {
      lines >> report.exitMs;
    } else if (key == "stamp") {
      ToneStamp stamp{};
      lines >> stamp.monotonicNs >> stamp.hertz;
      report.stamps.push_back(stamp);
    }
  }
  return report;
}

std::vector<StampedNote> PairStamps(std::span<const ToneStamp> stamps) {
  std::vector<StampedNote> notes;
  for (std::size_t i = 0; i + 1 < stamps.size(); ++i) {
    if (stamps[i].hertz > 0 && stamps[i + 1].hertz == 0) {
      notes.push_back({stamps[i].hertz, stamps[i].monotonicNs, stamps[i + 1].monotonicNs});
    }
  }
  return notes;
}

jingle::Timeline FinalMelody() {
  return jingle::MelodyTimeline('Y', 8);
}

MelodyFigures ExpectCapturedMelody(const std::vector<CapturedNote>& captured,
                                   std::span<const ToneStamp> stamps, int sampleRate) {
  MelodyFigures figures;
  const auto expected = FinalMelody().notes;
  const auto stamped = PairStamps(stamps);
  EXPECT_EQ(expected.size(), 63u) << "the final melody has 63 notes";
  EXPECT_EQ(stamps.size(), 2 * expected.size()) << "one ToneOn and one ToneOff per note";
  EXPECT_EQ(stamped.size(), expected.size());
  for (std::size_t i = 0; i < std::min(stamped.size(), expected.size()); ++i) {
    SCOPED_TRACE("stamped note " + std::to_string(i + 1));
    EXPECT_EQ(stamped[i].hertz, expected[i].hertz);
    // Waits may overshoot on a busy machine but never end early.
    EXPECT_GE(stamped[i].offNs - stamped[i].onNs,
              (expected[i].endMs - expected[i].startMs) * 1'000'000LL);
    if (i + 1 < stamped.size()) {
      EXPECT_GE(stamped[i + 1].onNs - stamped[i].offNs,
                (expected[i + 1].startMs - expected[i].endMs) * 1'000'000LL);
    }
  }

  figures.extraNotes = std::max(0, static_cast<int>(captured.size() - expected.size()));
  EXPECT_EQ(captured.size(), expected.size()) << "notes in the capture";
  if (captured.size() != expected.size() || stamped.size() != expected.size()) return figures;

  const double frameMs = 1000.0 / sampleRate;
  double worstFrames = 0;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    SCOPED_TRACE("captured note " + std::to_string(i + 1));
    EXPECT_NEAR(captured[i].hertz, expected[i].hertz, 1.0);
    // The capture's frames against the stamps, both counted from the first
    // note's start: the device's latency drops out.
    const double startError = static_cast<double>(captured[i].start - captured[0].start) -
                              FramesBetween(stamped[0].onNs, stamped[i].onNs, sampleRate);
    const double endError = static_cast<double>(captured[i].end - captured[0].start) -
                            FramesBetween(stamped[0].onNs, stamped[i].offNs, sampleRate);
    EXPECT_LE(std::abs(startError) * frameMs, 0.1) << "start of the note";
    EXPECT_LE(std::abs(endError) * frameMs, 0.1) << "end of the note";
    worstFrames = std::max({worstFrames, std::abs(startError), std::abs(endError)});
  }
  figures.worstBoundaryMs = worstFrames * frameMs;
  return figures;
}

}  // namespace console::sound_check
