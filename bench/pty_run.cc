#include "bench/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace bench {

std::int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

PtyRun::PtyRun(const std::string& path, int columns, int rows,
               const std::vector<std::string>& environment) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  startedNs_ = NowNs();
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty failed");
  if (pid_ == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LC_ALL");
    unsetenv("TMUX");
    unsetenv("STY");
    for (const std::string& variable : environment) {
      const std::size_t equals = variable.find('=');
      setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
    execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

PtyRun::~PtyRun() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

std::int64_t PtyRun::Send(const std::string& keys) {
  const std::int64_t sentNs = NowNs();
  if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    throw std::runtime_error("write to the pseudo-terminal failed");
  }
  return sentNs;
}

// Blocked in a read or poll of its terminal: the main thread's current
// system call, which root may read without tracing the process.
bool PtyRun::WaitingForKey() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string line;
  std::getline(stat, line);
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'S') {
    return false;
  }
  std::ifstream syscallFile("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  if (!(syscallFile >> number)) return false;
  switch (number) {
    case SYS_read:
    case SYS_poll:
    case SYS_ppoll:
    case SYS_select:
    case SYS_pselect6:
    case SYS_epoll_wait:
    case SYS_epoll_pwait:
      return true;
    default:
      return false;
  }
}

Screen PtyRun::ReadScreen(bool allowEmpty) {
  Screen screen;
  const std::int64_t deadline = NowNs() + 10'000'000'000;
  char buffer[65536];
  for (;;) {
    pollfd fd{master_, POLLIN, 0};
    const int ready = poll(&fd, 1, 2);
    if (ready > 0 && (fd.revents & POLLIN)) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) {
        screen.lastByteNs = NowNs();
        screen.bytes.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
    }
    if (ready > 0 && !(fd.revents & POLLIN)) throw std::runtime_error("program ended early");
    int pending = 0;
    ioctl(master_, FIONREAD, &pending);
    if (pending == 0 && (allowEmpty || !screen.bytes.empty()) && WaitingForKey()) return screen;
    if (NowNs() > deadline) throw std::runtime_error("no complete screen within 10 s");
  }
}

int PtyRun::Wait(rusage* usage) {
  char buffer[65536];
  for (;;) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, 10000) <= 0) break;
    if (read(master_, buffer, sizeof buffer) <= 0) break;
  }
  int status = 0;
  rusage ignored{};
  wait4(pid_, &status, 0, usage ? usage : &ignored);
  reaped_ = true;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace bench
