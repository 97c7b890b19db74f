// The key decoder's states: ground, escape sequences (CSI, SS3, the Linux
// console's function keys), the terminal's own strings and reports, UTF-8
// characters and the CR of a CR LF; in a single-byte charset each byte that
// is not UTF-8 is a character of its own.

#include "console/key_decoder.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "console/clock.h"
#include "console/glyphs.h"

namespace console {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kDel = 0x7F;
// U+009C, the string terminator, is 0xC2 0x9C in UTF-8.
constexpr std::uint8_t kC1Lead = 0xC2;
constexpr std::uint8_t kC1StringTerminator = 0x9C;
constexpr int kMaxParameter = 99'999;
// An X10 mouse report: ESC [ M, then button, column and row as raw bytes,
// or each as a character of up to two bytes in UTF-8 mouse mode.
constexpr std::size_t kX10ReportBytes = 3;
constexpr std::uint8_t kX10TwoByteLeadFirst = 0xC2;
constexpr std::uint8_t kX10TwoByteLeadLast = 0xDF;

// Single bytes with a meaning of their own; other control bytes are keys
// with their CP437 character.
struct ControlKey {
  std::uint8_t byte;
  Key key;
};
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {kBreakByte, Key::Break()},
    {0x08, Key::Backspace()},
    {kDel, Key::Backspace()},
    {kCarriageReturn, Key::Enter()},
    {kLineFeed, Key::Enter()},
}};

// Finals of the control sequences keyboards send: arrows and keypad 5 (A-E,
// G), Home and End (H, F), F1, F2 and F4 with modifiers (P, Q, S), Shift+Tab
// (Z), the editing and function keys (~, and @ and ^ with Ctrl on some
// terminals), shifted arrows (a-d), Sun function keys (z) and keys given as
// code points (u). Every other final, and every sequence with a marker or an
// intermediate byte, is a terminal's reply or report: no key. (F3 with
// modifiers, ESC [ 1 ; m R, is byte for byte a cursor position report.)
constexpr std::string_view kCsiKeyFinals = "ABCDEGHFPQSZ~@^abcdzu";

// Keys after ESC O: the keypad in application mode gives its characters,
// every other final (F1-F4, arrows, Home, End) a key without one.
struct Ss3Key {
  std::uint8_t final;
  Key key;
};
constexpr std::array<Ss3Key, 19> kSs3Keys = {{
    {'M', Key::Enter()},        {'I', Key::Character('\t')}, {'X', Key::Character('=')},
    {'j', Key::Character('*')}, {'k', Key::Character('+')},  {'l', Key::Character(',')},
    {'m', Key::Character('-')}, {'n', Key::Character('.')},  {'o', Key::Character('/')},
    {'p', Key::Character('0')}, {'q', Key::Character('1')},  {'r', Key::Character('2')},
    {'s', Key::Character('3')}, {'t', Key::Character('4')},  {'u', Key::Character('5')},
    {'v', Key::Character('6')}, {'w', Key::Character('7')},  {'x', Key::Character('8')},
    {'y', Key::Character('9')},
}};

// After ESC, the bytes that open a string the terminal sends: OSC, DCS, APC,
// PM and SOS. Their C1 forms are these bytes plus 0x40.
constexpr std::string_view kStringOpeners = "]P_^X";

// UTF-8 lead bytes: how many continuation bytes follow and the range the
// first of them must lie in, which rules out overlong forms, surrogates and
// code points past U+10FFFF. Other bytes from 0x80 up cannot start a
// character.
struct Utf8Lead {
  std::uint8_t first, last;
  int continuations;
  std::uint8_t nextLow, nextHigh;
};
constexpr std::array<Utf8Lead, 8> kUtf8Leads = {{
    {0xC2, 0xDF, 1, 0x80, 0xBF},
    {0xE0, 0xE0, 2, 0xA0, 0xBF},
    {0xE1, 0xEC, 2, 0x80, 0xBF},
    {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2, 0x80, 0xBF},
    {0xF0, 0xF0, 3, 0x90, 0xBF},
    {0xF1, 0xF3, 3, 0x80, 0xBF},
    {0xF4, 0xF4, 3, 0x80, 0x8F},
}};

