// The speaker that sounds: a square wave through ALSA's "default" device. A
// writer thread loads the library, opens the device and places every tone
// change at the sample of the time it names, or of its call when it names
// none.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/speaker.h"
#include "console/wait_deadlines.h"

namespace console {

// One ToneOn (hertz > 0) or ToneOff (hertz 0) as the speaker stamped it:
// when it sounds, in nanoseconds of the monotonic clock, and how long after
// that the call came (0 for a change that named no time).
struct ToneStamp {
  std::int64_t monotonicNs;
  int hertz;
  std::int64_t lateNs;
};

enum class SoundDevice {
  kOpening,  // tones are silent until the device is ready
  kReady,
  kNone,  // no library, no device, or it failed: silent for good
};

struct SpeakerStats {
  SoundDevice device = SoundDevice::kOpening;
  std::int64_t underruns = 0;  // the device ran dry or the writer fell behind: a dropout
  std::int64_t streamStarts = 0;
};

struct AlsaSpeakerState;  // shared with the writer thread, which may outlive the speaker

class AlsaSpeaker final : public Speaker {
 public:
  // A change that follows a wait names the wait's deadline and may be made
  // as late as the terminal console's chain slack after it: the writer
  // renders a window only once it lies that far (and a little more, for the
  // call itself) in the past, which the sound's latency pays once.
  static constexpr std::int64_t kHoldNs = WaitDeadlines::kChainSlackNs + 2'000'000;

  // The writer thread starts here and returns at once: neither the library
  // nor the device is touched on the caller's thread.
  explicit AlsaSpeaker(std::string deviceName = "default");
  // Drops what is queued, without playing it out, and closes the device;
  // waits for that at most 50 ms and leaves a stuck sound system behind, so
  // that the game is gone within 100 ms of its last key whatever the device
  // does.
  ~AlsaSpeaker() override;
  AlsaSpeaker(const AlsaSpeaker&) = delete;
  AlsaSpeaker& operator=(const AlsaSpeaker&) = delete;

  // Both only stamp the change and return. A change that names a time sounds
  // at its sample if the call comes within the console's chain slack
  // (WaitDeadlines) after it, at the next 5 ms window's start if later.
  void ToneOn(int hertz, ToneTime at) override;
  void ToneOff(ToneTime at) override;
  // Silences the device at once and never waits for the writer. Not for a
  // signal handler: call it from the code that handles the signal's flag.
  void Abort() override;

  // Instruments for the tests and the bench; the game calls neither.
  // The latest stamps (a few thousand), oldest first.
  std::vector<ToneStamp> StampLog() const;
  // The device's state, and the dropouts and streams the writer has counted.
  SpeakerStats Stats() const;
  // Waits until the device is ready or known to be missing, at most timeout.
  SoundDevice WaitForDevice(std::chrono::milliseconds timeout) const;

 private:
  void Stamp(int hertz, ToneTime at, std::int64_t nowNs);

  std::shared_ptr<AlsaSpeakerState> state_;
  std::thread writer_;
};

}  // namespace console
