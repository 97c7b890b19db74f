// Every signal the terminal console handles, in one table with what each
// does. Most are only recorded: the handler sets a flag and wakes a
// self-pipe, and the console acts between reads and waits. The rest would
// end the process: their handler puts the terminal back and then lets the
// signal end the process as it would have. Installed without SA_RESTART, so
// a blocked read, write or wait returns at once.
#pragma once

#include <signal.h>

#include <cstdint>

namespace console {

enum class SignalAction : std::uint8_t {
  // Recorded for the console:
  kBreak,      // as Ctrl+C
  kHangup,     // the terminal was closed
  kTerminate,  // end with code 1
  kSuspend,    // as Ctrl+Z
  kResume,     // continued after a stop
  kResize,     // the window changed size
  // Acted on in the handler, since the process is on its way down:
  kEnd,    // the terminal put back, then the signal's default action
  kCrash,  // as kEnd, and a crash reporter installed earlier still sees it
};

// When a signal's handler goes in. Those that the process's own faults and
// calls raise, and those of the terminal and the shell, at once; those only
// ever sent from outside (a kill, a timer, a limit) are blocked meanwhile and
// go in once the first frame is out, or before the game first waits, so that
// the opening screen does not wait for forty system calls. A signal sent
// meanwhile is held, not lost.
enum class Installed : std::uint8_t { kAtOnce, kAfterFirstFrame };

struct HandledSignal {
  int number;
  SignalAction action;
  Installed when = Installed::kAtOnce;
};

// Every signal whose default action ends the process is here, so that none
// can leave the terminal raw, except the real-time signals: their numbers are
// known only when the program runs, so they are not in the table but all
// take kRealTimeAction (see ActionOf).
inline constexpr HandledSignal kHandledSignals[] = {
    {SIGINT, SignalAction::kBreak},
    {SIGHUP, SignalAction::kHangup},
    {SIGTERM, SignalAction::kTerminate},
    {SIGTSTP, SignalAction::kSuspend},
    {SIGCONT, SignalAction::kResume},
    {SIGWINCH, SignalAction::kResize},
    {SIGQUIT, SignalAction::kEnd},
    {SIGTRAP, SignalAction::kEnd},
    {SIGPIPE, SignalAction::kEnd},
    {SIGXFSZ, SignalAction::kEnd},
    {SIGSYS, SignalAction::kEnd},
    {SIGUSR1, SignalAction::kEnd, Installed::kAfterFirstFrame},
    {SIGUSR2, SignalAction::kEnd, Installed::kAfterFirstFrame},
    {SIGALRM, SignalAction::kEnd, Installed::kAfterFirstFrame},
    {SIGXCPU, SignalAction::kEnd, Installed::kAfterFirstFrame},
    {SIGVTALRM, SignalAction::kEnd, Installed::kAfterFirstFrame},
    {SIGPROF, SignalAction::kEnd, Installed::kAfterFirstFrame},
    {SIGIO, SignalAction::kEnd, Installed::kAfterFirstFrame},
#ifdef SIGSTKFLT
    {SIGSTKFLT, SignalAction::kEnd, Installed::kAfterFirstFrame},
#endif
#ifdef SIGPWR
    {SIGPWR, SignalAction::kEnd, Installed::kAfterFirstFrame},
#endif
    {SIGSEGV, SignalAction::kCrash},
    {SIGBUS, SignalAction::kCrash},
    {SIGFPE, SignalAction::kCrash},
    {SIGILL, SignalAction::kCrash},
    {SIGABRT, SignalAction::kCrash},
};
// SIGRTMIN..SIGRTMAX, which end the process by default and are only sent.
inline constexpr SignalAction kRealTimeAction = SignalAction::kEnd;
inline constexpr Installed kRealTimeInstalled = Installed::kAfterFirstFrame;

// The recorded signals since the last Take, as a set of actions.
class RaisedSignals {
 public:
  bool Has(SignalAction action) const { return (bits_ & Bit(action)) != 0; }
  void Add(SignalAction action) { bits_ |= Bit(action); }
  bool Empty() const { return bits_ == 0; }
  // SIGINT, SIGHUP or SIGTERM: the game is to end.
  bool Ending() const {
    return Has(SignalAction::kBreak) || Has(SignalAction::kHangup) || Has(SignalAction::kTerminate);
  }

 private:
  static unsigned Bit(SignalAction action) { return 1u << static_cast<unsigned>(action); }
  unsigned bits_ = 0;
};

class SignalWatch {
 public:
  // Installs the handlers to go in at once and blocks the rest until
  // InstallTheRest; the previous ones come back on destruction. Only
  // one watch may exist at a time. A signal that was ignored and would stop
  // or end the process stays ignored, as SIGHUP under nohup (end of input
  // still ends the game then); a handler someone else installed for a signal
  // that would end the process is left in place, except for the crash
  // signals, whose handler hands on to it.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // The self-pipe, the handlers that waited for the first frame and the
  // signal mask as it was; what was sent meanwhile arrives now. Once; later
  // calls do nothing. Throws ProgramExit where the pipe cannot be made.
  void InstallTheRest();
  bool RestWaiting() const;

  // Readable whenever a signal was recorded and not yet collected; -1 until
  // InstallTheRest, before which nothing waits.
  int WakeFd() const;
  // Empties the pipe and keeps what was recorded until Take: for a wait that
  // must look at the signals without acting on them yet.
  const RaisedSignals& Collect();
  // Something collected waits for Take: a wait must not block now.
  bool Holding() const { return !held_.Empty(); }
  // The signals recorded since the last call, which are then cleared.
  RaisedSignals Take();
  // Sleeps until a signal is recorded or timeoutMs have passed.
  void Await(int timeoutMs) const;
  // Stops the process group as SIGTSTP from the terminal would without the
  // handler, and returns once the process is continued. Does nothing where
  // SIGTSTP was ignored at start (a shell without job control could never
  // continue it).
  void StopProcess();
  bool CanStop() const;

 private:
  RaisedSignals held_;
};

}  // namespace console
