// Turns the bytes a terminal sends into keys: escape sequences, UTF-8, Enter
// as CR, LF or CR LF, and the lone Esc settled by a timeout. A pure state
// machine: it is fed bytes and elapsed time and does no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/key.h"

namespace console {

class KeyDecoder {
 public:
  // How long an Esc waits for the rest of a sequence. Long enough for a
  // sequence split across a slow network link; Esc has no use in the game.
  static constexpr int kSettleMs = 500;
  // Keys held until read. A byte gives at most two keys, so feeding kMaxFeed
  // bytes while HasRoomForFeed() never loses one; beyond that new keys are
  // dropped, but a break is always kept.
  static constexpr std::size_t kQueueCapacity = 128;
  static constexpr std::size_t kMaxFeed = 32;

  void Feed(std::uint8_t byte);
  void Feed(std::span<const std::uint8_t> bytes);
  // Time that passed with no byte arriving; settles a sequence that waited
  // kSettleMs since its last byte.
  void Elapse(int milliseconds);

  // The oldest decoded key. A break jumps the queue: keys before it are
  // dropped, as a break stops whatever was typed ahead.
  std::optional<Key> Next();
  bool HasKey() const { return count_ > 0; }
  bool BreakPending() const { return breakPending_; }
  std::size_t QueuedKeys() const { return count_; }
  bool HasRoomForFeed() const { return count_ + 2 * kMaxFeed <= kQueueCapacity; }
  // How long the caller may block before calling Elapse; nullopt when
  // nothing waits for more bytes.
  std::optional<int> MillisecondsUntilSettled() const;
  // Drops the queue and any partial sequence.
  void Clear();

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,   // after ESC
    kCsi,      // after ESC [
    kLinuxFn,  // after ESC [ [ (the Linux console's F1..F5)
    kSs3,      // after ESC O
    kUtf8,     // inside a multi-byte character
    kAfterCr,  // after CR, where an LF belongs to the same Enter
  };

  void Ground(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void Csi(std::uint8_t byte);
  void Ss3(std::uint8_t byte);
  void Utf8(std::uint8_t byte);
  void StartUtf8(std::uint8_t lead);
  void FinishCsi(std::uint8_t final);
  // The partial sequence becomes one key; the byte that ended it starts anew.
  void Abandon(std::uint8_t byte);
  void Settle();
  void Push(Key key);
  void Enter(State state);

  std::array<Key, kQueueCapacity> queue_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool breakPending_ = false;

  State state_ = State::kGround;
  int idleMs_ = 0;  // since the last byte of the partial sequence
  // CSI: the parameters, as far as they matter (paste markers are "200"/"201").
  std::array<std::uint8_t, 4> parameters_{};
  std::size_t parameterCount_ = 0;
  bool parametersOverflowed_ = false;
  // UTF-8: the code point so far, the continuation bytes still due, and the
  // range the first of them must lie in (rules out overlong forms and
  // surrogates).
  char32_t codePoint_ = 0;
  int continuationsDue_ = 0;
  std::uint8_t nextLow_ = 0x80;
  std::uint8_t nextHigh_ = 0xBF;
};

}  // namespace console
