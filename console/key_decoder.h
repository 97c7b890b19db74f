// Turns the bytes a terminal sends into keys: escape sequences, characters
// (UTF-8 in every charset, and where the charset has one byte a character,
// each byte that is not UTF-8 as a character), Enter as CR, LF or CR LF,
// and the lone Esc settled by a timeout. What the terminal sends on its own
// (replies to queries, mouse and focus reports, status strings) is no key at
// all: nobody typed it. A pure state machine: it is fed bytes and elapsed
// time and does no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "console/glyphs.h"
#include "console/key.h"

namespace console {

// Where a terminal says its cursor is (1-based), in reply to ESC [ 6 n.
struct CursorReport {
  int row = 0;
  int column = 0;
  friend constexpr bool operator==(const CursorReport&, const CursorReport&) = default;
};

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
  // A string from the terminal (ESC ] / P / _ / ^ / X, up to BEL or ESC \)
  // ends at its terminator, at any other control byte (which is then a key,
  // so Enter, Backspace, Ctrl+C and Ctrl+Z always get through), or after
  // kSettleMs without a byte; what follows is keys again. It has no length
  // bound: a clipboard reply runs to kilobytes, and none of it was typed.

  // Bytes from 0x80 up that make a valid UTF-8 character are that character
  // in every charset: a UTF-8 keyboard's letters survive a terminal that
  // shows single bytes. Other bytes are read as the charset says: nobody's
  // key in UTF-8; one byte a character, read as Latin-1 (kLatin1 and kAscii
  // alike), in the single-byte charsets, where 0x80..0x9F are the 8-bit C1
  // controls.
  explicit KeyDecoder(Charset charset = Charset::kUtf8) : charset_(charset) {}
  // From the next byte on.
  void SetCharset(Charset charset) { charset_ = charset; }

  // Bytes as the terminal sent them, in any pieces: a sequence may be split
  // across reads.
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
  // Whether the queue holds all that a read of kMaxFeed bytes may decode to.
  bool HasRoomForFeed() const { return count_ + 2 * kMaxFeed <= kQueueCapacity; }
  // How long the caller may block before calling Elapse; nullopt when
  // nothing waits for more bytes, or what waits is held (see
  // HoldCursorReport).
  std::optional<int> MillisecondsUntilSettled() const;
  // While held, a partial sequence that may still become a cursor position
  // report (ESC, ESC [, digits and one ';') does not settle, however long
  // the pause: the answer to a question the caller asked may come in pieces
  // over a slow link. Released, what waited settles as it would have.
  void HoldCursorReport(bool hold);
  // The latest cursor position report (ESC [ row ; column R) since the last
  // call, if one came. Like every report it gives no key.
  std::optional<CursorReport> TakeCursorReport();
  // Drops the queue, any partial sequence and an untaken report; the charset
  // and the hold stay.
  void Clear();

 private:
  enum class State : std::uint8_t {
    kGround,
    kEscape,        // after ESC
    kCsi,           // after ESC [
    kLinuxFn,       // after ESC [ [ (the Linux console's F1..F5)
    kSs3,           // after ESC O
    kMouseX10,      // the three numbers after ESC [ M
    kString,        // inside ESC ] / P / _ / ^ / X
    kStringEscape,  // after ESC inside a string: ESC \ ends it
    kStringC1,      // after 0xC2 inside a string: 0xC2 0x9C (ST in UTF-8) ends it
    kUtf8,          // inside a multi-byte character
    kAfterCr,       // after CR, where an LF belongs to the same Enter
  };

  // What a control sequence's parameter bytes said, as far as it matters.
  struct ControlSequence {
    static constexpr std::size_t kKept = 4;
    std::size_t length = 0;     // parameter and intermediate bytes so far
    std::uint8_t marker = 0;    // '<', '=', '>' or '?' first (replies use them); 0: none
    bool intermediate = false;  // a byte 0x20..0x2F (replies use them)
    bool malformed = false;     // a marker later on, or a digit after an intermediate
    std::size_t count = 0;      // parameters, kept or not
    std::array<int, kKept> values = {-1, -1, -1, -1};  // -1: left empty
  };

  void Ground(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void Csi(std::uint8_t byte);
  void AddCsiByte(std::uint8_t byte);
  void FinishCsi(std::uint8_t final);
  void Ss3(std::uint8_t byte);
  void MouseX10(std::uint8_t byte);
  void String(std::uint8_t byte);
  void StringEscape(std::uint8_t byte);
  void StringC1(std::uint8_t byte);
  void Utf8(std::uint8_t byte);
  void StartUtf8(std::uint8_t lead);
  void NotUtf8(std::uint8_t byte);
  void ReadPartialUtf8AsSingleBytes();
  void C1Control(std::uint8_t code);
  void SingleByteCharacter(std::uint8_t byte);
  void StartSequence(State state);
  // The partial sequence becomes one key; the byte that ended it starts anew.
  void Abandon(std::uint8_t byte);
  void Settle();
  bool MayBecomeCursorReport() const;
  bool Held() const { return holdReport_ && MayBecomeCursorReport(); }
  void Push(Key key);
  void PushTyped(std::optional<std::uint8_t> code);
  void Enter(State state);

  Charset charset_;
  std::array<Key, kQueueCapacity> queue_{};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool breakPending_ = false;

  State state_ = State::kGround;
  int idleMs_ = 0;  // since the last byte of the partial sequence
  ControlSequence csi_;
  std::size_t rawBytesDue_ = 0;  // numbers of an X10 mouse report
  bool x10Lead_ = false;         // the first byte of a two-byte number came
  std::optional<CursorReport> cursorReport_;
  bool holdReport_ = false;
  // UTF-8: the code point so far, the continuation bytes still due, and the
  // range the first of them must lie in (rules out overlong forms and
  // surrogates); the bytes so far, read again one by one in a single-byte
  // charset where they turn out not to be UTF-8.
  std::array<std::uint8_t, 4> utf8Bytes_{};
  std::size_t utf8Length_ = 0;
  char32_t codePoint_ = 0;
  int continuationsDue_ = 0;
  std::uint8_t nextLow_ = 0x80;
  std::uint8_t nextHigh_ = 0xBF;
};

// Tells the decoder how much time passed between two readings of a clock in
// nanoseconds: whole milliseconds only, and no more than the settle time at
// once; sinceNs moves on by what was told, so the rest counts next time.
void LetTimePass(KeyDecoder& decoder, std::int64_t& sinceNs, std::int64_t nowNs);
// MillisecondsUntilSettled in nanoseconds, for a wait on such a clock.
std::optional<std::int64_t> NanosecondsUntilSettled(const KeyDecoder& decoder);

}  // namespace console
