// Where each wait's deadline lies, on the console's wait clock (MonotonicNs
// in console/clock.h). A wait that directly follows another (no key read in
// between, the previous deadline at most the slack past) runs from that
// deadline, so a melody's notes start at their table's times instead of
// adding up every wait's overshoot; any other wait runs from now. A tone
// change that directly follows a wait sounds at its deadline (see ToneTime
// in console/speaker.h).
#pragma once

#include <cstdint>
#include <optional>

namespace console {

class WaitDeadlines {
 public:
  // Enough for a sleep to wake late on a machine whose every core is busy:
  // up to 16 ms was measured with a loop on every core, 31 ms with the whole
  // test suite running beside other builds, both under the sanitizers.
  static constexpr std::int64_t kChainSlackNs = 50'000'000;

  explicit WaitDeadlines(std::int64_t slackNs = kChainSlackNs) : slackNs_(slackNs) {}

  // The deadline of a wait of milliseconds that begins at nowNs.
  std::int64_t Next(std::int64_t nowNs, int milliseconds);
  // When a tone change made at nowNs sounds, as a ToneTime: the deadline of
  // the wait it directly follows, or empty for now when it follows none;
  // the next wait then runs from nowNs, so that a note that starts a melody
  // lasts its time too.
  std::optional<std::int64_t> ToneAt(std::int64_t nowNs);
  // Something else blocked (a key read, a stop): the next wait runs from now.
  void Forget() { chained_ = false; }

 private:
  bool Follows(std::int64_t nowNs) const { return chained_ && nowNs - lastNs_ <= slackNs_; }

  std::int64_t slackNs_;
  bool chained_ = false;
  bool afterWait_ = false;  // lastNs_ is a wait's deadline, not a tone change's own time
  std::int64_t lastNs_ = 0;
};

}  // namespace console
