/* Preloaded into the terminal build by the browser tests: the wall clock
   reads WORTFINK_FIXED_CLOCK_MS milliseconds, so that the game draws what a
   page with the same clock reading draws. The game reads it by the system
   call (syscall(SYS_clock_gettime, CLOCK_REALTIME, ...)); clock_gettime's
   CLOCK_REALTIME is fixed as well. Every other clock and call is the real
   one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <time.h>

typedef int (*ClockGettime)(clockid_t, struct timespec*);
typedef long (*Syscall)(long, ...);

/* Fills now when the wall clock is fixed; 0 when it is not. */
static int FixedWallClock(struct timespec* now) {
  const char* fixed = getenv("WORTFINK_FIXED_CLOCK_MS");
  if (fixed == NULL) return 0;
  const long long ms = atoll(fixed);
  now->tv_sec = (time_t)(ms / 1000);
  now->tv_nsec = (long)(ms % 1000) * 1000000L;
  return 1;
}

int clock_gettime(clockid_t clock, struct timespec* now) {
  static ClockGettime real;
  if (clock == CLOCK_REALTIME && FixedWallClock(now)) return 0;
  if (real == NULL) real = (ClockGettime)dlsym(RTLD_NEXT, "clock_gettime");
  return real(clock, now);
}

/* As the C library's own, the six argument registers are passed on whatever
   the call takes. */
long syscall(long number, ...) {
  static Syscall real;
  long argument[6];
  va_list arguments;
  va_start(arguments, number);
  for (int i = 0; i < 6; ++i) argument[i] = va_arg(arguments, long);
  va_end(arguments);
  if (number == SYS_clock_gettime && argument[0] == CLOCK_REALTIME &&
      FixedWallClock((struct timespec*)argument[1])) {
    return 0;
  }
  if (real == NULL) real = (Syscall)dlsym(RTLD_NEXT, "syscall");
  return real(number, argument[0], argument[1], argument[2], argument[3], argument[4], argument[5]);
}
