// The signals the terminal console acts on. Handlers only record the signal
// and wake a self-pipe; the console acts on them between reads and waits.
// Installed without SA_RESTART, so a blocked read or wait returns at once.
#pragma once

#include <signal.h>

#include <array>

namespace console {

struct RaisedSignals {
  bool interrupt = false;  // SIGINT: the break
  bool hangup = false;     // SIGHUP
  bool terminate = false;  // SIGTERM
  bool suspend = false;    // SIGTSTP
  bool resumed = false;    // SIGCONT
  bool resized = false;    // SIGWINCH
};

class SignalWatch {
 public:
  // Installs the handlers; the previous ones come back on destruction. Only
  // one watch may exist at a time. A SIGHUP that was ignored stays ignored,
  // as under nohup; end of input still ends the game then.
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Readable whenever a signal was recorded and not yet taken.
  int WakeFd() const;
  // The signals recorded since the last call, which are then cleared.
  RaisedSignals Take();
  // Stops the process group as SIGTSTP from the terminal would without the
  // handler, and returns once the process is continued. Does nothing where
  // SIGTSTP was ignored at start (a shell without job control could never
  // continue it).
  void StopProcess();
  bool CanStop() const;

 private:
  static constexpr std::array<int, 6> kSignals = {SIGINT,  SIGHUP,  SIGTERM,
                                                  SIGTSTP, SIGCONT, SIGWINCH};
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> installed_{};
};

}  // namespace console
