// The page's side of each call lives in the page's script (web_page.js),
// reached through the module object the page created the program with.
#include "console/web/web_console.h"

#include <emscripten.h>

#include <algorithm>

#include "console/clock.h"

// clang-format off
EM_JS(void, wortfink_write, (const char* bytes, int size), {
  Module.page.write(HEAPU8.slice(bytes, bytes + size));
});
EM_JS(int, wortfink_take_input, (unsigned char* out, int capacity), {
  const bytes = Module.page.takeInput(capacity);
  HEAPU8.set(bytes, out);
  return bytes.length;
});
// Suspends the program: listed in ASYNCIFY_IMPORTS.
EM_JS(void, wortfink_await_input, (double timeoutMs, int forKey), {
  return Asyncify.handleSleep(function(wakeUp) {
    Module.page.awaitInput(timeoutMs, wakeUp, forKey !== 0);
  });
});
EM_JS(void, wortfink_waiting_for, (int kind, const char* keys, int size), {
  Module.page.waitingFor(kind, String.fromCharCode.apply(null, HEAPU8.subarray(keys, keys + size)));
});
EM_JS(void, wortfink_drop_input, (), { Module.page.dropInput(); });
// clang-format on

namespace console {
namespace {

// A tone change that directly follows a wait sounds at that wait's deadline;
// any other at the time read here, from which the waits after it count. The
// page's speaker would read the page's clock again, later, and cut the first
// note short: so the page names that time, where the terminal's speaker,
// reading the same clock at once, takes "now".
ToneTime ToneTimeNamingNow(WaitDeadlines& waits) {
  const std::int64_t now = MonotonicNs();
  return waits.ToneAt(now).value_or(now);
}

}  // namespace

WebConsole::WebConsole(Speaker& speaker) : speaker_(speaker), decoderClockNs_(MonotonicNs()) {
  renderer_.Resize(kColumns, kRows);
}

// The page knows the kinds by their numbers: 0 keys, 1 any key, 2 a line.
void WebConsole::WaitingFor(const Awaited& awaited) {
  wortfink_waiting_for(static_cast<int>(awaited.kind), awaited.keys.data(),
                       static_cast<int>(awaited.keys.size()));
}

void WebConsole::ToneOn(int hertz) {
  speaker_.ToneOn(hertz, ToneTimeNamingNow(waits_));
}

void WebConsole::ToneOff() {
  speaker_.ToneOff(ToneTimeNamingNow(waits_));
}

// From the time of day in nanoseconds; the generator mixes in its reseed count.
void WebConsole::ReseedFromClock() {
  random_.Reseed(static_cast<std::uint64_t>(WallClockNs()));
}

// Takes the page's input, lets a lone Esc settle and draws the frame while it
// waits; Ctrl+Z is no key here.
Key WebConsole::NextKey() {
  waits_.Forget();
  for (;;) {
    TakeInput();
    LetTimePass(decoder_, decoderClockNs_, MonotonicNs());
    if (const std::optional<Key> key = decoder_.Next()) {
      if (*key == Key::Break()) speaker_.Abort();
      if (*key == Key::Character(kSuspendByte)) continue;
      return *key;
    }
    Present();
    AwaitInput(NanosecondsUntilSettled(decoder_), true);
  }
}

// Keys typed meanwhile stay queued, but Ctrl+C ends the wait.
void WebConsole::WaitMilliseconds(int count) {
  const std::int64_t deadline = waits_.Next(MonotonicNs(), count);
  for (;;) {
    TakeInput();
    if (decoder_.BreakPending()) BreakNow();
    Present();
    const std::int64_t remaining = deadline - MonotonicNs();
    if (remaining <= 0) return;
    AwaitInput(remaining, false);
  }
}

// What the page holds and the decoder's queue.
void WebConsole::DiscardPendingKeys() {
  wortfink_drop_input();
  decoder_.Clear();
}

// The renderer's bytes for the page's terminal, when anything changed.
void WebConsole::Present() {
  frame_.clear();
  renderer_.Render(Screen(), frame_);
  if (!frame_.empty()) wortfink_write(frame_.data(), static_cast<int>(frame_.size()));
}

// Suspended until the page has input or the time is up (-1: no limit).
void WebConsole::AwaitInput(std::optional<std::int64_t> timeoutNs, bool forKey) {
  wortfink_await_input(timeoutNs ? static_cast<double>(*timeoutNs) / 1e6 : -1.0, forKey ? 1 : 0);
  TakeInput();
}

// With the queue nearly full, input waits in the page until keys are read.
void WebConsole::TakeInput() {
  unsigned char bytes[KeyDecoder::kMaxFeed];
  while (decoder_.HasRoomForFeed()) {
    const int got = wortfink_take_input(bytes, static_cast<int>(sizeof bytes));
    if (got <= 0) return;
    decoder_.Feed(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(got)));
    decoderClockNs_ = MonotonicNs();
  }
}

// Ctrl+C: silence, then "^C" and exit code 255.
void WebConsole::BreakNow() {
  speaker_.Abort();
  Break();
}

}  // namespace console
