// Raw mode, its undoing, and the async-signal-safe restore on a crash.

#include "console/terminal/terminal_session.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "console/console.h"
#include "console/renderer.h"

namespace console {
namespace {

constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What a crash handler needs, set up before it can run: it may use only
// async-signal-safe calls, so nothing here is built on the way down.
struct CrashRestore {
  volatile sig_atomic_t armed = 0;
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  std::array<struct sigaction, kCrashSignals.size()> previous{};
};
CrashRestore crashRestore;

void OnCrash(int signal, siginfo_t* info, void*) {
  if (crashRestore.armed) {
    crashRestore.armed = 0;
    [[maybe_unused]] const ssize_t ignored =
        write(crashRestore.outputFd, kRestoreSequence.data(), kRestoreSequence.size());
    tcsetattr(crashRestore.inputFd, TCSANOW, &crashRestore.saved);
  }
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (kCrashSignals[i] == signal) sigaction(signal, &crashRestore.previous[i], nullptr);
  }
  // A fault repeats on return and meets the previous handler; a signal that
  // was sent is sent again, to be delivered once this handler returns.
  if (info == nullptr || info->si_code <= 0) raise(signal);
}

void ArmCrashRestore(int inputFd, int outputFd, const termios& saved) {
  crashRestore.inputFd = inputFd;
  crashRestore.outputFd = outputFd;
  crashRestore.saved = saved;
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    sigaction(kCrashSignals[i], &action, &crashRestore.previous[i]);
  }
  crashRestore.armed = 1;
}

void DisarmCrashRestore() {
  crashRestore.armed = 0;
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    sigaction(kCrashSignals[i], &crashRestore.previous[i], nullptr);
  }
}

// From a background process group tcsetattr stops the process (SIGTTOU);
// the SIGCONT that continues it interrupts the call, since the handlers have
// no SA_RESTART, so it is made again.
void SetAttributes(int fd, const termios& settings) {
  while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd writable{fd, POLLOUT, 0};
      if (poll(&writable, 1, -1) < 0 && errno != EINTR) return false;
    } else if (written == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

TerminalSession::TerminalSession(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd) {
  if (tcgetattr(inputFd_, &saved_) != 0) {
    throw ProgramExit{1,
                      std::string("wortfink: cannot set up the terminal: ") + std::strerror(errno)};
  }
  EnterRaw();
  ArmCrashRestore(inputFd_, outputFd_, saved_);
}

void TerminalSession::EnterRaw() {
  termios raw = saved_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // ISIG off: Ctrl+C arrives as byte 3, which the game reads as the break.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetAttributes(inputFd_, raw);
  active_ = true;
}

// Also while still active: whoever continued a stopped process may have
// changed the settings meanwhile.
void TerminalSession::Reenter() {
  const bool wasActive = active_;
  EnterRaw();
  if (!wasActive) ArmCrashRestore(inputFd_, outputFd_, saved_);
}

// Errors are ignored here: this runs on the way out, often because the
// terminal has gone, and nothing better can be done then.
void TerminalSession::Restore() {
  if (!active_) return;
  active_ = false;
  DisarmCrashRestore();
  WriteAll(outputFd_, kRestoreSequence);
  SetAttributes(inputFd_, saved_);
}

}  // namespace console
