// Note finding by runs of sound and rising edges, WAV parsing, and the
// notes' offsets against a timeline.
#include "tests/sound/capture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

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

std::string FileCaptureConfig(const std::filesystem::path& wav) {
  return "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"" + wav.string() +
         "\"\n  format \"wav\"\n}\n";
}

std::optional<TimelineOffsets> OffsetsFrom(std::span<const CapturedNote> captured,
                                           const jingle::Timeline& timeline, int sampleRate) {
  if (captured.size() != timeline.notes.size() || captured.empty()) return std::nullopt;
  const std::int64_t framesPerMs = sampleRate / 1000;
  TimelineOffsets offsets;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    const auto& note = timeline.notes[i];
    const auto start = captured[i].start - captured[0].start - note.startMs * framesPerMs;
    const auto end = captured[i].end - captured[0].start - note.endMs * framesPerMs;
    offsets.start.push_back(start);
    offsets.end.push_back(end);
    offsets.worstStart = std::max(offsets.worstStart, std::abs(start));
    offsets.worstEnd = std::max(offsets.worstEnd, std::abs(end));
  }
  return offsets;
}

}  // namespace console::sound_check
