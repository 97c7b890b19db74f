// The real-time path: the final melody through ALSA's "default" routed to a
// private PulseAudio server, its null sink recorded with parec. Runs with
// WORTFINK_SOUND_LIVE=1 (make test-sound-live); skipped otherwise.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "console/sound/square_wave.h"
#include "tests/sound/capture_analysis.h"
#include "tests/sound/child_process.h"

namespace console::sound_check {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::uintmax_t kBytesPerSecond = kSampleRate * 2;

bool LiveRunWanted() {
  const char* wanted = std::getenv("WORTFINK_SOUND_LIVE");
  return wanted != nullptr && std::string(wanted) == "1";
}

std::uintmax_t FileSize(const std::filesystem::path& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}

// Polls until the file holds more than minimum bytes or the deadline passes.
bool WaitForBytes(const std::filesystem::path& path, std::uintmax_t minimum, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (FileSize(path) <= minimum) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

// A PulseAudio server of the test's own: its runtime directory, home and
// socket in the test's directory, a script that loads only the native
// protocol and a null sink, and nothing it may look for elsewhere. As root
// it warns and runs; without shared memory, real-time scheduling or a CPU
// limit it also runs in containers and on a loaded machine.
class PrivatePulseAudio {
 public:
  explicit PrivatePulseAudio(const TempDir& dir) : dir_(dir) {
    std::filesystem::create_directories(dir_ / "home/.config/pulse");
    std::filesystem::create_directory(dir_ / "runtime");
    std::filesystem::permissions(dir_ / "runtime", std::filesystem::perms::owner_all);
    WriteTextFile(dir_ / "home/.config/pulse/daemon.conf",
                  "default-sample-format = s16le\ndefault-sample-rate = 48000\n"
                  "default-sample-channels = 1\n");
    WriteTextFile(dir_ / "client.conf", "autospawn = no\n");
    WriteTextFile(
        dir_ / "server.pa",
        "load-module module-native-protocol-unix auth-anonymous=1 socket=" + Socket().string() +
            "\nload-module module-null-sink sink_name=capture rate=48000 channels=1 "
            "format=s16le\nset-default-sink capture\n");
    server_.emplace(
        std::vector<std::string>{
            "pulseaudio", "-n", "--daemonize=no", "--file=" + (dir_ / "server.pa").string(),
            "--use-pid-file=no", "--disable-shm=yes", "--realtime=no", "--high-priority=no",
            "--no-cpu-limit=yes", "--exit-idle-time=-1", "--log-target=stderr"},
        Environment(), dir_ / "server.out", dir_ / "server.log");
  }

  ~PrivatePulseAudio() {
    if (server_) server_->Stop(SIGTERM, seconds(5));
  }

  // The server answers once pactl gets its info.
  bool WaitUntilAnswering(milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (server_->WaitFor(milliseconds(0))) return false;  // it died
      ChildProcess info({"pactl", "info"}, Environment(), dir_ / "pactl.out", dir_ / "pactl.err");
      if (info.WaitFor(seconds(10)) == 0) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }

  std::map<std::string, std::string> Environment() const {
    return {{"HOME", (dir_ / "home").string()},
            {"XDG_RUNTIME_DIR", (dir_ / "runtime").string()},
            {"XDG_CONFIG_HOME", (dir_ / "home/.config").string()},
            {"PULSE_SERVER", "unix:" + Socket().string()},
            {"PULSE_CLIENTCONFIG", (dir_ / "client.conf").string()},
            {"DBUS_SESSION_BUS_ADDRESS", "disabled:"}};
  }

  std::string Log() const { return ReadTextFile(dir_ / "server.log"); }

 private:
  std::filesystem::path Socket() const { return dir_ / "runtime/native"; }

  const TempDir& dir_;
  std::optional<ChildProcess> server_;
};

struct LiveRun {
  std::optional<int> exitCode;
  std::string errors;  // the player's stderr
  PlayerReport report;
  std::vector<std::int16_t> samples;  // the null sink's monitor, from before the melody
};

// The final melody through a private server, recorded from before it until
// after it; while it plays, during(player) runs on this thread.
void PlayLive(const std::function<void(ChildProcess&)>& during, LiveRun& run) {
  TempDir dir;
  PrivatePulseAudio server(dir);
  ASSERT_TRUE(server.WaitUntilAnswering(seconds(30))) << server.Log();

  // A fresh null sink stalls for seconds until a low-latency reader is
  // attached, so the recording runs from before the melody until after it.
  const auto recording = dir / "capture.raw";
  ChildProcess recorder({"parec", "--device=capture.monitor", "--format=s16le", "--rate=48000",
                         "--channels=1", "--latency-msec=10", "--raw"},
                        server.Environment(), recording, dir / "parec.err");
  ASSERT_TRUE(WaitForBytes(recording, kBytesPerSecond / 10, seconds(30)))
      << "parec recorded nothing: " << ReadTextFile(dir / "parec.err") << server.Log();

  WriteTextFile(dir / "asound.conf", "pcm.!default { type pulse }\n");
  auto playerEnvironment = server.Environment();
  playerEnvironment["ALSA_CONFIG_PATH"] = (dir / "asound.conf").string();
  ChildProcess player({WORTFINK_SOUND_PLAYER, "melody"}, playerEnvironment, dir / "player.out",
                      dir / "player.err");
  during(player);
  run.exitCode = player.WaitFor(seconds(120));
  const auto played = FileSize(recording);
  EXPECT_TRUE(WaitForBytes(recording, played + kBytesPerSecond / 2, seconds(30)));
  recorder.Stop(SIGTERM, seconds(5));

  run.errors = ReadTextFile(dir / "player.err");
  run.report = ParsePlayerReport(ReadTextFile(dir / "player.out"));
  run.samples = ReadRawSamples(recording);
  ASSERT_EQ(run.report.device, "ready") << server.Log();
}

TEST(SoundLiveTest, MelodyThroughPulseAudioHasNoDropoutsAndKeepsItsTimeline) {
  if (!LiveRunWanted()) GTEST_SKIP() << "set WORTFINK_SOUND_LIVE=1 (make test-sound-live)";
  LiveRun run;
  ASSERT_NO_FATAL_FAILURE(PlayLive([](ChildProcess&) {}, run));
  const auto& report = run.report;
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "") << "nothing may reach the terminal";
  const auto figures =
      ExpectCapturedMelody(FindNotes(run.samples, kSampleRate), report, kSampleRate);
  // A sound server reports no underrun to ALSA: only the recording shows one.
  EXPECT_EQ(report.underruns, 0);
  EXPECT_EQ(figures.extraNotes, 0) << "a dropout splits a note";
  std::cout << "PulseAudio capture: " << Describe(figures, kSampleRate) << ", dropouts "
            << report.underruns + figures.extraNotes << " (underruns " << report.underruns
            << ", split notes " << figures.extraNotes << "), longest ToneOn/ToneOff "
            << report.longestCallUs << " us, exit " << report.exitMs << " ms\n";
}

std::int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A machine that keeps the player off its processors in the middle of the
// melody (here: stopped for 300 ms) costs a dropout, and the game's waits
// then go on from where they are; every note after it still sounds at the
// moment its stamp names, as a listener hears it, not late by the stall.
TEST(SoundLiveTest, AfterAStallTheNotesSoundAtTheirStamps) {
  if (!LiveRunWanted()) GTEST_SKIP() << "set WORTFINK_SOUND_LIVE=1 (make test-sound-live)";
  std::int64_t stoppedNs = 0;
  std::int64_t continuedNs = 0;
  LiveRun run;
  ASSERT_NO_FATAL_FAILURE(PlayLive(
      [&](ChildProcess& player) {
        std::this_thread::sleep_for(seconds(8));
        stoppedNs = MonotonicNs();
        kill(player.Pid(), SIGSTOP);
        std::this_thread::sleep_for(milliseconds(300));
        kill(player.Pid(), SIGCONT);
        continuedNs = MonotonicNs();
      },
      run));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors, "") << "nothing may reach the terminal";
  EXPECT_GE(run.report.underruns, 1) << "the writer, woken late, starts the device again";

