/* Preloaded into the terminal build by the browser tests: the wall clock
   (gettimeofday, and clock_gettime's CLOCK_REALTIME) reads
   WORTFINK_FIXED_CLOCK_MS milliseconds, so that the game draws what a page
   with the same clock reading draws. Every other clock is the real one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/time.h>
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

int gettimeofday(struct timeval* restrict now, void* restrict zone) {
  const char* fixed = getenv("WORTFINK_FIXED_CLOCK_MS");
  if (fixed == NULL) {
    struct timespec real;
    clock_gettime(CLOCK_REALTIME, &real);
    now->tv_sec = real.tv_sec;
    now->tv_usec = real.tv_nsec / 1000;
  } else {
    const long long ms = atoll(fixed);
    now->tv_sec = (time_t)(ms / 1000);
    now->tv_usec = (suseconds_t)(ms % 1000) * 1000;
  }
  (void)zone;
  return 0;
}