// ECMA-48 byte classes inside a control sequence.
constexpr bool IsParameterOrIntermediate(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
constexpr bool IsFinal(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}
constexpr bool IsPrintableAscii(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7E;
}
constexpr bool IsControl(std::uint8_t byte) {
  return byte < 0x20 || byte == kDel;
}
constexpr bool Contains(std::string_view set, std::uint8_t byte) {
  return set.find(static_cast<char>(byte)) != std::string_view::npos;
}

// The key of an ESC O final; one without a character where the table has none.
constexpr Key Ss3KeyFor(std::uint8_t final) {
  for (const Ss3Key& row : kSs3Keys) {
    if (row.final == final) return row.key;
  }
  return Key::NoCharacter();
}

}  // namespace

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) Feed(byte);
}

// One byte moves the machine on; any byte starts the settle time again.
void KeyDecoder::Feed(std::uint8_t byte) {
  idleMs_ = 0;
  switch (state_) {
    case State::kGround:
      Ground(byte);
      break;
    case State::kAfterCr:
      Enter(State::kGround);
      if (byte != kLineFeed) Ground(byte);
      break;
    case State::kEscape:
      Escape(byte);
      break;
    case State::kCsi:
      Csi(byte);
      break;
    case State::kLinuxFn:
      if (IsFinal(byte)) {
        Push(Key::NoCharacter());
        Enter(State::kGround);
      } else {
        Abandon(byte);
      }
      break;
    case State::kSs3:
      Ss3(byte);
      break;
    case State::kMouseX10:
      MouseX10(byte);
      break;
    case State::kString:
      String(byte);
      break;
    case State::kStringEscape:
      StringEscape(byte);
      break;
    case State::kStringC1:
      StringC1(byte);
      break;
    case State::kUtf8:
      Utf8(byte);
      break;
  }
}

// Between keys: ESC opens a sequence, control bytes are their keys, other
// bytes characters: UTF-8 first, in every charset.
void KeyDecoder::Ground(std::uint8_t byte) {
  if (byte == kEsc) return Enter(State::kEscape);
  for (const ControlKey& control : kControlKeys) {
    if (control.byte != byte) continue;
    Push(control.key);
    if (byte == kCarriageReturn) Enter(State::kAfterCr);
    return;
  }
  if (byte < 0x80) return Push(Key::Character(byte));
  StartUtf8(byte);
}

// In a single-byte charset the bytes 0x80..0x9F are the C1 controls
// themselves.
void KeyDecoder::SingleByteCharacter(std::uint8_t byte) {
  if (byte < 0xA0) return C1Control(byte);
  PushTyped(Cp437FromLatin1(byte));
}

// ESC combines with printable ASCII only: '[' and 'O' open a key's sequence,
// the string openers a string, '\' ends a string (alone it is a leftover);
// any other character is Alt+key. Before a control byte or non-ASCII the ESC
// was a key of its own.
void KeyDecoder::Escape(std::uint8_t byte) {
  if (byte == '[') return StartSequence(State::kCsi);
  if (byte == 'O') return StartSequence(State::kSs3);
  if (Contains(kStringOpeners, byte)) return StartSequence(State::kString);
  if (byte == '\\') return Enter(State::kGround);
  if (byte == kEsc) return Push(Key::Character(kEsc));
  if (IsPrintableAscii(byte)) {
    Push(Key::NoCharacter());
    return Enter(State::kGround);
  }
  Push(Key::Character(kEsc));
  Enter(State::kGround);
  Ground(byte);
}

// Inside ESC [: parameters, then the final byte; ESC [ [ is a Linux console
// function key.
void KeyDecoder::Csi(std::uint8_t byte) {
  if (byte == '[' && csi_.length == 0) return Enter(State::kLinuxFn);
  if (IsParameterOrIntermediate(byte)) return AddCsiByte(byte);
  if (IsFinal(byte)) return FinishCsi(byte);
  Abandon(byte);
}

