// The console on a real terminal, written directly on termios and ECMA-48:
// raw keyboard input through the key decoder, the screen model drawn by the
// renderer in one write per frame, waits on the monotonic clock, and every
// signal and every way out handled so that the terminal is left as found.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/key_decoder.h"
#include "console/random.h"
#include "console/renderer.h"
#include "console/speaker.h"
#include "console/terminal/charset_probe.h"
#include "console/terminal/input_queue.h"
#include "console/terminal/terminal_session.h"
#include "console/terminal/terminal_signals.h"
#include "console/terminal/terminfo.h"
#include "console/wait_deadlines.h"

namespace console {

// Why the game cannot run on these descriptors with this TERM, as one line
// for stderr (no newline); empty when it can.
std::string_view TerminalProblem(int inputFd, int outputFd, const char* term);

// How the game leaves, besides ExitProgram(0) and the break (255): every one
// ends in ProgramExit with code 1 and a message, after which the destructor
// restores the terminal.
//   - end of input or a read error (the terminal closed), a write error;
//   - SIGHUP and SIGTERM, also while a write waits on a terminal that does
//     not read (the way out then waits for it only briefly);
// Any other signal that ends a process ends the game by that signal, after
// its handler has restored the terminal (see terminal_signals.h).
// Everything the terminal sends is read as it arrives, during waits and
// blocked writes too, into a queue of InputQueue::kCapacity bytes (what a
// flood brings beyond it is dropped); keys typed ahead are kept there for the
// next reads. The break is byte 3 (Ctrl+C, ISIG being off) or SIGINT: it
// ends the game at once wherever it comes, cutting a wait short and
// dropping what was typed ahead of it. Ctrl+Z (byte 26) and SIGTSTP likewise
// suspend at once, with the terminal restored (a frame that cannot go out is
// dropped); a wait then goes on after the resume for the time it had left,
// its tone sounding again. On resume, and on SIGWINCH, the whole screen is
// drawn again. Raw mode is entered only in the foreground: a game started or
// continued in the background waits there, not touching the terminal, and a
// signal that ends it is served first. While the window is too small the
// game takes no key: keys typed then, and any not yet read when it shrank,
// are dropped; only the break and Ctrl+Z act, and a wait (a phrase playing)
// runs on.
class TerminalConsole final : public Console {
 public:
  // Installs the signal handlers and enters raw mode on inputFd, once in the
  // foreground; throws ProgramExit (code 1) when inputFd is not a terminal.
  // Where the charset the environment names is not UTF-8, asks the terminal
  // (ProbeCharset) and reads and writes in what it answers; an answer that
  // comes late still turns the console to UTF-8, and until
  // kCharsetAnswerLateMs after the question a partial answer is held as the
  // answer, never taken for keys. The speaker must outlive the console.
  TerminalConsole(int inputFd, int outputFd, Speaker& speaker, Charset fromEnvironment,
                  EraseColour erase = EraseColour::kCurrentBackground);
  // Reads off the charset answer of a slow terminal before the terminal is
  // given back; see DropProbeAnswer.
  ~TerminalConsole() override;

  // Reads how the terminal's erases fill from its entry once the first frame
  // is out, which assumes the erase colour given to the constructor (see
  // LikelyEraseColour); where the entry says otherwise, the screen is drawn
  // again at once.
  void LookUpEraseColourAfterFirstFrame(const TerminalEnvironment& environment) {
    eraseLookup_ = environment;
  }

  void PrepareSound() override { speaker_.Prepare(); }
  // A tone change that directly follows a wait sounds at its deadline (see
  // WaitDeadlines::ToneAt), however late this call runs.
  void ToneOn(int hertz) override;
  void ToneOff() override;
  // Shows what is pending, then sleeps until a deadline on CLOCK_MONOTONIC
  // (see WaitDeadlines).
  void WaitMilliseconds(int count) override;
  int RandomBelow(int n) override { return random_.Below(n); }
  void ReseedFromClock() override;

 protected:
  Key NextKey() override;
  void DiscardPendingKeys() override;
  void Present() override;

 private:
  // Blocks until input, a signal or the timeout (none: no limit), and
  // queues what arrived.
  void AwaitInput(std::optional<std::int64_t> timeoutNs);
  std::optional<std::int64_t> InputTimeoutNs() const;
  void TakeInput();
  void Arrive(std::span<const std::uint8_t> bytes);
  void FeedDecoder();
  void TellDecoderTheTime();
  void AskCharset(Charset fromEnvironment);
  bool AwaitingProbeAnswer() const;
  void TakeLateProbeAnswer();
  void ReadOffProbeAnswer();
  void DropProbeAnswer() noexcept;
  void DropKeysBehindNotice();
  bool DropsFrame();
  bool LookUpEraseColour();
  void ServiceSignals();
  [[noreturn]] void Leave(RaisedSignals ending);
  [[noreturn]] void BreakNow();
  void Suspend();
  void TakeTerminal();
  void UpdateWindowSize();
  [[noreturn]] void TerminalLost(std::string message);

  // Declared first so that they are torn down last, after the session has
  // restored the terminal.
  SignalWatch signals_;
  TerminalSession session_;
  Speaker& speaker_;
  // What the terminal answered (its keys typed ahead go to the input queue
  // first), and until when an answer that did not come is still waited for.
  ProbedCharset probed_;
  std::int64_t answerDueNs_ = 0;
  InputQueue input_;
  bool suspendTyped_ = false;  // Ctrl+Z came in, not yet served
  KeyDecoder decoder_;
  Renderer renderer_;
  RandomGenerator random_;
  int inputFd_;
  int outputFd_;
  std::string frame_;
  std::optional<TerminalEnvironment> eraseLookup_;  // read once the first frame is out
  bool outputLost_ = false;
  bool leaving_ = false;             // on the way out: writes wait only briefly
  bool onTerminal_ = false;          // raw and in the foreground: the terminal is the game's
  std::int64_t decoderClockNs_ = 0;  // when the decoder last learned the time or was fed
  std::int64_t stoppedNs_ = 0;       // in all, stopped by Suspend: a wait runs on after it
  int toneHz_ = 0;                   // the tone the game has on; 0: none
  WaitDeadlines waits_;
};

}  // namespace console
