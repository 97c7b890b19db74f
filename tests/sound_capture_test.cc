// The real speaker through ALSA with no sound server, one child process per
// run: the melody captured by the file plugin against its timeline and the
// speaker's stamps, Abort, no usable device, and a device whose open never
// returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "console/sound/square_wave.h"
#include "tests/sound/capture_analysis.h"
#include "tests/sound/child_process.h"

namespace console::sound_check {
namespace {

struct PlayerRun {
  std::optional<int> exitCode;
  std::string errors;  // the child's stderr: the game's screen, had it been the game
  PlayerReport report;
};

class SoundCaptureTest : public ::testing::Test {
 protected:
  PlayerRun Play(const std::string& mode, const std::string& alsaConfig) {
    WriteTextFile(dir_ / "asound.conf", alsaConfig);
    ChildProcess player({WORTFINK_SOUND_PLAYER, mode},
                        {{"ALSA_CONFIG_PATH", (dir_ / "asound.conf").string()}},
                        dir_ / "player.out", dir_ / "player.err");
    PlayerRun run;
    run.exitCode = player.WaitFor(std::chrono::seconds(120));
    run.errors = ReadTextFile(dir_ / "player.err");
    run.report = ParsePlayerReport(ReadTextFile(dir_ / "player.out"));
    return run;
  }

  // A run the machine starved is run again, three runs at most: its timing
  // is the machine's. The last run is returned either way.
  PlayerRun PlayUnstarved(const std::string& mode, const std::string& alsaConfig) {
    auto run = Play(mode, alsaConfig);
    for (int runs = 1; runs < 3 && Starved(run.report); ++runs) {
      std::cout << "the machine kept the player off its processors for " << run.report.starvedMs
                << " ms, dropouts " << run.report.underruns << ": run again\n";
      run = Play(mode, alsaConfig);
    }
    return run;
  }

  std::string FileCaptureConfig() const {
    return sound_check::FileCaptureConfig(dir_ / "capture.wav");
  }

