// The synthesiser offline: phrases rendered to samples have their notes'
// frequencies and lengths to the sample, windows of any size give the same
// samples, and the sample clock's frames and times agree at every edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/sound/square_wave.h"
#include "jingle/jingle.h"
#include "tests/sound/capture_analysis.h"

namespace console {
namespace {

constexpr int kFramesPerMs = kSampleRate / 1000;

struct Timeline {
  std::vector<ToneChange> changes;
  std::int64_t frames = 0;
};

// One phrase of the melody as tone changes after lead frames of silence.
Timeline TimelineOf(jingle::SoundState phrase, std::int64_t lead) {
  const auto melody = jingle::MelodyTimeline(phrase, 1);
  Timeline timeline{{}, lead + melody.endMs * kFramesPerMs};
  for (const auto& note : melody.notes) {
    timeline.changes.push_back({lead + note.startMs * kFramesPerMs, note.hertz});
    timeline.changes.push_back({lead + note.endMs * kFramesPerMs, 0});
  }
  return timeline;
}

std::vector<std::int16_t> RenderInWindows(const Timeline& timeline, std::size_t window) {
  // Each window gets the changes that fall inside it, as the writer hands
  // them over.
  SquareWave wave;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(timeline.frames));
  auto next = timeline.changes.begin();
  for (std::size_t first = 0; first < samples.size(); first += window) {
    const auto size = std::min(window, samples.size() - first);
    const auto end = std::find_if(next, timeline.changes.end(), [&](const ToneChange& change) {
      return change.frame >= static_cast<std::int64_t>(first + size);
    });
    RenderTones(wave, static_cast<std::int64_t>(first), std::span(next, end),
                std::span(samples).subspan(first, size));
    next = end;
  }
  return samples;
}

// Three phrases of the melody: Y with repeated notes and 1 ms gaps, 2 with
// 934 against 937 Hz, 6 with 125 ms notes and the low 623 Hz one.
TEST(SquareWaveTest, PhrasesHaveTheirFrequenciesAndLengthsToTheSample) {
  for (const jingle::SoundState phrase : {'Y', '2', '6'}) {
    SCOPED_TRACE(std::string("phrase ") + phrase);
    const auto timeline = TimelineOf(phrase, 2160);
    const auto notes = sound_check::FindNotes(RenderInWindows(timeline, 256), kSampleRate);
    ASSERT_EQ(notes.size(), timeline.changes.size() / 2);
    for (std::size_t i = 0; i < notes.size(); ++i) {
      SCOPED_TRACE("note " + std::to_string(i + 1));
      EXPECT_EQ(notes[i].start, timeline.changes[2 * i].frame);
      EXPECT_EQ(notes[i].end, timeline.changes[2 * i + 1].frame);
      EXPECT_NEAR(notes[i].hertz, timeline.changes[2 * i].hertz, 1.0);
    }
  }
}

TEST(SquareWaveTest, SilenceIsZeroAndATonePassesZeroNever) {
  SquareWave wave;
  std::vector<std::int16_t> samples(4800, 1);
  wave.Render(samples);
  EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 4800);
  wave.SetHertz(623);
  wave.Render(samples);
  EXPECT_EQ(std::count(samples.begin(), samples.end(), 0), 0);
  EXPECT_EQ(samples.front(), kSquareAmplitude) << "a tone starts on a rising edge";
}

TEST(SquareWaveTest, ToneOnAtTheSoundingFrequencyKeepsTheWaveRunning) {
  SquareWave once;
  once.SetHertz(1047);
  std::vector<std::int16_t> expected(200);
  once.Render(expected);

  SquareWave twice;
  twice.SetHertz(1047);
  std::vector<std::int16_t> samples(200);
  twice.Render(std::span(samples).first(77));
  twice.SetHertz(1047);
  twice.Render(std::span(samples).subspan(77));
  EXPECT_EQ(samples, expected);
}

TEST(RenderTonesTest, WindowsOfAnySizeGiveTheSameSamples) {
  // Changes on window edges, at frame 0, two at one frame, and one so short
  // it lasts a single sample.
  const Timeline timeline{{{0, 1047},
                           {255, 0},
                           {256, 934},
                           {256, 937},
                           {700, 0},
                           {701, 623},
                           {702, 1175},
                           {1999, 0},
                           {2000, 832}},
                          3000};
  const auto whole = RenderInWindows(timeline, 3000);
  for (const std::size_t window : {1u, 7u, 255u, 256u, 257u, 1000u}) {
    EXPECT_EQ(RenderInWindows(timeline, window), whole) << "window " << window;
  }
  EXPECT_EQ(whole[255], 0);
  EXPECT_EQ(whole[256], kSquareAmplitude) << "937 Hz starts at frame 256";
  EXPECT_EQ(whole[701], kSquareAmplitude) << "the one-sample 623 Hz note";
}

TEST(SampleClockTest, FramesAndTheirStartTimesAgreeAtEveryEdge) {
  constexpr std::int64_t kAnchor = 987'654'321'000;
  const SampleClock clock(kAnchor, kSampleRate);
  // Frame counts around a second, an odd count, and ten hours' worth.
  for (const std::int64_t frame :
       {1LL, 2LL, 3LL, 47LL, 256LL, 47999LL, 48000LL, 48001LL, 12345677LL, 48000LL * 36000 + 1}) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_EQ(clock.FrameAt(clock.StartOf(frame)), frame);
    EXPECT_EQ(clock.FrameAt(clock.StartOf(frame) - 1), frame - 1);
  }
  EXPECT_EQ(clock.StartOf(0), kAnchor);
  EXPECT_EQ(clock.FrameAt(kAnchor + 1'000'000'000), 48000);
  EXPECT_EQ(clock.FrameAt(kAnchor + 20'833), 0) << "a frame lasts 20833.3 ns";
  EXPECT_EQ(clock.FrameAt(kAnchor + 20'834), 1);
  EXPECT_EQ(clock.FrameAt(kAnchor - 5), 0);
}

}  // namespace
}  // namespace console
