// The console's clocks, one function each, so that every wait, key timeout
// and tone time is read on the same clock as the speaker that sounds it:
// the terminal build reads the system's clocks, the web build the page's
// (whose audio maps performance.now() to its own clock).
#pragma once

#include <cstdint>

namespace console {

inline constexpr std::int64_t kNsPerMs = 1'000'000;
inline constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// Nanoseconds on the wait clock: CLOCK_MONOTONIC, or the page's
// performance.now(). In the terminal build one system call, so a signal
// handler may read it too.
std::int64_t MonotonicNs();

// Nanoseconds since 1970: CLOCK_REALTIME, or the page's Date.now() to the
// millisecond.
std::int64_t WallClockNs();

}  // namespace console
