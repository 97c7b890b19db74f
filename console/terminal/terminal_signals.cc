// The handlers, the self-pipe the recording ones write to, and the way down
// for the signals that end the process.

#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/terminal/terminal_session.h"

namespace console {
namespace {

constexpr std::size_t kRecordedActions = static_cast<std::size_t>(SignalAction::kResize) + 1;

// Set by the handlers, indexed by action; read and cleared by Take.
std::array<volatile sig_atomic_t, kRecordedActions> recorded{};
// The self-pipe, -1 until it is made. A handler may run on another thread
// than the one that makes it, so its end is atomic (and lock-free, so that
// a handler may read it).
int wakeRead = -1;
std::atomic<int> wakeWrite{-1};
static_assert(std::atomic<int>::is_always_lock_free);
// A disposition as the kernel holds it. The C library's struct sigaction has
// room in its mask for 1024 signals (152 bytes); the kernel's 64 are the
// first 8 bytes of it, as the C library itself passes them on. Kept so, the
// dispositions of all signals take one page of memory, not three.
struct Disposition {
  union {
    void (*plain)(int);
    void (*withInfo)(int, siginfo_t*, void*);
  };
  int flags;
  std::array<unsigned char, (NSIG - 1) / 8> mask;
};
static_assert(sizeof(sigset_t) >= sizeof(Disposition::mask));

Disposition Kept(const struct sigaction& action) {
  Disposition kept{};
  if ((action.sa_flags & SA_SIGINFO) != 0) {
    kept.withInfo = action.sa_sigaction;
  } else {
    kept.plain = action.sa_handler;
  }
  kept.flags = action.sa_flags;
  std::memcpy(kept.mask.data(), &action.sa_mask, kept.mask.size());
  return kept;
}

// Async-signal-safe, for the way down.
void PutBack(int signal, const Disposition& kept) {
  struct sigaction action = {};
  if ((kept.flags & SA_SIGINFO) != 0) {
    action.sa_sigaction = kept.withInfo;
  } else {
    action.sa_handler = kept.plain;
  }
  action.sa_flags = kept.flags;
  sigemptyset(&action.sa_mask);
  std::memcpy(&action.sa_mask, kept.mask.data(), kept.mask.size());
  sigaction(signal, &action, nullptr);
}

// What each signal's disposition was before the watch, by signal number; the
// way down goes on to it.
std::array<Disposition, NSIG> previous{};
std::array<bool, NSIG> installed{};
// SIGRTMIN and SIGRTMAX, read once before the handlers go in: glibc makes
// them calls that are not async-signal-safe.
int realTimeFirst = 0;
int realTimeLast = -1;

// What the table says a signal does; none for a signal it does not list.
std::optional<SignalAction> ActionOf(int signal) {
  for (const HandledSignal& handled : kHandledSignals) {
    if (handled.number == signal) return handled.action;
  }
  if (signal >= realTimeFirst && signal <= realTimeLast) return kRealTimeAction;
  return std::nullopt;
}

// A full pipe already wakes the reader, so a failed write loses nothing.
void Wake(int fd) {
  if (fd < 0) return;
  const char byte = 0;
  [[maybe_unused]] const ssize_t ignored = write(fd, &byte, 1);
}

bool Recorded(SignalAction action) {
  return static_cast<std::size_t>(action) < kRecordedActions;
}

void Record(int signal) {
  const int savedErrno = errno;
  if (const std::optional<SignalAction> action = ActionOf(signal)) {
    recorded[static_cast<std::size_t>(*action)] = 1;
  }
  // The flag before the pipe's end, which InstallWaiting reads the other way
  // round: between the two, one always wakes the pipe.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  Wake(wakeWrite.load());
  errno = savedErrno;
}

// A fault from the processor (si_code above 0) repeats on return and meets
// the previous disposition there, so that a crash reporter sees the real
// fault, errno as it was included; anything sent is sent again, now, with
// the previous disposition. The writer thread may exist: pthread_sigmask.
void EndBySignal(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  RestoreTerminalInHandler();
  PutBack(signal, previous[static_cast<std::size_t>(signal)]);
  const bool fault =
      ActionOf(signal) == SignalAction::kCrash && info != nullptr && info->si_code > 0;
  if (fault) {
    errno = savedErrno;
    return;
  }
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

// Whether our handler goes in over what was there: an ignore of a signal that
// would stop or end the process was the parent's choice and stays; a handler
// for one that ends it belongs to someone (a profiler's SIGPROF) and stays,
// except before a crash, where ours puts the terminal back and hands on.
bool Replaces(SignalAction action, const struct sigaction& before) {
  const bool ignored = (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN;
  const bool standard = (before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_DFL;
  switch (action) {
    case SignalAction::kResume:
    case SignalAction::kResize:
      return true;  // ignoring these changes nothing for the process
    case SignalAction::kEnd:
      return standard;
    default:
      return !ignored;
  }
}

void Install(int signal, SignalAction action) {
  struct sigaction ours = {};
  sigemptyset(&ours.sa_mask);
  if (Recorded(action)) {
    ours.sa_handler = Record;
    ours.sa_flags = 0;  // no SA_RESTART: blocked calls return with EINTR
  } else {
    ours.sa_sigaction = EndBySignal;
    ours.sa_flags = SA_SIGINFO;
  }
  // One call in the common case, which start-up time feels. What was there
  // comes back at once where it stays; a signal in that moment met handlers
  // that hand on to it (kEnd, kCrash) or left a flag, which is cleared.
  const auto index = static_cast<std::size_t>(signal);
  struct sigaction before = {};
  if (sigaction(signal, &ours, &before) != 0) return;
  previous[index] = Kept(before);
  installed[index] = Replaces(action, before);
  if (installed[index]) return;
  sigaction(signal, &before, nullptr);
  if (Recorded(action)) recorded[static_cast<std::size_t>(action)] = 0;
}

// The signals whose handlers wait for the first frame.
sigset_t Deferred() {
  sigset_t deferred;
  sigemptyset(&deferred);
  for (const HandledSignal& handled : kHandledSignals) {
    if (handled.when == Installed::kAfterFirstFrame) sigaddset(&deferred, handled.number);
  }
  if (kRealTimeInstalled == Installed::kAfterFirstFrame) {
    for (int signal = realTimeFirst; signal <= realTimeLast; ++signal) {
      sigaddset(&deferred, signal);
    }
  }
  return deferred;
}

// The mask the watch found, for InstallTheRest to put back; whether it still
// has to.
sigset_t maskBefore;
bool restWaiting = false;

// Every handler the table gives this moment of installing.
void InstallAll(Installed when) {
  for (const HandledSignal& handled : kHandledSignals) {
    if (handled.when == when) Install(handled.number, handled.action);
  }
  if (kRealTimeInstalled != when) return;
  for (int signal = realTimeFirst; signal <= realTimeLast; ++signal) {
    Install(signal, kRealTimeAction);
  }
}

// The self-pipe, which nothing waits on before, and the handlers that wait
// with it. A signal recorded before the pipe was there wakes it now. Without
// the pipe no signal could wake a blocked read: the game does not go on.
void InstallWaiting() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw ProgramExit{1,
                      std::string("wortfink: cannot watch for signals: ") + std::strerror(errno)};
  }
  wakeRead = fds[0];
  wakeWrite.store(fds[1]);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (std::any_of(recorded.begin(), recorded.end(), [](sig_atomic_t flag) { return flag != 0; })) {
    Wake(fds[1]);
  }
  InstallAll(Installed::kAfterFirstFrame);
}

}  // namespace

// Only the main thread runs yet, so its mask is the process's.
SignalWatch::SignalWatch() {
  for (auto& flag : recorded) flag = 0;
  realTimeFirst = SIGRTMIN;
  realTimeLast = SIGRTMAX;
  const sigset_t deferred = Deferred();
  restWaiting = pthread_sigmask(SIG_BLOCK, &deferred, &maskBefore) == 0;
  InstallAll(Installed::kAtOnce);
  if (!restWaiting) InstallWaiting();
}

void SignalWatch::InstallTheRest() {
  if (!restWaiting) return;
  InstallWaiting();
  restWaiting = false;
  pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
}

bool SignalWatch::RestWaiting() const {
  return restWaiting;
}

// Puts back every disposition the watch replaced, then the mask: a signal
// still held then meets what was there before.
SignalWatch::~SignalWatch() {
  for (int signal = 1; signal < NSIG; ++signal) {
    const auto index = static_cast<std::size_t>(signal);
    if (installed[index]) PutBack(signal, previous[index]);
    installed[index] = false;
  }
  if (restWaiting) pthread_sigmask(SIG_SETMASK, &maskBefore, nullptr);
  restWaiting = false;
  const int writeEnd = wakeWrite.exchange(-1);
  if (writeEnd >= 0) close(writeEnd);
  if (wakeRead >= 0) close(wakeRead);
  wakeRead = -1;
}

int SignalWatch::WakeFd() const {
  return wakeRead;
}

const RaisedSignals& SignalWatch::Collect() {
  char drain[64];
  while (wakeRead >= 0 && read(wakeRead, drain, sizeof drain) > 0) {
  }
  for (std::size_t i = 0; i < kRecordedActions; ++i) {
    if (recorded[i] == 0) continue;
    recorded[i] = 0;  // a signal that comes again meanwhile is the same news
    held_.Add(static_cast<SignalAction>(i));
  }
  return held_;
}

RaisedSignals SignalWatch::Take() {
  Collect();
  const RaisedSignals raised = held_;
  held_ = {};
  return raised;
}

// Until a signal wakes the pipe or the time is up.
void SignalWatch::Await(int timeoutMs) const {
  pollfd wake{wakeRead, POLLIN, 0};
  poll(&wake, 1, timeoutMs);
}

bool SignalWatch::CanStop() const {
  return installed[SIGTSTP];
}

void SignalWatch::StopProcess() {
  if (!CanStop()) return;
  struct sigaction standard = {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ours = {};
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, nullptr);
  // The whole group, as the terminal's own Ctrl+Z would: a wrapper between
  // the shell and the game (sh -c, time) must stop too, or the shell never
  // learns of the stop and the terminal seems frozen. Stops here until SIGCONT.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace console
