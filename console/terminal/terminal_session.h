// The terminal for the length of a game: raw, no-echo input on entry, output
// that a terminal which stopped reading cannot hold up for ever, and the
// saved settings, attributes off and cursor shown again on every way out,
// a signal that ends the process included.
#pragma once

#include <termios.h>

#include <functional>
#include <string_view>

namespace console {

// How long the way out waits, in all, for a terminal that takes no output.
inline constexpr int kLeavingWriteMs = 50;

enum class WriteResult { kWritten, kGaveUp, kFailed };

class TerminalSession {
 public:
  // Whether this process may touch the terminal now: a background process
  // group that writes or changes the settings is stopped (SIGTTOU).
  enum class Standing { kForeground, kBackground, kLost };

  // Saves the settings of inputFd; EnterRaw enters raw mode. Throws
  // ProgramExit (code 1) when inputFd is not a terminal. Only one session
  // may hold the terminal at a time.
  TerminalSession(int inputFd, int outputFd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes all of data, so that the terminal never sees half an escape
  // sequence unless the game is ending or stopping: while the terminal takes
  // nothing, waits for room. Each time wakeFd or inputFd turns readable,
  // giveUp (which must empty what made it so) says whether to drop the rest
  // instead. A write that goes out whole ends a stuck terminal's brief ways.
  WriteResult Write(std::string_view data, int wakeFd, int inputFd,
                    const std::function<bool()>& giveUp);
  // For the way out: waits at most kLeavingWriteMs for room, and not at all
  // once a write has given up.
  WriteResult WriteBriefly(std::string_view data);
  // What the terminal takes at once, taken off data; errors are left for the
  // next write to meet.
  void WriteWhatFits(std::string_view& data);

  Standing Now() const;
  // Writes the restore sequence (briefly) and puts the saved settings back;
  // does nothing when already restored, so it is safe to call twice.
  void Restore();
  // Raw mode, at once (TCSANOW: keys typed ahead are kept); also again, after
  // Restore or when the process was continued. Only in the foreground.
  void EnterRaw();

 private:
  int inputFd_;
  int outputFd_;
  // Output goes through a descriptor of the terminal of our own, opened
  // non-blocking, so that a write can wait on poll and give up; where none
  // can be opened, outputFd_ is made non-blocking while raw and its flags
  // (sharedFlags_) put back afterwards.
  int writeFd_ = -1;
  int sharedFlags_ = -1;
  termios saved_{};
  bool raw_ = false;
  bool stuck_ = false;  // a write gave up: the terminal is not reading
};

// Writes text where the game ends, after the session has let go of the
// terminal (why the game ended, on stderr): a terminal that stopped reading
// holds it up for at most kLeavingWriteMs, through a non-blocking descriptor
// of its own; anything else that is not a terminal takes one plain write.
void WriteOnTheWayOut(int fd, std::string_view text);

// Puts the terminal back from the handler of a signal that ends the
// process: async-signal-safe, bounded as the way out is, and only while a
// session holds the terminal raw and the process is in the foreground.
void RestoreTerminalInHandler();

}  // namespace console
