// The signal handlers as they run in the game, in a program built without
// the sanitizers, which would otherwise own the fault signals: a real fault
// meets the handler that puts the terminal back and goes on to the crash
// reporter installed before it, errno as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>

#include "console/console.h"
#include "console/terminal/terminal_session.h"
#include "console/terminal/terminal_signals.h"

namespace {

// Runs body in a child process and returns its exit status (-1: it did not
// exit normally).
int InChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kSentinelErrno = ERANGE;
int slaveFd = -1;

// The crash reporter: it sees the fault a second time, once the game's
// handler has returned. Exit codes: 0 all well, 10 errno lost, 11 terminal
// still raw.
void CrashReporter(int, siginfo_t*, void*) {
  if (errno != kSentinelErrno) _exit(10);
  termios now{};
  tcgetattr(slaveFd, &now);
  _exit((now.c_lflag & ICANON) != 0 ? 0 : 11);
}

int FaultWithReporterInstalled() {
  int master = -1;
  if (openpty(&master, &slaveFd, nullptr, nullptr, nullptr) != 0) return 20;
  // The pseudo-terminal as this process's controlling terminal, so that the
  // game's handler finds itself in the foreground.
  if (setsid() < 0 || ioctl(slaveFd, TIOCSCTTY, 0) != 0) return 21;
  struct sigaction reporter = {};
  reporter.sa_sigaction = CrashReporter;
  reporter.sa_flags = SA_SIGINFO;
  sigemptyset(&reporter.sa_mask);
  sigaction(SIGSEGV, &reporter, nullptr);
  console::TerminalSession session(slaveFd, slaveFd);
  session.EnterRaw();
  const console::SignalWatch watch;
  // A terminal that stopped reading, its buffer full: the restore's write
  // waits briefly and gives up, and its calls leave errno at EAGAIN.
  const int filler = open(ttyname(slaveFd), O_WRONLY | O_NOCTTY | O_NONBLOCK);
  // The kernel moves output on to the other side in the background: filled
  // until a pause brings no more room.
  static constexpr char kBlock[4096] = {};
  for (bool room = true; room; usleep(20'000)) {
    room = false;
    for (std::size_t size = sizeof kBlock; size > 0; size /= 2) {
      while (write(filler, kBlock, size) > 0) room = true;
    }
  }
  errno = kSentinelErrno;
  *static_cast<volatile int*>(nullptr) = 1;  // NOLINT: the fault under test
  return 22;
}

TEST(EndBySignalTest, AFaultGoesOnToTheCrashReporterWithErrnoKeptAndTheTerminalRestored) {
  EXPECT_EQ(InChild(FaultWithReporterInstalled), 0);
}

// Every descriptor taken: the wake pipe cannot be made, and the game says so
// rather than run with signals that wake nothing.
int WatchWithoutDescriptors() {
  const rlimit none{0, 0};
  if (setrlimit(RLIMIT_NOFILE, &none) != 0) return 20;
  try {
    const console::SignalWatch watch;
  } catch (const console::ProgramExit& exit) {
    return exit.code == 1 && !exit.message.empty() ? 0 : 11;
  }
  return 10;
}

TEST(SignalWatchTest, NoWakePipeIsAnErrorAtStart) {
  EXPECT_EQ(InChild(WatchWithoutDescriptors), 0);
}

}  // namespace