  const auto stamped = PairStamps(run.report.stamps);
  ASSERT_EQ(stamped.size(), FinalMelody().notes.size());
  const auto captured = FindNotes(run.samples, kSampleRate);
  ASSERT_FALSE(captured.empty());
  // The device's latency counted from the first note, as in the test above;
  // each stamped note is held against the captured note that starts nearest.
  int before = 0;
  std::vector<double> offsetsAfter;
  for (std::size_t i = 0; i < stamped.size(); ++i) {
    const bool isBefore = stamped[i].offNs < stoppedNs;
    // The device starts again with a lead of silence, some 50 ms.
    const bool isAfter = stamped[i].onNs > continuedNs + 100'000'000;
    if (!isBefore && !isAfter) continue;
    SCOPED_TRACE("stamped note " + std::to_string(i + 1));
    const double expected =
        static_cast<double>(captured[0].start) +
        static_cast<double>(stamped[i].onNs - stamped[0].onNs) * kSampleRate / 1e9;
    const auto nearest = std::min_element(captured.begin(), captured.end(), [&](auto& a, auto& b) {
      return std::abs(static_cast<double>(a.start) - expected) <
             std::abs(static_cast<double>(b.start) - expected);
    });
    EXPECT_NEAR(nearest->hertz, stamped[i].hertz, 1.0);
    const double offset = static_cast<double>(nearest->start) - expected;
    if (isBefore) {
      EXPECT_LE(std::abs(offset), 1.0) << "before the stall, to the sample";
      ++before;
    } else {
      offsetsAfter.push_back(offset);
    }
  }
  // After it the device starts again, on a busy machine a little later than
  // the writer asked (3.5 and 10.5 ms seen): the notes keep one offset among
  // them, to the sample, and it is far less than the stall, by which a lost
  // timeline would be late.
  ASSERT_GT(offsetsAfter.size(), 10u);
  const auto [lowest, highest] = std::minmax_element(offsetsAfter.begin(), offsetsAfter.end());
  EXPECT_LE(*highest - *lowest, 2.0) << "the notes after the stall keep their spacing";
  EXPECT_LE(std::abs(*lowest), kSampleRate / 20.0) << "within 50 ms of the stamps, not 300";
  EXPECT_GT(before, 10);
  std::cout << "PulseAudio capture with a 300 ms stall: " << before
            << " notes before it at their stamps, " << offsetsAfter.size() << " after it "
            << *lowest * 1000.0 / kSampleRate << " ms from theirs; underruns "
            << run.report.underruns << "\n";
}

