// The final melody as it sounds: the real terminal console, on a
// pseudo-terminal of its own, drives the real ALSA speaker, whose "default"
// device is a file plugin; every note's start and end in the captured WAV
// file against the phrase table's timeline laid end to end from the first
// note. Once on a quiet machine and once with every core kept busy. Prints
// one Markdown table.
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// A busy loop on every core, for as long as it lives.
class BusyCores {
 public:
  BusyCores() {
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
      loops_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyCores() {
    stop_ = true;
    for (auto& loop : loops_) loop.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> loops_;
};

struct Capture {
  std::optional<TimelineOffsets> offsets;
  std::size_t notes = 0;
  double latestCallMs = 0;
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
    for (const auto& stamp : speaker.StampLog()) {
      capture.latestCallMs =
          std::max(capture.latestCallMs, static_cast<double>(stamp.lateNs) / 1e6);
    }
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

void PrintOffsetRow(const char* figure, std::int64_t quiet, std::int64_t busy) {
  const bool met = quiet <= 2 && busy <= 2;
  std::printf("| %s | %lld (%.3f ms) | %lld (%.3f ms) | <= 2 samples (0.042 ms): %s |\n", figure,
              static_cast<long long>(quiet), Ms(quiet), static_cast<long long>(busy), Ms(busy),
              met ? "met" : "MISSED");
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
  if (!quiet.offsets || !busy.offsets) {
    std::fprintf(stderr, "melody_bench: captured %zu and %zu notes of 63\n", quiet.notes,
                 busy.notes);
    return 1;
  }
  std::printf("| figure | quiet machine | every core busy | goal |\n|---|---|---|---|\n");
  std::printf("| notes of the final melody in the capture | %zu | %zu | 63 |\n", quiet.notes,
              busy.notes);
  PrintOffsetRow("note start against the timeline, worst (samples)", quiet.offsets->worstStart,
                 busy.offsets->worstStart);
  PrintOffsetRow("note end against the timeline, worst (samples)", quiet.offsets->worstEnd,
                 busy.offsets->worstEnd);
  const double holdMs = static_cast<double>(console::AlsaSpeaker::kHoldNs) / 1e6;
  std::printf("| latest tone change after its time (ms) | %.3f | %.3f | < %.0f ms (the hold) |\n",
              quiet.latestCallMs, busy.latestCallMs, holdMs);
  return 0;
}