  TempDir dir_;
};

void ExpectCleanRun(const PlayerRun& run, const std::string& device) {
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "") << "nothing may reach the terminal";
  EXPECT_EQ(run.report.device, device);
}

// Why a run's timing is not checked: the machine starved every run.
std::string StarvedNote(const PlayerRun& run) {
  return "the machine starved the player in each of 3 runs (in the last it kept it off its "
         "processors for " +
         std::to_string(static_cast<int>(run.report.starvedMs)) + " ms, with " +
         std::to_string(run.report.underruns) +
         " dropouts): the timing would be the machine's, not the program's";
}

TEST_F(SoundCaptureTest, FilePluginCapturesTheMelodyOnItsTimeline) {
  const auto run = PlayUnstarved("melody", FileCaptureConfig());
  ExpectCleanRun(run, "ready");
  const auto wav = ReadWav(dir_ / "capture.wav");
  ASSERT_TRUE(wav.has_value());
  EXPECT_EQ(wav->format, 1);
  EXPECT_EQ(wav->channels, 1);
  EXPECT_EQ(wav->sampleRate, kSampleRate);
  EXPECT_EQ(wav->bitsPerSample, 16);
  if (Starved(run.report)) GTEST_SKIP() << StarvedNote(run);

  const auto figures =
      ExpectCapturedMelody(FindNotes(wav->samples, kSampleRate), run.report, kSampleRate);
  EXPECT_EQ(run.report.streamStarts, 1) << "the melody never pauses for a second";
  std::cout << "file capture: " << Describe(figures, kSampleRate) << ", dropouts "
            << run.report.underruns + figures.extraNotes << " (underruns " << run.report.underruns
            << ", split notes " << figures.extraNotes << "), longest ToneOn/ToneOff "
            << run.report.longestCallUs << " us, exit " << run.report.exitMs << " ms, starved "
            << run.report.starvedMs << " ms\n";
}

TEST_F(SoundCaptureTest, AbortEndsTheToneAtOnce) {
  const auto run = Play("abort", FileCaptureConfig());
  ExpectCleanRun(run, "ready");
  const auto& stamps = run.report.stamps;
  ASSERT_EQ(stamps.size(), 2u);
  ASSERT_EQ(stamps[1].hertz, 0) << "Abort stamps the tone's end";
  const auto wav = ReadWav(dir_ / "capture.wav");
  ASSERT_TRUE(wav.has_value());
  const auto notes = FindNotes(wav->samples, kSampleRate);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NEAR(notes[0].hertz, 1047, 1.0);
  // The window the abort fell in is never rendered, nor those still held
  // back for late changes.
  const SampleClock clock(stamps[0].monotonicNs, kSampleRate);
  const auto abortFrame = clock.FrameAt(stamps[1].monotonicNs);
  const auto heldFrames = clock.FrameAt(stamps[0].monotonicNs + AlsaSpeaker::kHoldNs);
  EXPECT_LE(notes[0].end - notes[0].start, abortFrame);
  EXPECT_GT(notes[0].end - notes[0].start, abortFrame - heldFrames - 2 * 256);
}

struct NoDeviceCase {
  const char* name;
  const char* alsaConfig;
};

// Names the case in gtest's messages instead of dumping its pointers.
void PrintTo(const NoDeviceCase& c, std::ostream* out) {
  *out << c.name;
}

class SoundWithoutDeviceTest : public SoundCaptureTest,
                               public ::testing::WithParamInterface<NoDeviceCase> {};

TEST_P(SoundWithoutDeviceTest, StaysSilentAndQuietAndTheWaitsKeepTheirTime) {
  const auto run = PlayUnstarved("phrase", GetParam().alsaConfig);
  ExpectCleanRun(run, "none");
  const auto stamped = PairStamps(run.report.stamps);
  const auto expected = jingle::MelodyTimeline('Y', 1).notes;
  ASSERT_EQ(stamped.size(), expected.size()) << "phrase Y";
  for (std::size_t i = 0; i < stamped.size(); ++i) {
    EXPECT_EQ(stamped[i].hertz, expected[i].hertz) << "note " << i + 1;
  }
  if (Starved(run.report)) GTEST_SKIP() << StarvedNote(run);
  for (std::size_t i = 0; i < stamped.size(); ++i) {
    SCOPED_TRACE("note " + std::to_string(i + 1));
    // The first note's wait runs from just before its stamp, or longer
    // before, by as long as the machine kept the player off its processors.
    const double allowedMs = i == 0 ? 1 + run.report.starvedMs : 1;
    EXPECT_GE(static_cast<double>(stamped[i].offNs - stamped[i].onNs),
              (static_cast<double>(expected[i].endMs - expected[i].startMs) - allowedMs) * 1e6);
  }
  std::cout << GetParam().name << ": longest ToneOn/ToneOff " << run.report.longestCallUs
            << " us, phrase "
            << static_cast<double>(stamped.back().offNs - stamped.front().onNs) / 1e6
            << " ms for 2007 ms of waits, starved " << run.report.starvedMs << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, SoundWithoutDeviceTest,
    ::testing::Values(NoDeviceCase{"NoDefault", "# nothing defined\n"},
                      NoDeviceCase{"MissingCard", "pcm.!default { type hw card 9 }\n"},
                      NoDeviceCase{"UnknownPlugin", "pcm.!default { type wortfink_none }\n"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A file plugin writing into a pipe that nobody reads. With no reader its
// open never returns, as with a frozen sound server; with a reader that
// reads nothing its writes block once the pipe is full, as with a server
// that stops taking audio. Neither may hold up a tone, nor the exit for
// longer than the game may take to be gone after its last key.
struct FrozenCase {
  const char* name;
  const char* mode;
  bool pipeOpened;  // by a reader that never reads
  const char* device;
};

class SoundFrozenDeviceTest : public SoundCaptureTest,
                              public ::testing::WithParamInterface<FrozenCase> {};

TEST_P(SoundFrozenDeviceTest, NeitherTonesNorTheExitWaitForIt) {
  const auto fifo = dir_ / "nobody-reads";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = GetParam().pipeOpened ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
  const auto run = Play(GetParam().mode,
                        "pcm.!default {\n  type file\n  slave.pcm { type null }\n"
                        "  file \"" +
                            fifo.string() + "\"\n  format \"raw\"\n}\n");
  if (reader >= 0) close(reader);
  ExpectCleanRun(run, GetParam().device);
  EXPECT_FALSE(run.report.stamps.empty());
  // The speaker waits 50 ms at most, of the 100 ms the game has to be gone
  // after its last key; twice that leaves a loaded machine's scheduling room
  // and still tells a drain (1 s) or an opening's wait (250 ms) apart.
  EXPECT_LT(run.report.exitMs, 200) << "the speaker's part of the exit";
  std::cout << GetParam().name << ": longest ToneOn/ToneOff " << run.report.longestCallUs
            << " us, exit " << run.report.exitMs << " ms\n";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SoundFrozenDeviceTest,
    ::testing::Values(FrozenCase{"OpenNeverReturns", "phrase", false, "opening"},
                      FrozenCase{"AbortedWhileTheOpenNeverReturns", "abort", false, "opening"},
                      FrozenCase{"WritesBlock", "phrase", true, "ready"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace console::sound_check