// Keeps the marker, counts the parameters and their values, and notes what makes
// the sequence no key.
void KeyDecoder::AddCsiByte(std::uint8_t byte) {
  ControlSequence& csi = csi_;
  const bool first = csi.length++ == 0;
  if (byte >= '<') {
    if (first) {
      csi.marker = byte;
    } else {
      csi.malformed = true;
    }
    return;
  }
  if (byte < '0') {
    csi.intermediate = true;
    return;
  }
  if (csi.intermediate) {
    csi.malformed = true;
    return;
  }
  if (csi.count == 0) csi.count = 1;
  if (byte == ';' || byte == ':') {
    ++csi.count;
    return;
  }
  if (csi.count > ControlSequence::kKept) return;
  int& value = csi.values[csi.count - 1];
  value = std::min(std::max(value, 0) * 10 + (byte - '0'), kMaxParameter);
}

// A complete sequence is a key without a character when a keyboard sends it
// (see kCsiKeyFinals); the bracketed-paste markers, mouse and focus reports,
// cursor position reports and every other reply are no key at all.
void KeyDecoder::FinishCsi(std::uint8_t final) {
  const ControlSequence& csi = csi_;
  Enter(State::kGround);
  if (csi.marker != 0 || csi.intermediate || csi.malformed) return;
  if (final == 'M' && csi.length == 0) {
    rawBytesDue_ = kX10ReportBytes;
    x10Lead_ = false;
    return Enter(State::kMouseX10);
  }
  if (final == 'R') {
    if (csi.count == 2 && csi.values[0] > 0 && csi.values[1] > 0) {
      cursorReport_ = CursorReport{csi.values[0], csi.values[1]};
    }
    return;
  }
  const bool pasteMarker =
      final == '~' && csi.count == 1 && (csi.values[0] == 200 || csi.values[0] == 201);
  if (!pasteMarker && Contains(kCsiKeyFinals, final)) Push(Key::NoCharacter());
}

// Old terminals put modifier digits between ESC O and the final byte.
void KeyDecoder::Ss3(std::uint8_t byte) {
  if (IsParameterOrIntermediate(byte)) {
    ++csi_.length;
    return;
  }
  if (IsFinal(byte)) {
    Push(csi_.length == 0 ? Ss3KeyFor(byte) : Key::NoCharacter());
    return Enter(State::kGround);
  }
  Abandon(byte);
}

// The report's bytes are 32 plus a button or a position, so a control byte
// is not one of them but typed: Ctrl+C always breaks. In UTF-8 mouse mode a
// number past 95 comes as a two-byte character (a lead, then a continuation
// byte); a lead followed by anything else was a raw byte of its own.
void KeyDecoder::MouseX10(std::uint8_t byte) {
  if (byte < 0x20) {
    Enter(State::kGround);
    return Ground(byte);
  }
  if (x10Lead_) {
    x10Lead_ = false;
    const bool continuation = byte >= 0x80 && byte <= 0xBF;
    if (--rawBytesDue_ == 0) {
      Enter(State::kGround);
      if (!continuation) Ground(byte);
      return;
    }
    if (continuation) return;
  }
  if (byte >= kX10TwoByteLeadFirst && byte <= kX10TwoByteLeadLast) {
    x10Lead_ = true;
    return;
  }
  if (--rawBytesDue_ == 0) Enter(State::kGround);
}

// A terminal's string is skipped up to its terminator; a control byte cuts it.
void KeyDecoder::String(std::uint8_t byte) {
  if (byte == kBel) return Enter(State::kGround);
  if (byte == kEsc) return Enter(State::kStringEscape);
  if (IsControl(byte)) {
    Enter(State::kGround);
    return Ground(byte);
  }
  // One byte in a single-byte charset; 0xC2 0x9C in UTF-8 (see StringC1).
  const bool utf8 = charset_ == Charset::kUtf8;
  if (!utf8 && byte == kC1StringTerminator) return Enter(State::kGround);
  if (utf8 && byte == kC1Lead) Enter(State::kStringC1);
}

