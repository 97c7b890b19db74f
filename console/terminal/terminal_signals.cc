// Recording handlers and the self-pipe they write to.

#include "console/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace console {
namespace {

// One flag per watched signal, indexed like kSignals; set by the handler,
// read and cleared by Take.
std::array<volatile sig_atomic_t, 6> recorded{};
int wakeRead = -1;
int wakeWrite = -1;

int IndexOf(int signal) {
  switch (signal) {
    case SIGINT:
      return 0;
    case SIGHUP:
      return 1;
    case SIGTERM:
      return 2;
    case SIGTSTP:
      return 3;
    case SIGCONT:
      return 4;
    case SIGWINCH:
      return 5;
    default:
      return -1;
  }
}

void Record(int signal) {
  const int savedErrno = errno;
  const int index = IndexOf(signal);
  if (index >= 0) recorded[static_cast<std::size_t>(index)] = 1;
  const char byte = 0;
  // A full pipe already wakes the reader, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t ignored = write(wakeWrite, &byte, 1);
  errno = savedErrno;
}

bool WasIgnored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

}  // namespace

SignalWatch::SignalWatch() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wakeRead = fds[0];
    wakeWrite = fds[1];
  }
  for (auto& flag : recorded) flag = 0;
  struct sigaction action {};
  action.sa_handler = Record;
  action.sa_flags = 0;  // no SA_RESTART: blocked calls return with EINTR
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    const int signal = kSignals[i];
    if ((signal == SIGHUP || signal == SIGTSTP) && WasIgnored(signal)) continue;
    installed_[i] = sigaction(signal, &action, &previous_[i]) == 0;
  }
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
  }
  close(wakeRead);
  close(wakeWrite);
  wakeRead = wakeWrite = -1;
}

int SignalWatch::WakeFd() const {
  return wakeRead;
}

RaisedSignals SignalWatch::Take() {
  char drain[64];
  while (read(wakeRead, drain, sizeof drain) > 0) {
  }
  const auto take = [](int signal) {
    auto& flag = recorded[static_cast<std::size_t>(IndexOf(signal))];
    if (flag == 0) return false;
    flag = 0;  // a signal that comes again meanwhile is the same news
    return true;
  };
  RaisedSignals raised;
  raised.interrupt = take(SIGINT);
  raised.hangup = take(SIGHUP);
  raised.terminate = take(SIGTERM);
  raised.suspend = take(SIGTSTP);
  raised.resumed = take(SIGCONT);
  raised.resized = take(SIGWINCH);
  return raised;
}

bool SignalWatch::CanStop() const {
  return installed_[static_cast<std::size_t>(IndexOf(SIGTSTP))];
}

void SignalWatch::StopProcess() {
  if (!CanStop()) return;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  struct sigaction ours {};
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  // The whole group, as the terminal's own Ctrl+Z would: a wrapper between
  // the shell and the game (sh -c, time) must stop too, or the shell never
  // learns of the stop and the terminal seems frozen. Stops here until SIGCONT.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace console
