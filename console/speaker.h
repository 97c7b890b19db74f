// Where ToneOn and ToneOff go. A speaker only switches the sound; how long a
// tone lasts is the console's wait, so a speaker never blocks.
#pragma once

#include <cstdint>
#include <optional>

namespace console {

// When a tone change should sound: the deadline, in nanoseconds of the
// console's wait clock (MonotonicNs, console/clock.h), of the wait the change
// directly follows; empty for "now", when it follows no wait (a key read, or
// nothing yet). "Directly" means nothing else blocked in between and the call
// comes within the console's chain slack after that deadline (see
// WaitDeadlines), so a named time always lies a little in the past. A speaker
// sounds the change at that time, so that a melody's notes sound on their
// table's grid however late the calls themselves run; one that cannot place
// a change that late sounds it as soon as it can.
using ToneTime = std::optional<std::int64_t>;

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void ToneOn(int hertz, ToneTime at) = 0;
  virtual void ToneOff(ToneTime at) = 0;
  // Silence now, without draining what is queued: the break and signal exits.
  virtual void Abort() { ToneOff({}); }
  // Sound has been asked for: a speaker may get its device ready now, in the
  // background, so that the first tone starts on time.
  virtual void Prepare() {}
};

class SilentSpeaker final : public Speaker {
 public:
  void ToneOn(int, ToneTime) override {}
  void ToneOff(ToneTime) override {}
};

}  // namespace console