// ESC \ ends the string; ESC and anything else cuts it and starts anew.
void KeyDecoder::StringEscape(std::uint8_t byte) {
  if (byte == '\\') return Enter(State::kGround);
  Enter(State::kEscape);
  Escape(byte);
}

// In UTF-8 a lone 0x9C is a continuation byte, part of the string's text
// (as in "Ü", 0xC3 0x9C); only the encoded U+009C ends the string.
void KeyDecoder::StringC1(std::uint8_t byte) {
  if (byte == kC1StringTerminator) return Enter(State::kGround);
  Enter(State::kString);
  String(byte);
}

// A byte that cannot start a UTF-8 character is read as the charset says.
void KeyDecoder::StartUtf8(std::uint8_t lead) {
  const auto found = std::find_if(kUtf8Leads.begin(), kUtf8Leads.end(), [&](const Utf8Lead& row) {
    return lead >= row.first && lead <= row.last;
  });
  if (found == kUtf8Leads.end()) return NotUtf8(lead);
  continuationsDue_ = found->continuations;
  nextLow_ = found->nextLow;
  nextHigh_ = found->nextHigh;
  codePoint_ = lead & (0x3F >> continuationsDue_);
  utf8Bytes_[0] = lead;
  utf8Length_ = 1;
  Enter(State::kUtf8);
}

