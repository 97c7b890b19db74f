// The console in a web page. The renderer's frames go to the page's terminal
// as the bytes a real terminal gets, the page's keys come back through the
// key decoder, and a key read or a wait suspends the program (Asyncify)
// until the page has input or the time has come: the game's loop stays as it
// is, and the page runs nothing of its own while the game waits for a key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/key_decoder.h"
#include "console/random.h"
#include "console/renderer.h"
#include "console/speaker.h"
#include "console/wait_deadlines.h"

namespace console {

// The break (byte 3, Ctrl+C) ends the game as in the terminal, also during
// a wait, which it cuts short. Ctrl+Z (byte 26) does nothing: a page cannot
// be suspended. Keys typed during a wait are kept for the next read.
class WebConsole final : public Console {
 public:
  // A page's timers wake later than a sleep does, so waits chain across a
  // wider slack; the speaker's lead covers it.
  static constexpr std::int64_t kChainSlackNs = 40'000'000;

  // The speaker must outlive the console.
  explicit WebConsole(Speaker& speaker);

  // Passed on to the page, which offers those keys as buttons.
  void WaitingFor(const Awaited& awaited) override;
  void PrepareSound() override { speaker_.Prepare(); }
  void ToneOn(int hertz) override;
  void ToneOff() override;
  // Shows what is pending, then suspends until a deadline on the page's
  // monotonic clock (see WaitDeadlines).
  void WaitMilliseconds(int count) override;
  int RandomBelow(int n) override { return random_.Below(n); }
  void ReseedFromClock() override;

 protected:
  Key NextKey() override;
  void DiscardPendingKeys() override;
  void Present() override;

 private:
  // Suspends until the page has input or the timeout passed (none: no
  // limit), then feeds what arrived to the decoder. forKey: the game waits
  // for a key, not for the end of a wait.
  void AwaitInput(std::optional<std::int64_t> timeoutNs, bool forKey);
  void TakeInput();
  [[noreturn]] void BreakNow();

  Speaker& speaker_;
  KeyDecoder decoder_;
  Renderer renderer_{Charset::kUtf8};
  RandomGenerator random_;
  std::string frame_;
  std::int64_t decoderClockNs_ = 0;  // when the decoder last learned the time
  WaitDeadlines waits_{kChainSlackNs};
};

}  // namespace console
