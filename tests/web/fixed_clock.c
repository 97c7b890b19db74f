/* Preloaded into the terminal build by the browser tests: CLOCK_REALTIME
   reads WORTFINK_FIXED_CLOCK_MS milliseconds, so that the game draws what a
   page with the same clock reading draws. Every other clock is the real one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

typedef int (*ClockGettime)(clockid_t, struct timespec*);

int clock_gettime(clockid_t clock, struct timespec* now) {
  static ClockGettime real;
  const char* fixed = getenv("WORTFINK_FIXED_CLOCK_MS");
  if (clock == CLOCK_REALTIME && fixed != NULL) {
    const long long ms = atoll(fixed);
    now->tv_sec = (time_t)(ms / 1000);
    now->tv_nsec = (long)(ms % 1000) * 1000000L;
    return 0;
  }
  if (real == NULL) real = (ClockGettime)dlsym(RTLD_NEXT, "clock_gettime");
  return real(clock, now);
}
