// The terminal console's loop around blocking: poll the input and the signal
// pipe, feed the decoder, and act on signals between reads and waits.

#include "console/terminal/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "console/clock.h"

namespace console {
namespace {

constexpr int kForegroundPollMs = 50;
// One read's worth: the size of a terminal's own input buffer.
constexpr std::size_t kReadBytes = 4096;

timespec ToTimespec(std::int64_t ns) {
  return {static_cast<time_t>(ns / kNsPerSecond), static_cast<long>(ns % kNsPerSecond)};
}

// The message and what the system said went wrong.
std::string WithReason(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// Empty when the game can run here, else the line that says why not.
std::string_view TerminalProblem(int inputFd, int outputFd, const char* term) {
  if (isatty(inputFd) == 0 || isatty(outputFd) == 0) {
    return "wortfink: standard input and output must be a terminal";
  }
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    return "wortfink: needs a terminal with cursor control (TERM is unset or dumb)";
  }
  return {};
}

// Raw mode and the signals first, then the charset question.
TerminalConsole::TerminalConsole(int inputFd, int outputFd, Speaker& speaker,
                                 Charset fromEnvironment, EraseColour erase)
    : session_(inputFd, outputFd),
      speaker_(speaker),
      decoder_(fromEnvironment),
      renderer_(fromEnvironment, erase),
      inputFd_(inputFd),
      outputFd_(outputFd),
      decoderClockNs_(MonotonicNs()) {
  TakeTerminal();
  AskCharset(fromEnvironment);
}

// Raw already, so the answer is neither echoed nor held for a line; before
// the first frame, which draws over the probe's letter. Keys read along with
// the answer come first, in the order typed.
void TerminalConsole::AskCharset(Charset fromEnvironment) {
  if (fromEnvironment != Charset::kUtf8) signals_.InstallTheRest();  // the probe waits
  const std::int64_t askedNs = MonotonicNs();
  probed_ = ProbeCharset(session_, inputFd_, signals_.WakeFd(), fromEnvironment);
  answerDueNs_ = askedNs + std::int64_t{kCharsetAnswerLateMs} * kNsPerMs;
  decoder_.SetCharset(probed_.charset);
  renderer_.SetCharset(probed_.charset);
  const std::string& typedAhead = probed_.typedAhead;
  Arrive({reinterpret_cast<const std::uint8_t*>(typedAhead.data()), typedAhead.size()});
  probed_.typedAhead.clear();
}

TerminalConsole::~TerminalConsole() {
  if (onTerminal_ && !outputLost_ && AwaitingProbeAnswer()) DropProbeAnswer();
}

// From the time of day in nanoseconds; the generator mixes in its reseed count.
void TerminalConsole::ReseedFromClock() {
  random_.Reseed(static_cast<std::uint64_t>(WallClockNs()));
}

// Looks at what came in before every key, so that Ctrl+C and Ctrl+Z overtake
// the keys typed ahead (fed first, so that those typed behind the notice are
// dropped before a stop); serves signals, lets a lone Esc settle and draws
// the frame while it waits. Ctrl+C is the way out: its "^C" must not wait for
// a terminal that takes no output.
Key TerminalConsole::NextKey() {
  waits_.Forget();
  for (;;) {
    TakeInput();
    FeedDecoder();
    ServiceSignals();
    TellDecoderTheTime();
    DropKeysBehindNotice();
    if (const std::optional<Key> key = decoder_.Next()) {
      if (*key == Key::Break()) {
        leaving_ = true;
        speaker_.Abort();
      }
      return *key;
    }
    Present();
    AwaitInput(InputTimeoutNs());
  }
}

// A change that names no time starts the chain: the clock is read just
// before the call, which takes "now" first thing, and not after it, where
// waking the speaker's thread may cost this one its processor.
void TerminalConsole::ToneOn(int hertz) {
  toneHz_ = hertz;
  speaker_.ToneOn(hertz, waits_.ToneAt(MonotonicNs()));
}

void TerminalConsole::ToneOff() {
  toneHz_ = 0;
  speaker_.ToneOff(waits_.ToneAt(MonotonicNs()));
}

// Keys typed meanwhile stay queued, but Ctrl+C and the signals end the wait,
// and Ctrl+Z stops the game at once, out of its turn. What was left of the
// wait when the game stopped runs after it is continued.
void TerminalConsole::WaitMilliseconds(int count) {
  const std::int64_t deadline = waits_.Next(MonotonicNs(), count);
  const std::int64_t stoppedBefore = stoppedNs_;
  for (;;) {
    TakeInput();
    FeedDecoder();
    ServiceSignals();
    if (decoder_.BreakPending()) BreakNow();
    Present();
    const std::int64_t remaining = deadline + (stoppedNs_ - stoppedBefore) - MonotonicNs();
    if (remaining <= 0) return;
    AwaitInput(remaining);
  }
}

// What the terminal holds, the input queue and the decoder's queue.
void TerminalConsole::DiscardPendingKeys() {
  if (onTerminal_) tcflush(inputFd_, TCIFLUSH);  // from the background it would stop the game
  input_.Clear();
  decoder_.Clear();
}

// A frame cut short by a signal that ends the game is not finished: the way
// out, which that signal takes next, writes only what the terminal takes at
// once. What waits for the first frame (the handlers of the signals only
// sent, the terminal's entry) comes once it is out, or before the game waits
// for room for it: no signal is held while it waits.
void TerminalConsole::Present() {
  if (outputLost_ || !onTerminal_) return;
  frame_.clear();
  renderer_.Render(Screen(), frame_);
  if (frame_.empty()) return;
  std::string_view unwritten = frame_;
  bool drawAgain = false;
  if (signals_.RestWaiting() || eraseLookup_) {
    session_.WriteWhatFits(unwritten);
    signals_.InstallTheRest();
    drawAgain = LookUpEraseColour();
  }
  const WriteResult written = leaving_ ? session_.WriteBriefly(unwritten)
                                       : session_.Write(unwritten, signals_.WakeFd(), inputFd_,
                                                        [this] { return DropsFrame(); });
  if (written == WriteResult::kFailed) {
    outputLost_ = true;
    speaker_.Abort();
    // Not through ExitProgram, which would try to present once more.
    throw ProgramExit{1, WithReason("wortfink: cannot write to the terminal")};
  }
  if (drawAgain && written == WriteResult::kWritten) Present();
}

// The terminal's entry, which the first frame did not wait for; true when it
// says the frames so far assumed the wrong erase colour.
bool TerminalConsole::LookUpEraseColour() {
  if (!eraseLookup_) return false;
  const TerminalEnvironment environment = *eraseLookup_;
  eraseLookup_.reset();
  return !leaving_ && renderer_.SetEraseColour(EraseColourOf(environment));
}

// A frame the terminal takes no room for is dropped for what acts at once: a
// signal that ends or stops the game, or Ctrl+C or Ctrl+Z typed meanwhile.
bool TerminalConsole::DropsFrame() {
  TakeInput();
  const RaisedSignals& raised = signals_.Collect();
  return raised.Ending() || raised.Has(SignalAction::kSuspend) || decoder_.BreakPending() ||
         suspendTyped_;
}

// Waits on the self-pipe of the signals and the input, always: input that
// arrives is read at once, whatever waits in the queue already.
void TerminalConsole::AwaitInput(std::optional<std::int64_t> timeoutNs) {
  // Collected during a write, or typed: not yet served.
  if (signals_.Holding() || suspendTyped_ || decoder_.BreakPending()) return;
  signals_.InstallTheRest();  // the wake pipe comes with it
  pollfd watched[2] = {{signals_.WakeFd(), POLLIN, 0}, {inputFd_, POLLIN, 0}};
  const timespec timeout = ToTimespec(std::max<std::int64_t>(timeoutNs.value_or(0), 0));
  const int ready = ppoll(watched, 2, timeoutNs ? &timeout : nullptr, nullptr);
  if (ready < 0 && errno != EINTR) TerminalLost(WithReason("wortfink: cannot wait for input"));
  if (ready > 0 && watched[1].revents != 0) TakeInput();
}

// Until a pending sequence settles, or a held partial answer is no longer
// the answer.
std::optional<std::int64_t> TerminalConsole::InputTimeoutNs() const {
  if (const std::optional<std::int64_t> settleNs = NanosecondsUntilSettled(decoder_)) {
    return settleNs;
  }
  if (AwaitingProbeAnswer()) return answerDueNs_ - MonotonicNs();
  return std::nullopt;
}

// Everything the terminal holds now, without blocking; at most a queue's
// worth at once, so that a flood cannot keep the game here. End of input or a
// read error ends the game.
void TerminalConsole::TakeInput() {
  std::uint8_t bytes[kReadBytes];
  for (std::size_t taken = 0; taken < InputQueue::kCapacity; taken += sizeof bytes) {
    pollfd input{inputFd_, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return;
    const ssize_t got = read(inputFd_, bytes, sizeof bytes);
    if (got > 0) {
      Arrive({bytes, static_cast<std::size_t>(got)});
      continue;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
    // A closed terminal reads EIO once and end of input after that.
    TerminalLost(got == 0 ? std::string("wortfink: end of input, the terminal was closed")
                          : WithReason("wortfink: cannot read from the terminal"));
  }
}

// Into the queue; the break goes straight to the decoder, where it jumps the
// queue of keys, and Ctrl+Z waits to be served, where it can stop the game.
void TerminalConsole::Arrive(std::span<const std::uint8_t> bytes) {
  const InputQueue::Arrival arrival = input_.Add(bytes, signals_.CanStop());
  if (arrival.breakTyped) decoder_.Feed(kBreakByte);
  if (arrival.suspendTyped) suspendTyped_ = true;
}

// As much of the queue as the decoder has room for, in pieces, so that a
// late answer met on the way sets the charset for the bytes after it.
void TerminalConsole::FeedDecoder() {
  while (!input_.Empty() && decoder_.HasRoomForFeed()) {
    const std::span<const std::uint8_t> bytes = input_.Front(KeyDecoder::kMaxFeed);
    decoder_.Feed(bytes);
    input_.Drop(bytes.size());
    decoderClockNs_ = MonotonicNs();
    TakeLateProbeAnswer();
    DropKeysBehindNotice();
  }
}

// A sequence settles after a pause in what the terminal sends, not while its
// next bytes wait in the queue; a partial answer to the probe is held while
// the answer may still come.
void TerminalConsole::TellDecoderTheTime() {
  const std::int64_t now = MonotonicNs();
  if (!input_.Empty()) {
    decoderClockNs_ = now;
    return;
  }
  decoder_.HoldCursorReport(AwaitingProbeAnswer());
  LetTimePass(decoder_, decoderClockNs_, now);
}

bool TerminalConsole::AwaitingProbeAnswer() const {
  return !probed_.answered && MonotonicNs() < answerDueNs_;
}

// On a slow link the probe's answer may come after its timeout. It still
// counts: a UTF-8 terminal is read and drawn in UTF-8 from then on. The game
// asks nothing else, so any cursor report is that answer.
void TerminalConsole::TakeLateProbeAnswer() {
  const std::optional<CursorReport> report = decoder_.TakeCursorReport();
  if (!report || probed_.answered) return;
  probed_.answered = true;
  const Charset charset = CharsetFromProbe(probed_.charset, report->column);
  if (charset == probed_.charset) return;
  probed_.charset = charset;
  decoder_.SetCharset(charset);
  renderer_.SetCharset(charset);
}

// Stopped before the terminal answered the probe, the game would leave the
// answer to whatever reads the terminal next, the shell: it waits for the
// answer first, briefly, keeping whatever else comes as keys.
void TerminalConsole::ReadOffProbeAnswer() {
  const std::int64_t until =
      std::min(answerDueNs_, MonotonicNs() + std::int64_t{kStopAnswerWaitMs} * kNsPerMs);
  while (!probed_.answered) {
    const std::int64_t remaining = until - MonotonicNs();
    if (remaining <= 0) return;
    pollfd input{inputFd_, POLLIN, 0};
    const timespec timeout = ToTimespec(remaining);
    if (ppoll(&input, 1, &timeout, nullptr) <= 0) continue;
    TakeInput();
    FeedDecoder();
  }
}

// Ended before the terminal answered the probe, the game would leave the
// answer to the shell's next command. On the way out nothing is a key any
// more: what comes is dropped up to the answer's last byte, briefly, and
// nothing may throw.
void TerminalConsole::DropProbeAnswer() noexcept {
  const std::int64_t until =
      std::min(answerDueNs_, MonotonicNs() + std::int64_t{kStopAnswerWaitMs} * kNsPerMs);
  for (;;) {
    const std::int64_t remaining = until - MonotonicNs();
    if (remaining <= 0) return;
    pollfd input{inputFd_, POLLIN, 0};
    const timespec timeout = ToTimespec(remaining);
    if (ppoll(&input, 1, &timeout, nullptr) <= 0) continue;
    char bytes[kReadBytes];
    const ssize_t got = read(inputFd_, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0 || std::memchr(bytes, 'R', static_cast<std::size_t>(got)) != nullptr) return;
  }
}

// Behind the notice the player cannot see what a key would do. Dropped as
// they are read, before a pending resize is looked at, so that keys typed
// while the window was small never count once it is large again.
void TerminalConsole::DropKeysBehindNotice() {
  if (!renderer_.WindowTooSmall()) return;
  while (const std::optional<Key> key = decoder_.Next()) {
    if (*key == Key::Break()) BreakNow();
  }
}

// Acts on what the handlers recorded since the last look, and on a Ctrl+Z
// typed. Keys typed while the window was too small are read, and so
// dropped, before the window counts as large again.
void TerminalConsole::ServiceSignals() {
  const RaisedSignals raised = signals_.Take();
  if (raised.Ending()) Leave(raised);
  const bool suspendTyped = std::exchange(suspendTyped_, false);
  if (raised.Has(SignalAction::kSuspend) || suspendTyped) Suspend();
  if (raised.Has(SignalAction::kResume)) TakeTerminal();
  if (raised.Has(SignalAction::kResize)) {
    TakeInput();
    FeedDecoder();
    UpdateWindowSize();
  }
}

// SIGINT is the break; SIGHUP and SIGTERM end with code 1 and a message. A
// game that does not hold the terminal (stopped, or in the background)
// leaves it as the shell has it.
void TerminalConsole::Leave(RaisedSignals ending) {
  leaving_ = true;
  if (!onTerminal_) outputLost_ = true;
  if (ending.Has(SignalAction::kBreak)) BreakNow();
  if (ending.Has(SignalAction::kHangup)) TerminalLost("wortfink: hangup, the terminal was closed");
  speaker_.Abort();
  ExitProgram(1, "wortfink: terminated");
}

// Ctrl+C, from a key or SIGINT: silence, then "^C" and exit code 255.
void TerminalConsole::BreakNow() {
  leaving_ = true;
  speaker_.Abort();
  Break();
}

// Ctrl+Z or SIGTSTP: silence, the terminal given back, the process stopped,
// and the terminal taken again once continued, with the tone that sounded.
void TerminalConsole::Suspend() {
  if (!signals_.CanStop()) return;
  speaker_.ToneOff({});
  ReadOffProbeAnswer();
  suspendTyped_ = false;  // typed again meanwhile: the same stop
  session_.Restore();
  onTerminal_ = false;
  const std::int64_t stoppedAt = MonotonicNs();
  signals_.StopProcess();
  waits_.Forget();
  TakeTerminal();
  stoppedNs_ += MonotonicNs() - stoppedAt;
  if (toneHz_ != 0) speaker_.ToneOn(toneHz_, {});
}

// At start and whenever continued. What ends the game is served first,
// before anything touches the terminal: the shell's kill sends SIGCONT after
// SIGTERM. In the background, where a write or a change of settings would
// stop the game again, it waits without touching the terminal until it is
// in the foreground; a shell need not signal the fg of a running job, so it
// looks again every kForegroundPollMs.
void TerminalConsole::TakeTerminal() {
  for (;;) {
    const RaisedSignals raised = signals_.Take();
    if (raised.Ending()) Leave(raised);
    const TerminalSession::Standing standing = session_.Now();
    if (standing == TerminalSession::Standing::kForeground) break;
    if (standing == TerminalSession::Standing::kLost) {
      TerminalLost("wortfink: hangup, the terminal was closed");
    }
    signals_.InstallTheRest();  // no first frame comes while in the background
    if (onTerminal_) {          // stopped from outside and continued in the background
      speaker_.ToneOff({});
      session_.Restore();  // only what is ours: the terminal is the shell's now
      onTerminal_ = false;
    }
    if (raised.Has(SignalAction::kSuspend)) {
      signals_.StopProcess();
    } else {
      signals_.Await(kForegroundPollMs);
    }
  }
  session_.EnterRaw();
  onTerminal_ = true;
  UpdateWindowSize();  // also forgets what the terminal showed: a full redraw
}

// The window's size as the terminal reports it; 80 x 25 where it reports none.
void TerminalConsole::UpdateWindowSize() {
  winsize size{};
  if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    renderer_.Resize(size.ws_col, size.ws_row);
  } else {
    renderer_.Resize(kColumns, kRows);
  }
}

// The terminal cannot be used any more: exit code 1 with the reason.
void TerminalConsole::TerminalLost(std::string message) {
  outputLost_ = true;
  speaker_.Abort();
  ExitProgram(1, std::move(message));
}

}  // namespace console
