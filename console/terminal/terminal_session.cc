// Raw mode, output that can give up, and the undoing of both, also from a
// signal handler.

#include "console/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "console/clock.h"
#include "console/console.h"
#include "console/renderer.h"
#include "console/terminal/descriptor_status.h"

namespace console {
namespace {

// What the handler of a signal that ends the process needs to put the
// terminal back, set up before it can run: it may use only async-signal-safe
// calls, so nothing here is built on the way down.
struct HandlerRestore {
  int inputFd = -1;
  int writeFd = -1;
  int sharedFlags = -1;
  termios saved{};
};
HandlerRestore handlerRestore;
// 1 while handlerRestore holds a whole session: cleared (acquire) before
// the fields change and set (release) after, so that neither the compiler
// nor the processor lets a handler see it armed over half-written fields.
// Lock-free, so the handler may use it.
std::atomic<int> handlerArmed{0};
static_assert(std::atomic<int>::is_always_lock_free);

enum class WriteStop { kDone, kWoken, kTimedOut, kFailed };

// Writes data to a non-blocking descriptor until all of it is out, one of
// the wake descriptors (-1: none) turns readable, timeoutMs of waiting for
// room have passed (-1: no limit) or an error; what went out is taken off
// data. Async-signal-safe.
WriteStop WriteOut(int fd, std::string_view& data, int wakeFd, int otherWakeFd, int timeoutMs) {
  std::int64_t deadline = -1;
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0 || (errno != EAGAIN && errno != EINTR)) return WriteStop::kFailed;
    if (errno == EINTR) continue;
    int waitMs = -1;
    if (timeoutMs >= 0) {
      const std::int64_t now = MonotonicNs() / kNsPerMs;
      if (deadline < 0) deadline = now + timeoutMs;
      if (now >= deadline) return WriteStop::kTimedOut;
      waitMs = static_cast<int>(deadline - now);
    }
    // poll passes over the entries of a descriptor -1.
    pollfd watched[3] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}, {otherWakeFd, POLLIN, 0}};
    const int ready = poll(watched, 3, waitMs);
    if (ready < 0 && errno != EINTR) return WriteStop::kFailed;
    if (ready > 0 && (watched[1].revents != 0 || watched[2].revents != 0)) return WriteStop::kWoken;
  }
  return WriteStop::kDone;
}

// Whether the game holds the terminal, is in the background, or the terminal
// is gone.
TerminalSession::Standing StandingOn(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  if (foreground >= 0) {
    // Not getpgrp(): alone in its part of the C library at start-up, it
    // would cost 64 KiB of mapped memory (as the clock's call would).
    const auto group = static_cast<pid_t>(syscall(SYS_getpgrp));
    return foreground == group ? TerminalSession::Standing::kForeground
                               : TerminalSession::Standing::kBackground;
  }
  // Not our controlling terminal: no job control applies to it.
  return errno == ENOTTY ? TerminalSession::Standing::kForeground
                         : TerminalSession::Standing::kLost;
}

// Another signal (a resize) may cut the call short; it is made again.
void SetAttributes(int fd, const termios& settings) {
  while (tcsetattr(fd, TCSANOW, &settings) != 0 && errno == EINTR) {
  }
}

// The restore sequence, the saved settings and the output descriptor's own
// flags. From the background only the flags: the terminal belongs to whoever
// holds it. Async-signal-safe. False when the terminal took no output in time.
bool PutBack(const HandlerRestore& what, int timeoutMs) {
  WriteStop stop = WriteStop::kDone;
  if (StandingOn(what.inputFd) != TerminalSession::Standing::kBackground) {
    std::string_view restore = kRestoreSequence;
    stop = WriteOut(what.writeFd, restore, -1, -1, timeoutMs);
    SetAttributes(what.inputFd, what.saved);
  }
  if (what.sharedFlags >= 0) fcntl(what.writeFd, F_SETFL, what.sharedFlags);
  return stop != WriteStop::kTimedOut;
}

// Linux numbers pseudo-terminals (/dev/pts/N) from this major on, 256 to
// each of these majors.
constexpr unsigned kPtyMajorFirst = 136;
constexpr unsigned kPtyMajors = 8;

// A device number's parts as Linux lays them out (as <sys/sysmacros.h> says;
// its functions are not inlined in a build for size, and a call would cost a
// lookup in the C library at start-up).
constexpr unsigned MajorOf(dev_t device) {
  return static_cast<unsigned>(((device >> 8) & 0xfff) | ((device >> 32) & ~0xfffULL));
}
constexpr unsigned MinorOf(dev_t device) {
  return static_cast<unsigned>((device & 0xff) | ((device >> 12) & ~0xffULL));
}
static_assert(MajorOf(0x10882c) == 136 && MinorOf(0x10882c) == 300);
static_assert(MajorOf(0x1200abcd345ef) == 0x12345 && MinorOf(0x1200abcd345ef) == 0xabcdef);

// path, which holds a directory's name, with number appended.
template <std::size_t kSize>
const char* WithNumber(char (&path)[kSize], auto number) {
  char* const digits = path + std::strlen(path);
  *std::to_chars(digits, path + kSize - 1, number).ptr = '\0';
  return path;
}

