#include "console/wait_deadlines.h"

namespace console {

std::int64_t WaitDeadlines::Next(std::int64_t nowNs, int milliseconds) {
  constexpr std::int64_t kNsPerMs = 1'000'000;
  lastNs_ = Following(nowNs).value_or(nowNs) + std::int64_t{milliseconds} * kNsPerMs;
  chained_ = true;
  return lastNs_;
}

std::int64_t WaitDeadlines::Mark(std::int64_t nowNs) {
  lastNs_ = Following(nowNs).value_or(nowNs);
  chained_ = true;
  return lastNs_;
}

std::optional<std::int64_t> WaitDeadlines::Following(std::int64_t nowNs) const {
  if (!chained_ || nowNs - lastNs_ > slackNs_) return std::nullopt;
  return lastNs_;
}

}  // namespace console
