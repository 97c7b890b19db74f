// The terminal's settings for the length of a game: raw, no-echo input on
// entry, and the saved settings, attributes off and cursor shown again on
// every way out, a crash included.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace console {

// Writes all of data, so that the terminal never sees half an escape
// sequence: retries after signals, and on a terminal that another program
// left non-blocking waits until it takes more. False on any other error.
bool WriteAll(int fd, std::string_view data);

class TerminalSession {
 public:
  // Saves the settings of inputFd and enters raw mode at once (TCSANOW: keys
  // typed ahead are kept). Throws ProgramExit (code 1) when inputFd is not a
  // terminal. While a session is active, a crash signal (SIGSEGV, SIGBUS,
  // SIGFPE, SIGILL, SIGABRT) restores the terminal before the process dies of
  // it; only one session may be active at a time.
  TerminalSession(int inputFd, int outputFd);
  ~TerminalSession() { Restore(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes the restore sequence and puts the saved settings back; does
  // nothing when already restored, so it is safe to call twice.
  void Restore();
  // Raw mode again, after Restore or when the process was continued.
  void Reenter();
  bool Active() const { return active_; }
  const termios& Saved() const { return saved_; }

 private:
  void EnterRaw();

  int inputFd_;
  int outputFd_;
  termios saved_{};
  bool active_ = false;
};

}  // namespace console