// The same node as fd, by name under /dev/pts: -1 where fd is no
// pseudo-terminal or the name leads elsewhere (another devpts mounted there).
int OpenPtyByName(int fd, int flags) {
  struct stat terminal {};
  if (!DescriptorStatus(fd, terminal) || !S_ISCHR(terminal.st_mode)) return -1;
  const unsigned major = MajorOf(terminal.st_rdev);
  if (major < kPtyMajorFirst || major >= kPtyMajorFirst + kPtyMajors) return -1;
  const unsigned number = (major - kPtyMajorFirst) * 256 + MinorOf(terminal.st_rdev);
  char path[32] = "/dev/pts/";
  const int own = open(WithNumber(path, number), flags);
  if (own < 0) return -1;
  struct stat opened {};
  if (DescriptorStatus(own, opened) && opened.st_dev == terminal.st_dev &&
      opened.st_ino == terminal.st_ino && opened.st_rdev == terminal.st_rdev) {
    return own;
  }
  close(own);
  return -1;
}

// A descriptor of the same terminal whose flags are ours alone, so making it
// non-blocking leaves the shell's untouched; -1 where there is none. A
// pseudo-terminal by its name, which costs a tenth of procfs's first look at
// the process; any other terminal through /proc where it is mounted, as
// ttyname_r would find it, without the part of the C library that ttyname_r
// maps in at every start.
int OpenOwnDescriptor(int outputFd) {
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (const int pty = OpenPtyByName(outputFd, kFlags); pty >= 0) return pty;
  char path[256] = "/proc/self/fd/";
  const int own = open(WithNumber(path, outputFd), kFlags);
  if (own >= 0 || errno != ENOENT) return own;
  if (ttyname_r(outputFd, path, sizeof path) != 0) return -1;
  return open(path, kFlags);
}

}  // namespace

// The terminal's own descriptor also keeps the shell's flags untouched.
void WriteOnTheWayOut(int fd, std::string_view text) {
  const int own = OpenOwnDescriptor(fd);
  if (own < 0) {
    [[maybe_unused]] const ssize_t ignored = write(fd, text.data(), text.size());
    return;
  }
  WriteOut(own, text, -1, -1, kLeavingWriteMs);
  close(own);
}

// Once only: a second signal on the way out does nothing.
void RestoreTerminalInHandler() {
  if (handlerArmed.exchange(0, std::memory_order_acquire) == 0) return;
  PutBack(handlerRestore, kLeavingWriteMs);
}

// Saves the settings to restore; a descriptor that is no terminal ends the game.
TerminalSession::TerminalSession(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd) {
  if (tcgetattr(inputFd_, &saved_) != 0) {
    throw ProgramExit{1,
                      std::string("wortfink: cannot set up the terminal: ") + std::strerror(errno)};
  }
  writeFd_ = OpenOwnDescriptor(outputFd_);
  if (writeFd_ < 0) writeFd_ = outputFd_;
}

// Every way out that unwinds restores here.
TerminalSession::~TerminalSession() {
  Restore();
  if (writeFd_ != outputFd_) close(writeFd_);
}

// Also while still raw: whoever continued a stopped process may have changed
// the settings meanwhile.
void TerminalSession::EnterRaw() {
  termios raw = saved_;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  // ISIG off: Ctrl+C arrives as byte 3, which the game reads as the break.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  SetAttributes(inputFd_, raw);
  if (writeFd_ == outputFd_ && !raw_) {
    sharedFlags_ = fcntl(outputFd_, F_GETFL);
    if (sharedFlags_ >= 0) fcntl(outputFd_, F_SETFL, sharedFlags_ | O_NONBLOCK);
  }
  raw_ = true;
  handlerArmed.exchange(0, std::memory_order_acq_rel);
  handlerRestore = {inputFd_, writeFd_, sharedFlags_, saved_};
  handlerArmed.store(1, std::memory_order_release);
}

// All of it, waiting for room as long as it takes, unless a signal or input
// wakes the wait and giveUp says to stop.
WriteResult TerminalSession::Write(std::string_view data, int wakeFd, int inputFd,
                                   const std::function<bool()>& giveUp) {
  for (;;) {
    switch (WriteOut(writeFd_, data, wakeFd, inputFd, -1)) {
      case WriteStop::kDone:
        stuck_ = false;
        return WriteResult::kWritten;
      case WriteStop::kWoken:
        if (!giveUp()) continue;
        stuck_ = true;
        return WriteResult::kGaveUp;
      case WriteStop::kTimedOut:
      case WriteStop::kFailed:
        return WriteResult::kFailed;
    }
  }
}

// On the way out: what the terminal takes within a short time, nothing once a
// write has stuck.
WriteResult TerminalSession::WriteBriefly(std::string_view data) {
  switch (WriteOut(writeFd_, data, -1, -1, stuck_ ? 0 : kLeavingWriteMs)) {
    case WriteStop::kDone:
      return WriteResult::kWritten;
    case WriteStop::kTimedOut:
      stuck_ = true;
      return WriteResult::kGaveUp;
    default:
      return WriteResult::kFailed;
  }
}

void TerminalSession::WriteWhatFits(std::string_view& data) {
  WriteOut(writeFd_, data, -1, -1, 0);
}

TerminalSession::Standing TerminalSession::Now() const {
  return StandingOn(inputFd_);
}

// Errors are ignored here: this runs on the way out, often because the
// terminal has gone, and nothing better can be done then. The handler stays
// armed until the end, so that a signal meanwhile still restores.
void TerminalSession::Restore() {
  if (!raw_) return;
  raw_ = false;
  const HandlerRestore what{inputFd_, writeFd_, sharedFlags_, saved_};
  if (!PutBack(what, stuck_ ? 0 : kLeavingWriteMs)) stuck_ = true;
  handlerArmed.store(0, std::memory_order_release);
  sharedFlags_ = -1;
}

}  // namespace console
