// The sound tests' child: the real speaker with real waits, as in the game,
// in a process of its own so that ALSA reads the test's configuration; it
// prints the device's state, the speaker's counters and every stamp.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>

#include "console/console.h"
#include "console/sound/alsa_speaker.h"
#include "jingle/jingle.h"

namespace {

using Clock = std::chrono::steady_clock;

void SleepMilliseconds(int count) {
  timespec wait{count / 1000, static_cast<long>(count % 1000) * 1'000'000L};
  while (clock_nanosleep(CLOCK_MONOTONIC, 0, &wait, &wait) != 0) {
  }
}

// Tones to the speaker and waits on the monotonic clock, as the terminal
// console does; the jingle needs nothing else.
class RealTimeConsole final : public console::Console {
 public:
  explicit RealTimeConsole(console::Speaker& speaker) : speaker_(speaker) {}

  void ToneOn(int hertz) override {
    Timed([&] { speaker_.ToneOn(hertz, {}); });
  }
  void ToneOff() override {
    Timed([&] { speaker_.ToneOff({}); });
  }
  void WaitMilliseconds(int count) override { SleepMilliseconds(count); }
  int RandomBelow(int) override { return 0; }
  void ReseedFromClock() override {}
  double LongestCallUs() const { return longestCallUs_; }

 protected:
  console::Key NextKey() override { return console::Key::Break(); }
  void DiscardPendingKeys() override {}

 private:
  template <class Call>
  void Timed(Call call) {
    const auto start = Clock::now();
    call();
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    longestCallUs_ = std::max(longestCallUs_, took.count());
  }

  console::Speaker& speaker_;
  double longestCallUs_ = 0;
};

const char* DeviceName(console::SoundDevice device) {
  switch (device) {
    case console::SoundDevice::kReady:
      return "ready";
    case console::SoundDevice::kNone:
      return "none";
    case console::SoundDevice::kOpening:
      break;
  }
  return "opening";
}

void PlayPhrases(RealTimeConsole& console, int count) {
  jingle::SoundState state = 'Y';
  for (int i = 0; i < count; ++i) jingle::PlayJinglePhrase(console, state);
}

}  // namespace

// melody: waits for the device, then all eight phrases; phrase: phrase Y at
// once, device or not; abort: a tone, the break path's Abort, and a while more.
int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "melody";
  auto speaker = std::make_unique<console::AlsaSpeaker>();
  RealTimeConsole console(*speaker);
  if (mode == "melody") {
    if (speaker->WaitForDevice(std::chrono::seconds(10)) != console::SoundDevice::kReady) {
      std::printf("device %s\n", DeviceName(speaker->Stats().device));
      return 1;
    }
    PlayPhrases(console, 8);
  } else if (mode == "phrase") {
    PlayPhrases(console, 1);
  } else if (mode == "abort") {
    speaker->WaitForDevice(std::chrono::seconds(2));
    console.ToneOn(1047);
    SleepMilliseconds(200);
    speaker->Abort();
    // Long enough that a tone Abort left sounding would show in the capture.
    SleepMilliseconds(300);
  } else {
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
  }

  const auto stats = speaker->Stats();
  const auto stamps = speaker->StampLog();
  const auto exitStart = Clock::now();
  speaker.reset();
  const std::chrono::duration<double, std::milli> exitTook = Clock::now() - exitStart;

  std::printf("device %s\nunderruns %lld\nstreams %lld\nlongest_call_us %.1f\nexit_ms %.1f\n",
              DeviceName(stats.device), static_cast<long long>(stats.underruns),
              static_cast<long long>(stats.streamStarts), console.LongestCallUs(),
              exitTook.count());
  for (const auto& stamp : stamps) {
    std::printf("stamp %lld %d\n", static_cast<long long>(stamp.monotonicNs), stamp.hertz);
  }
  return 0;
}
