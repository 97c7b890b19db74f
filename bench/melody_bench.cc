// The final melody as it sounds: the real terminal console, on a
// pseudo-terminal of its own, drives the real ALSA speaker, whose "default"
// device is a file plugin; every note's start and end in the captured WAV
// file against the phrase table's timeline laid end to end from the first
// note. Once on a quiet machine and once with every core kept busy. Prints
// one Markdown table.
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/sound/alsa_speaker.h"
#include "console/sound/square_wave.h"
#include "console/terminal/terminal.h"
#include "jingle/jingle.h"
#include "tests/sound/capture.h"
#include "tests/sound/child_process.h"

namespace {

using console::sound_check::TimelineOffsets;

// A busy loop on every core, each in a process of its own as a load tester
// runs them, for as long as it lives.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        for (;;) {
        }
      }
      if (pid > 0) loops_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (const pid_t pid : loops_) kill(pid, SIGKILL);
    for (const pid_t pid : loops_) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> loops_;
};

struct Capture {
  std::optional<TimelineOffsets> offsets;
  std::size_t notes = 0;
  double latestCallMs = 0;
  std::int64_t restarts = 0;   // changes after the first that named no time: the chain broke
  std::int64_t underruns = 0;  // the writer fell behind and started afresh
};

// Plays the final melody into the file the ALSA configuration names.
Capture PlayAndCapture(const std::filesystem::path& wav) {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {};
  Capture capture;
  {
    console::AlsaSpeaker speaker;
    if (speaker.WaitForDevice(std::chrono::seconds(10)) != console::SoundDevice::kReady) return {};
    {
      console::TerminalConsole console(slave, slave, speaker, console::Charset::kUtf8);
      jingle::SoundState soundState = 'Y';
      for (int phrase = 0; phrase < 8; ++phrase) jingle::PlayJinglePhrase(console, soundState);
    }
    const auto stamps = speaker.StampLog();
    for (const auto& stamp : stamps) {
      capture.latestCallMs =
          std::max(capture.latestCallMs, static_cast<double>(stamp.lateNs) / 1e6);
      if (stamp.lateNs == 0 && &stamp != &stamps.front()) ++capture.restarts;
    }
    capture.underruns = speaker.Stats().underruns;
  }
  close(slave);
  close(master);
  const auto file = console::sound_check::ReadWav(wav);
  if (!file) return capture;
  const auto notes = console::sound_check::FindNotes(file->samples, file->sampleRate);
  capture.notes = notes.size();
  capture.offsets =
      console::sound_check::OffsetsFrom(notes, jingle::MelodyTimeline('Y', 8), file->sampleRate);
  return capture;
}

double Ms(std::int64_t frames) {
  return static_cast<double>(frames) * 1000.0 / console::kSampleRate;
}

// Which of a capture's worst offsets a row shows.
using WorstOffset = std::int64_t TimelineOffsets::*;

// One capture's worst offset, or "-" when its notes do not match the melody's.
std::string Offset(const Capture& capture, WorstOffset worst) {
  if (!capture.offsets) return "-";
  const std::int64_t frames = (*capture.offsets).*worst;
  char text[48];
  std::snprintf(text, sizeof text, "%lld (%.3f ms)", static_cast<long long>(frames), Ms(frames));
  return text;
}

bool Met(const Capture& capture, WorstOffset worst) {
  return capture.offsets && (*capture.offsets).*worst <= 2;
}

void PrintOffsetRow(const char* figure, const Capture& quiet, const Capture& busy,
                    WorstOffset worst) {
  std::printf("| %s | %s | %s | <= 2 samples (0.042 ms): %s |\n", figure,
              Offset(quiet, worst).c_str(), Offset(busy, worst).c_str(),
              Met(quiet, worst) && Met(busy, worst) ? "met" : "MISSED");
}

}  // namespace

int main() {
  const console::sound_check::TempDir dir;
  const auto wav = dir / "capture.wav";
  console::sound_check::WriteTextFile(dir / "asound.conf",
                                      console::sound_check::FileCaptureConfig(wav));
  // Read when the speaker's thread opens the device, after this.
  setenv("ALSA_CONFIG_PATH", (dir / "asound.conf").c_str(), 1);

  const Capture quiet = PlayAndCapture(wav);
  Capture busy;
  {
    const BusyCores cores;
    busy = PlayAndCapture(wav);
  }
  std::printf("| figure | quiet machine | every core busy | goal |\n|---|---|---|---|\n");
  std::printf("| notes of the final melody in the capture | %zu | %zu | 63 |\n", quiet.notes,
              busy.notes);
  PrintOffsetRow("note start against the timeline, worst (samples)", quiet, busy,
                 &TimelineOffsets::worstStart);
  PrintOffsetRow("note end against the timeline, worst (samples)", quiet, busy,
                 &TimelineOffsets::worstEnd);
  const double holdMs = static_cast<double>(console::AlsaSpeaker::kHoldNs) / 1e6;
  std::printf("| latest tone change after its time (ms) | %.3f | %.3f | < %.0f ms (the hold) |\n",
              quiet.latestCallMs, busy.latestCallMs, holdMs);
  std::printf("| tone changes that named no time, after the first | %lld | %lld | 0 |\n",
              static_cast<long long>(quiet.restarts), static_cast<long long>(busy.restarts));
  std::printf("| writer fell behind and started afresh | %lld | %lld | 0 |\n",
              static_cast<long long>(quiet.underruns), static_cast<long long>(busy.underruns));
  return 0;
}
