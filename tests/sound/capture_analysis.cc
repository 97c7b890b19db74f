// The player's report, and the melody checks shared by the capture tests.
#include "tests/sound/capture_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "console/clock.h"

namespace console::sound_check {
namespace {

double FramesBetween(std::int64_t fromNs, std::int64_t toNs, int sampleRate) {
  return static_cast<double>(toNs - fromNs) * sampleRate / 1e9;
}

}  // namespace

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
    } else if (key == "starved_ms") {
      lines >> report.starvedMs;
    } else if (key == "stamp") {
      ToneStamp stamp{};
      lines >> stamp.monotonicNs >> stamp.hertz >> stamp.lateNs;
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

void ExpectStampsOnTimeline(std::span<const StampedNote> stamped, const jingle::Timeline& timeline,
                            double machineMs) {
  ASSERT_EQ(stamped.size(), timeline.notes.size()) << "notes stamped";
  ASSERT_FALSE(stamped.empty());
  const std::int64_t originNs = stamped[0].offNs - timeline.notes[0].endMs * kNsPerMs;
  for (std::size_t i = 0; i < stamped.size(); ++i) {
    SCOPED_TRACE("stamped note " + std::to_string(i + 1));
    const auto& note = timeline.notes[i];
    EXPECT_EQ(stamped[i].hertz, note.hertz);
    EXPECT_EQ(stamped[i].offNs, originNs + note.endMs * kNsPerMs);
    if (i > 0) {
      EXPECT_EQ(stamped[i].onNs, originNs + note.startMs * kNsPerMs);
    } else {
      EXPECT_GE(stamped[0].onNs, originNs);
      EXPECT_LE(stamped[0].onNs, originNs + kNsPerMs + static_cast<std::int64_t>(machineMs * 1e6));
    }
  }
}

MelodyFigures ExpectCapturedMelody(const std::vector<CapturedNote>& captured,
                                   const PlayerReport& report, int sampleRate) {
  MelodyFigures figures;
  const std::span<const ToneStamp> stamps = report.stamps;
  const auto expected = FinalMelody().notes;
  const auto stamped = PairStamps(stamps);
  EXPECT_EQ(expected.size(), 63u) << "the final melody has 63 notes";
  EXPECT_EQ(stamps.size(), 2 * expected.size()) << "one ToneOn and one ToneOff per note";
  ExpectStampsOnTimeline(stamped, FinalMelody(), report.starvedMs);
  if (stamped.size() > 1) {
    const auto originNs = stamped[0].offNs - expected[0].endMs * 1'000'000LL;
    figures.firstChangeUs = static_cast<double>(stamped[0].onNs - originNs) / 1e3;
  }

  for (const auto& stamp : stamps) {
    figures.latestCallMs = std::max(figures.latestCallMs, static_cast<double>(stamp.lateNs) / 1e6);
  }
  figures.extraNotes = std::max(0, static_cast<int>(captured.size() - expected.size()));
  EXPECT_EQ(captured.size(), expected.size()) << "notes in the capture";
  if (captured.size() != expected.size() || stamped.size() != expected.size()) return figures;

  // Both the stamps and the timeline are counted from the first note's
  // start, so the device's latency drops out.
  for (std::size_t i = 0; i < captured.size(); ++i) {
    SCOPED_TRACE("captured note " + std::to_string(i + 1));
    EXPECT_NEAR(captured[i].hertz, expected[i].hertz, 1.0);
    const double startError = static_cast<double>(captured[i].start - captured[0].start) -
                              FramesBetween(stamped[0].onNs, stamped[i].onNs, sampleRate);
    const double endError = static_cast<double>(captured[i].end - captured[0].start) -
                            FramesBetween(stamped[0].onNs, stamped[i].offNs, sampleRate);
    EXPECT_LE(std::abs(startError), 1.0) << "start of the note against its stamp";
    EXPECT_LE(std::abs(endError), 1.0) << "end of the note against its stamp";
    figures.worstStampFrames =
        std::max({figures.worstStampFrames, std::abs(startError), std::abs(endError)});
  }
  const auto offsets = OffsetsFrom(captured, FinalMelody(), sampleRate);
  for (std::size_t i = 0; i < captured.size(); ++i) {
    SCOPED_TRACE("captured note " + std::to_string(i + 1));
    EXPECT_LE(std::abs(offsets->start[i]), 2) << "start of the note against the timeline";
    EXPECT_LE(std::abs(offsets->end[i]), 2) << "end of the note against the timeline";
  }
  figures.worstStartFrames = offsets->worstStart;
  figures.worstEndFrames = offsets->worstEnd;
  return figures;
}

std::string Describe(const MelodyFigures& figures, int sampleRate) {
  const double frameMs = 1000.0 / sampleRate;
  std::ostringstream line;
  line << "against the timeline: worst start " << figures.worstStartFrames << " samples ("
       << static_cast<double>(figures.worstStartFrames) * frameMs << " ms), worst end "
       << figures.worstEndFrames << " samples ("
       << static_cast<double>(figures.worstEndFrames) * frameMs << " ms); against the stamps "
       << figures.worstStampFrames << " samples; latest call after its time "
       << figures.latestCallMs << " ms, first change " << figures.firstChangeUs
       << " us after the moment its note's wait runs from";
  return line.str();
}

}  // namespace console::sound_check
