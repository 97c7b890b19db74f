// The sound tests' child: the real speaker behind the real terminal console,
// on a pseudo-terminal of its own, as in the game, in a process of its own
// so that ALSA reads the test's configuration. It prints the device's state,
// the speaker's counters and every stamp.
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string_view>
#include <thread>

#include "console/sound/alsa_speaker.h"
#include "console/terminal/terminal.h"
#include "jingle/jingle.h"

namespace {

using Clock = std::chrono::steady_clock;

// Passes every call on and keeps the longest ToneOn or ToneOff: they must
// never wait for the sound system.
class TimedSpeaker final : public console::Speaker {
 public:
  explicit TimedSpeaker(console::Speaker& speaker) : speaker_(speaker) {}

  void ToneOn(int hertz, console::ToneTime at) override {
    Timed([&] { speaker_.ToneOn(hertz, at); });
  }
  void ToneOff(console::ToneTime at) override {
    Timed([&] { speaker_.ToneOff(at); });
  }
  void Abort() override { speaker_.Abort(); }
  double LongestCallUs() const { return longestCallUs_; }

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

// The machine's share of the run's timing: a thread that only sleeps a
// millisecond at a time and keeps its longest oversleep. A machine that keeps
// this process off its processors that long delays the game's waits and the
// speaker's writer alike, whatever the program does. Like the writer, it takes
// no signals: they are the game's.
class MachineWatch {
 public:
  MachineWatch() {
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    thread_ = std::thread([this] { Run(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  ~MachineWatch() { Stop(); }
  MachineWatch(const MachineWatch&) = delete;
  MachineWatch& operator=(const MachineWatch&) = delete;

  // Ends the watch; the longest delay it saw, in milliseconds.
  double Stop() {
    if (thread_.joinable()) {
      done_ = true;
      thread_.join();
    }
    return longestMs_;
  }

 private:
  void Run() {
    constexpr auto kSleep = std::chrono::milliseconds(1);
    while (!done_) {
      const auto start = Clock::now();
      std::this_thread::sleep_for(kSleep);
      const std::chrono::duration<double, std::milli> late = Clock::now() - start - kSleep;
      longestMs_ = std::max(longestMs_, late.count());
    }
  }

  std::atomic<bool> done_{false};
  double longestMs_ = 0;
  std::thread thread_;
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

void PlayPhrases(console::Console& console, int count) {
  jingle::SoundState state = 'Y';
  for (int i = 0; i < count; ++i) jingle::PlayJinglePhrase(console, state);
}

}  // namespace

// melody: waits for the device, then all eight phrases; phrase: phrase Y at
// once, device or not; abort: a tone, the break path's Abort, and a while more.
int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "melody";
  int master = -1;
  int slave = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 3;

  auto speaker = std::make_unique<console::AlsaSpeaker>();
  TimedSpeaker timed(*speaker);
  MachineWatch watch;
  {
    console::TerminalConsole console(slave, slave, timed, console::Charset::kUtf8);
    if (mode == "melody") {
      if (speaker->WaitForDevice(std::chrono::seconds(10)) != console::SoundDevice::kReady) {
        std::printf("device %s\n", DeviceName(speaker->Stats().device));
        return 1;
      }
      // The speaker is off already: this only runs the tones' code once, as
      // a game has by its end. A first call's page faults (tens of
      // microseconds under the sanitizers) would otherwise lie between the
      // clock the first note's wait runs from and that note's own stamp.
      console.ToneOff();
      PlayPhrases(console, 8);
    } else if (mode == "phrase") {
      PlayPhrases(console, 1);
    } else if (mode == "abort") {
      speaker->WaitForDevice(std::chrono::seconds(2));
      console.ToneOn(1047);
      console.WaitMilliseconds(200);
      speaker->Abort();
      // Long enough that a tone Abort left sounding would show in the capture.
      console.WaitMilliseconds(300);
    } else {
      std::fprintf(stderr, "unknown mode %s\n", argv[1]);
      return 2;
    }
  }

  const double starvedMs = watch.Stop();
  const auto stats = speaker->Stats();
  const auto stamps = speaker->StampLog();
  const auto exitStart = Clock::now();
  speaker.reset();
  const std::chrono::duration<double, std::milli> exitTook = Clock::now() - exitStart;

  std::printf(
      "device %s\nunderruns %lld\nstreams %lld\nlongest_call_us %.1f\nexit_ms %.1f\n"
      "starved_ms %.1f\n",
      DeviceName(stats.device), static_cast<long long>(stats.underruns),
      static_cast<long long>(stats.streamStarts), timed.LongestCallUs(), exitTook.count(),
      starvedMs);
  for (const auto& stamp : stamps) {
    std::printf("stamp %lld %d %lld\n", static_cast<long long>(stamp.monotonicNs), stamp.hertz,
                static_cast<long long>(stamp.lateNs));
  }
  close(master);
  return 0;
}
