#include "console/clock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cmath>

// clang-format off
EM_JS(double, wortfink_monotonic_ms, (), { return performance.now(); });
EM_JS(double, wortfink_wall_clock_ms, (), { return Date.now(); });
// clang-format on
#else
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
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

// Not the C library's clock_gettime: that sits in a part of the library
// nothing else of the game's start touches, and mapping it costs up to 128
// KiB of memory to save 0.1 us a call. The system call itself, then
// (gettimeofday, which the library hands to the kernel's own page, costs as
// much: its selection at start-up reads a part of the library of its own).
std::int64_t ClockNs(clockid_t clock) {
  timespec now{};
  syscall(SYS_clock_gettime, clock, &now);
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
