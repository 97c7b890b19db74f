#include "console/wait_deadlines.h"

#include "console/clock.h"

namespace console {

std::int64_t WaitDeadlines::Next(std::int64_t nowNs, int milliseconds) {
  lastNs_ = (Follows(nowNs) ? lastNs_ : nowNs) + std::int64_t{milliseconds} * kNsPerMs;
  chained_ = true;
  afterWait_ = true;
  return lastNs_;
}

std::optional<std::int64_t> WaitDeadlines::ToneAt(std::int64_t nowNs) {
  if (afterWait_ && Follows(nowNs)) return lastNs_;
  lastNs_ = nowNs;
  chained_ = true;
  afterWait_ = false;
  return std::nullopt;
}

}  // namespace console
