// The signal handlers as they run in the game, in a program built without
// the sanitizers, which would otherwise own the fault signals: a real fault
// meets the handler that puts the terminal back and goes on to the crash
// reporter installed before it, errno as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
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
// before it first waits rather than run with signals that wake nothing.
int WatchWithoutDescriptors() {
  const rlimit none{0, 0};
  if (setrlimit(RLIMIT_NOFILE, &none) != 0) return 20;
  try {
    console::SignalWatch watch;
    watch.InstallTheRest();
  } catch (const console::ProgramExit& exit) {
    return exit.code == 1 && !exit.message.empty() ? 0 : 11;
  }
  return 10;
}

TEST(SignalWatchTest, NoWakePipeIsAnErrorBeforeTheFirstWait) {
  EXPECT_EQ(InChild(WatchWithoutDescriptors), 0);
}

// The wake pipe is made with the rest of the handlers, after the first
// frame: a signal recorded before then wakes the first wait all the same,
// and is collected once.
int EarlySignalWakesTheFirstWait() {
  console::SignalWatch watch;
  raise(SIGWINCH);
  watch.InstallTheRest();
  pollfd wake{watch.WakeFd(), POLLIN, 0};
  if (poll(&wake, 1, 0) != 1) return 10;
  if (!watch.Take().Has(console::SignalAction::kResize)) return 11;
  if (poll(&wake, 1, 0) != 0) return 12;  // drained
  return 0;
}

TEST(SignalWatchTest, ASignalBeforeTheWakePipeWakesTheFirstWait) {
  EXPECT_EQ(InChild(EarlySignalWakesTheFirstWait), 0);
}

// The pseudo-terminal as this process's controlling terminal and raw, as the
// game holds it; false where that cannot be made.
bool HoldAsTheGame(int slave, console::TerminalSession& session) {
  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) return false;
  session.EnterRaw();
  return true;
}

// A signal only ever sent, arriving before the first frame: held while its
// handler waits, then it puts the terminal back and ends the process as it
// would have. Without the hold it would end the process at once, raw.
TEST(SignalWatchTest, ASignalSentBeforeTheFirstFrameIsHeldThenEndsTheGameRestored) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  for (const int signal : {SIGUSR1, SIGRTMIN + 3}) {
    const pid_t child = fork();
    if (child == 0) {
      console::TerminalSession session(slave, slave);
      if (!HoldAsTheGame(slave, session)) _exit(20);
      console::SignalWatch watch;
      raise(signal);
      termios now{};
      tcgetattr(slave, &now);
      if ((now.c_lflag & ICANON) != 0) _exit(21);  // ended early, or never raw
      watch.InstallTheRest();
      _exit(22);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << ", exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    termios after{};
    tcgetattr(slave, &after);
    EXPECT_NE(after.c_lflag & ICANON, 0u) << "signal " << signal;
  }
  close(master);
  close(slave);
}

// The mask the watch found comes back whole, once the rest is in and when
// the watch ends before: what the parent blocked stays blocked.
int MaskComesBack(bool installTheRest) {
  sigset_t parents;
  sigemptyset(&parents);
  sigaddset(&parents, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &parents, nullptr);
  {
    console::SignalWatch watch;
    sigset_t during;
    pthread_sigmask(SIG_BLOCK, nullptr, &during);
    if (sigismember(&during, SIGUSR1) != 1) return 10;  // not held
    if (installTheRest) watch.InstallTheRest();
  }
  sigset_t after;
  pthread_sigmask(SIG_BLOCK, nullptr, &after);
  if (sigismember(&after, SIGUSR2) != 1) return 11;
  if (sigismember(&after, SIGUSR1) != 0 || sigismember(&after, SIGRTMIN) != 0) return 12;
  return 0;
}

TEST(SignalWatchTest, TheMaskFoundComesBack) {
  EXPECT_EQ(InChild([] { return MaskComesBack(true); }), 0);
  EXPECT_EQ(InChild([] { return MaskComesBack(false); }), 0);
}

void ParentsPlainHandler(int) {}
void ParentsHandlerWithInfo(int, siginfo_t*, void*) {}

// A disposition of the parent's that the game's handler goes in over, with
// the flags and mask it had.
struct ParentsDisposition {
  int signal;
  bool withInfo;
  int flags;
  int maskedSignals[2];
};

// Three the game's handlers go in over, one of them a fault's and one the
// way down hands on to; and one it leaves alone (the parent's handler for a
// signal that ends the process), which it puts back at once. Masks from both
// ends of the kernel's 64 signals.
constexpr ParentsDisposition kParents[] = {
    {SIGINT, false, SA_RESTART, {SIGUSR2, 64}},
    {SIGSEGV, true, SA_SIGINFO | SA_ONSTACK, {SIGTERM, 1}},
    {SIGWINCH, false, SA_NODEFER, {34, SIGCHLD}},
    {SIGUSR1, true, SA_SIGINFO | SA_NODEFER, {SIGHUP, 40}},
};

// The flag the C library adds to every disposition it sets (x86-64's value).
constexpr int kLibraryRestorer = 0x04000000;

// Whether the signal's disposition is what the parent set.
bool IsParents(const ParentsDisposition& parents) {
  struct sigaction now = {};
  sigaction(parents.signal, nullptr, &now);
  const bool handler = parents.withInfo ? now.sa_sigaction == ParentsHandlerWithInfo
                                        : now.sa_handler == ParentsPlainHandler;
  if (!handler || (now.sa_flags & ~kLibraryRestorer) != parents.flags) return false;
  for (int signal = 1; signal < NSIG; ++signal) {
    const bool masked = signal == parents.maskedSignals[0] || signal == parents.maskedSignals[1];
    if (sigismember(&now.sa_mask, signal) != (masked ? 1 : 0)) return false;
  }
  return true;
}

// Each disposition the watch replaced comes back whole when it ends: handler,
// flags and mask.
int DispositionsComeBack() {
  for (const ParentsDisposition& parents : kParents) {
    struct sigaction set = {};
    if (parents.withInfo) {
      set.sa_sigaction = ParentsHandlerWithInfo;
    } else {
      set.sa_handler = ParentsPlainHandler;
    }
    set.sa_flags = parents.flags;
    sigemptyset(&set.sa_mask);
    for (const int masked : parents.maskedSignals) sigaddset(&set.sa_mask, masked);
    sigaction(parents.signal, &set, nullptr);
  }
  {
    console::SignalWatch watch;
    watch.InstallTheRest();
    struct sigaction during = {};
    sigaction(SIGINT, nullptr, &during);
    if (during.sa_handler == ParentsPlainHandler) return 10;  // the game's did not go in
  }
  int wrong = 0;
  for (const ParentsDisposition& parents : kParents) {
    if (!IsParents(parents)) wrong = parents.signal;
  }
  return wrong == 0 ? 0 : 100 + wrong;
}

TEST(SignalWatchTest, TheDispositionsFoundComeBack) {
  EXPECT_EQ(InChild(DispositionsComeBack), 0);
}

}  // namespace
