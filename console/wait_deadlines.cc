#include "console/wait_deadlines.h"

#include "console/clock.h"

namespace console {

std::int64_t WaitDeadlines::Next(std::int64_t nowNs, int milliseconds) {
  lastNs_ = (Follows(nowNs) ? lastNs_ : nowNs) + std::int64_t{milliseconds} * kNsPerMs;
  chained_ = true;
  afterWait_ = true;
  return lastNs_;
}

std::int64_t WaitDeadlines::Mark(std::int64_t nowNs) {
  if (const auto deadline = Following(nowNs)) return *deadline;
  lastNs_ = nowNs;
  chained_ = true;
  afterWait_ = false;
  return nowNs;
}

std::optional<std::int64_t> WaitDeadlines::Following(std::int64_t nowNs) const {
  if (!afterWait_ || !Follows(nowNs)) return std::nullopt;
  return lastNs_;
}

std::optional<std::int64_t> WaitDeadlines::ToneAt(std::int64_t nowNs) {
  const bool follows = Following(nowNs).has_value();
  const std::int64_t at = Mark(nowNs);
  if (!follows) return std::nullopt;
  return at;
}

}  // namespace console
