#include "console/clock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cmath>

// clang-format off
EM_JS(double, wortfink_monotonic_ms, (), { return performance.now(); });
EM_JS(double, wortfink_wall_clock_ms, (), { return Date.now(); });
// clang-format on
#else
#include <time.h>
#endif

namespace console {

#ifdef __EMSCRIPTEN__

std::int64_t MonotonicNs() {
  return static_cast<std::int64_t>(std::llround(wortfink_monotonic_ms() * 1e6));
}

std::int64_t WallClockNs() {
  return static_cast<std::int64_t>(std::llround(wortfink_wall_clock_ms())) * kNsPerMs;
}

#else

namespace {

std::int64_t ClockNs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

}  // namespace

std::int64_t MonotonicNs() {
  return ClockNs(CLOCK_MONOTONIC);
}

std::int64_t WallClockNs() {
  return ClockNs(CLOCK_REALTIME);
}

#endif

}  // namespace console