// A fresh null sink that nobody records takes audio in fits, and a write may
// wait a second or more for it: the exit must not.
TEST(SoundLiveTest, TheExitDoesNotWaitForAServerThatTakesNoAudio) {
  if (!LiveRunWanted()) GTEST_SKIP() << "set WORTFINK_SOUND_LIVE=1 (make test-sound-live)";
  TempDir dir;
  PrivatePulseAudio server(dir);
  ASSERT_TRUE(server.WaitUntilAnswering(seconds(30))) << server.Log();
  WriteTextFile(dir / "asound.conf", "pcm.!default { type pulse }\n");
  auto playerEnvironment = server.Environment();
  playerEnvironment["ALSA_CONFIG_PATH"] = (dir / "asound.conf").string();
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    ChildProcess player({WORTFINK_SOUND_PLAYER, "phrase"}, playerEnvironment, dir / "player.out",
                        dir / "player.err");
    EXPECT_EQ(player.WaitFor(seconds(60)), 0);
    const auto report = ParsePlayerReport(ReadTextFile(dir / "player.out"));
    EXPECT_EQ(ReadTextFile(dir / "player.err"), "") << "nothing may reach the terminal";
    // The speaker waits 50 ms at most, of the 100 ms the game has to be gone
    // after its last key; twice that leaves a loaded machine's scheduling room
    // and still tells a drain (1 s) or an opening's wait (250 ms) apart.
    EXPECT_LT(report.exitMs, 200) << "the speaker's part of the exit";
    std::cout << "PulseAudio without a recorder: device " << report.device << ", exit "
              << report.exitMs << " ms\n";
  }
}

}  // namespace
}  // namespace console::sound_check