// A continuation byte out of its range ends the character: it was not UTF-8.
// A C1 control (U+0080..U+009F) is one in every charset, as a UTF-8
// terminal sends it.
void KeyDecoder::Utf8(std::uint8_t byte) {
  if (byte < nextLow_ || byte > nextHigh_) {
    if (charset_ == Charset::kUtf8) return Abandon(byte);
    ReadPartialUtf8AsSingleBytes();
    return Feed(byte);
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  utf8Bytes_[utf8Length_++] = byte;
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  if (--continuationsDue_ > 0) return;
  Enter(State::kGround);
  if (codePoint_ < 0xA0) return C1Control(static_cast<std::uint8_t>(codePoint_));
  PushTyped(Cp437FromCodePoint(codePoint_));
}

// A byte from 0x80 up that is no UTF-8: nobody's key where the charset is
// UTF-8, else a single-byte character or C1 control.
void KeyDecoder::NotUtf8(std::uint8_t byte) {
  if (charset_ == Charset::kUtf8) return Push(Key::NoCharacter());
  SingleByteCharacter(byte);
}

// A lead and its continuation bytes that did not make a character are single
// bytes after all: the lead (0xC2 and up) a Latin-1 letter, the rest read
// afresh, none of them a lead.
void KeyDecoder::ReadPartialUtf8AsSingleBytes() {
  Enter(State::kGround);
  SingleByteCharacter(utf8Bytes_[0]);
  for (std::size_t i = 1; i < utf8Length_; ++i) Feed(utf8Bytes_[i]);
}

// A C1 control (U+0080..U+009F) is ESC and the byte 0x40 lower in one. A
// terminal sends them in place of ESC [, ESC ] and the like once told to; no
// key gives one, so those that open nothing are nobody's key.
void KeyDecoder::C1Control(std::uint8_t code) {
  const auto byte = static_cast<std::uint8_t>(code - 0x40);
  if (byte == '[') return StartSequence(State::kCsi);
  if (byte == 'O') return StartSequence(State::kSs3);
  if (Contains(kStringOpeners, byte)) return StartSequence(State::kString);
}

// A sequence starts with no parameters.
void KeyDecoder::StartSequence(State state) {
  csi_ = ControlSequence();
  Enter(state);
}

// A sequence broken by a byte that cannot go on is a key without a character;
// the byte is read afresh.
void KeyDecoder::Abandon(std::uint8_t byte) {
  Push(Key::NoCharacter());
  Enter(State::kGround);
  Ground(byte);
}

// Time without bytes; after kSettleMs a pending sequence is settled, unless
// it is held.
void KeyDecoder::Elapse(int milliseconds) {
  if (state_ == State::kGround || milliseconds <= 0) return;
  idleMs_ = std::min(kSettleMs, idleMs_ + std::min(milliseconds, kSettleMs));
  if (idleMs_ >= kSettleMs && !Held()) Settle();
}

// Only a held sequence can have waited its settle time without settling.
void KeyDecoder::HoldCursorReport(bool hold) {
  holdReport_ = hold;
  if (state_ != State::kGround && idleMs_ >= kSettleMs && !Held()) Settle();
}

// ESC, ESC [ and a first parameter, or two, of digits alone.
bool KeyDecoder::MayBecomeCursorReport() const {
  if (state_ == State::kEscape) return true;
  return state_ == State::kCsi && csi_.marker == 0 && !csi_.intermediate && !csi_.malformed &&
         csi_.count <= 2;
}

// A key's sequence cut short is still a key; a report or string cut short is
// still the terminal's; a partial UTF-8 character in a single-byte charset
// was single bytes.
void KeyDecoder::Settle() {
  switch (state_) {
    case State::kGround:
    case State::kAfterCr:
    case State::kMouseX10:
    case State::kString:
    case State::kStringEscape:
    case State::kStringC1:
      break;
    case State::kEscape:
      Push(Key::Character(kEsc));
      break;
    case State::kUtf8:
      if (charset_ == Charset::kUtf8) {
        Push(Key::NoCharacter());
        break;
      }
      // A C1 byte among them may open a sequence, which the same pause ends.
      ReadPartialUtf8AsSingleBytes();
      return Settle();
    case State::kCsi:
    case State::kLinuxFn:
    case State::kSs3:
      Push(Key::NoCharacter());
      break;
  }
  Enter(State::kGround);
}

// None between keys: there is nothing to settle.
std::optional<int> KeyDecoder::MillisecondsUntilSettled() const {
  if (state_ == State::kGround || Held()) return std::nullopt;
  return kSettleMs - idleMs_;
}

// The last cursor position report, once.
std::optional<CursorReport> KeyDecoder::TakeCursorReport() {
  return std::exchange(cursorReport_, std::nullopt);
}

void KeyDecoder::Enter(State state) {
  state_ = state;
}

// A typed glyph whose code page number is a control code (the arrow at 0x1A,
// the heart at 0x03, ...) would pass for the key of that control byte, Ctrl+Z
// or Ctrl+C: it is a key without a character instead.
void KeyDecoder::PushTyped(std::optional<std::uint8_t> code) {
  const bool control = code && (*code < 0x20 || *code == 0x7F);
  Push(code && !control ? Key::Character(*code) : Key::NoCharacter());
}

// The break empties the queue and stays first; a full queue drops new keys.
void KeyDecoder::Push(Key key) {
  if (key == Key::Break()) {
    head_ = 0;
    count_ = 0;
    breakPending_ = true;
  } else if (breakPending_ || count_ == kQueueCapacity) {
    return;
  }
  queue_[(head_ + count_) % kQueueCapacity] = key;
  ++count_;
}

std::optional<Key> KeyDecoder::Next() {
  if (count_ == 0) return std::nullopt;
  const Key key = queue_[head_];
  head_ = (head_ + 1) % kQueueCapacity;
  --count_;
  if (key == Key::Break()) breakPending_ = false;
  return key;
}

// Keys and any half-read sequence dropped; the charset and the hold kept.
void KeyDecoder::Clear() {
  const bool hold = holdReport_;
  *this = KeyDecoder(charset_);
  holdReport_ = hold;
}

void LetTimePass(KeyDecoder& decoder, std::int64_t& sinceNs, std::int64_t nowNs) {
  const std::int64_t elapsedMs = (nowNs - sinceNs) / kNsPerMs;
  if (elapsedMs <= 0) return;
  decoder.Elapse(static_cast<int>(std::min<std::int64_t>(elapsedMs, KeyDecoder::kSettleMs)));
  sinceNs += elapsedMs * kNsPerMs;
}

std::optional<std::int64_t> NanosecondsUntilSettled(const KeyDecoder& decoder) {
  const std::optional<int> settleMs = decoder.MillisecondsUntilSettled();
  if (!settleMs) return std::nullopt;
  return *settleMs * kNsPerMs;
}

}  // namespace console
