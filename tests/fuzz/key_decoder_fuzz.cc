// The key decoder on any bytes and pauses, in any charset, a cursor report
// held or not: it never crashes,
// never holds more than its capacity, gives only the keys a prompt can take
// (no Enter or break byte disguised as a character), always keeps a break,
// gives the same keys however the bytes are split into reads, and the same
// keys again when terminal replies arrive between them.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace {

using console::Key;
using console::KeyDecoder;

struct Read {
  std::vector<std::uint8_t> bytes;  // at most kMaxFeed
  int pauseMs;                      // after the read, before the next
  std::size_t split;                // where the same read is cut in two
};

// Replies and reports a terminal may send at any time between keys.
constexpr std::array<std::string_view, 8> kReplies = {
    "\x1b]11;rgb:0000/0000/0000\a",
    "\x1bP1$r0m\x1b\\",
    "\xc2\x9dL;title \xc3\x9c\xc2\x9c",
    "\x1b[M !!",
    "\x1b[<0;12;7M",
    "\x1b[I",
    "\x1b[24;80R",
    "\x1b[?62;22c",
};
// The same from a terminal of single-byte characters, whose C1 controls are
// one byte each.
constexpr auto kSingleByteReplies = [] {
  auto replies = kReplies;
  replies[2] = "\x9dL;title \xdc\x9c";
  return replies;
}();

void Check(bool condition) {
  if (!condition) std::abort();
}

void Drain(KeyDecoder& decoder, std::vector<Key>& keys) {
  Check(decoder.QueuedKeys() <= KeyDecoder::kQueueCapacity);
  while (const auto key = decoder.Next()) {
    Check(key->kind <= Key::Kind::kBreak);
    if (key->kind == Key::Kind::kCharacter) {
      // These bytes have keys of their own.
      for (int special : {0x03, 0x08, 0x0A, 0x0D, 0x7F}) {
        Check(key->character != special);
      }
    } else {
      Check(key->character == 0);
    }
    keys.push_back(*key);
  }
}

// Feeds each read in pieces given by cut (whole, byte by byte, or in two),
// reading every key after each piece, then lets the pause pass; a held
// cursor report is released at the end. With withReplies, a reply follows
// each read that leaves no sequence open (nothing held).
template <typename Cut>
std::vector<Key> Decode(console::Charset charset, bool hold, const std::vector<Read>& reads,
                        Cut cut, bool withReplies = false) {
  KeyDecoder decoder(charset);
  decoder.HoldCursorReport(hold);
  std::vector<Key> keys;
  std::size_t reply = 0;
  for (const Read& read : reads) {
    for (const auto& piece : cut(read)) {
      decoder.Feed(piece);
      Drain(decoder, keys);
    }
    if (withReplies && !decoder.MillisecondsUntilSettled()) {
      const auto& replies = charset == console::Charset::kUtf8 ? kReplies : kSingleByteReplies;
      for (char byte : replies[reply++ % replies.size()]) {
        decoder.Feed(static_cast<std::uint8_t>(byte));
      }
      Check(!decoder.HasKey() && !decoder.MillisecondsUntilSettled());
    }
    if (const auto wait = decoder.MillisecondsUntilSettled()) {
      Check(*wait >= 0 && *wait <= KeyDecoder::kSettleMs);
    }
    decoder.Elapse(read.pauseMs);
    Drain(decoder, keys);
  }
  decoder.HoldCursorReport(false);
  decoder.Elapse(KeyDecoder::kSettleMs);
  Drain(decoder, keys);
  Check(!decoder.MillisecondsUntilSettled());
  return keys;
}

using Pieces = std::vector<std::vector<std::uint8_t>>;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const auto charset = provider.PickValueInArray(
      {console::Charset::kUtf8, console::Charset::kLatin1, console::Charset::kAscii});
  const bool hold = provider.ConsumeBool();
  std::vector<Read> reads;
  std::vector<std::uint8_t> all;
  bool sawBreak = false;
  while (provider.remaining_bytes() > 0) {
    Read read;
    read.pauseMs = provider.ConsumeIntegralInRange(0, 2 * KeyDecoder::kSettleMs);
    const auto length = provider.ConsumeIntegralInRange<std::size_t>(1, KeyDecoder::kMaxFeed);
    read.bytes = provider.ConsumeBytes<std::uint8_t>(length);
    if (read.bytes.empty()) break;
    read.split = provider.ConsumeIntegralInRange<std::size_t>(0, read.bytes.size());
    for (std::uint8_t byte : read.bytes) sawBreak = sawBreak || byte == 0x03;
    all.insert(all.end(), read.bytes.begin(), read.bytes.end());
    reads.push_back(std::move(read));
  }

  // Everything in one feed, nothing read meanwhile: bounded, and a break
  // stands alone at the head of the queue.
  {
    KeyDecoder decoder(charset);
    decoder.Feed(all);
    Check(decoder.QueuedKeys() <= KeyDecoder::kQueueCapacity);
    if (sawBreak) {
      Check(decoder.BreakPending());
      Check(decoder.Next() == Key::Break());
      Check(!decoder.HasKey());
    }
  }

  // A break drops the keys typed before it that were not read yet, which
  // depends on how the bytes came; the split comparison is for the rest.
  if (sawBreak) return 0;
  const auto asRead = [](const Read& r) { return Pieces{r.bytes}; };
  const std::vector<Key> whole = Decode(charset, hold, reads, asRead);
  const std::vector<Key> bytewise = Decode(charset, hold, reads, [](const Read& r) {
    Pieces pieces;
    for (std::uint8_t byte : r.bytes) pieces.push_back({byte});
    return pieces;
  });
  const std::vector<Key> halves = Decode(charset, hold, reads, [](const Read& r) {
    const auto middle = r.bytes.begin() + static_cast<std::ptrdiff_t>(r.split);
    return Pieces{{r.bytes.begin(), middle}, {middle, r.bytes.end()}};
  });
  Check(whole == bytewise);
  Check(whole == halves);
  if (!hold) Check(whole == Decode(charset, hold, reads, asRead, true));
  return 0;
}
