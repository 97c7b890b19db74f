// The key decoder's states: ground, escape sequences (CSI, SS3, the Linux
// console's function keys), UTF-8 characters and the CR of a CR LF.

#include "console/key_decoder.h"

#include <algorithm>

#include "console/glyphs.h"

namespace console {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;

// Single bytes with a meaning of their own; other control bytes are keys
// with their CP437 character.
struct ControlKey {
  std::uint8_t byte;
  Key key;
};
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {0x03, Key::Break()},
    {0x08, Key::Backspace()},
    {0x7F, Key::Backspace()},
    {kCarriageReturn, Key::Enter()},
    {kLineFeed, Key::Enter()},
}};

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

}  // namespace

void KeyDecoder::Feed(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) Feed(byte);
}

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
    case State::kUtf8:
      Utf8(byte);
      break;
  }
}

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

// ESC combines with printable ASCII only: '[' and 'O' open a sequence, any
// other character is Alt+key. Before a control byte or non-ASCII the ESC was
// a key of its own.
void KeyDecoder::Escape(std::uint8_t byte) {
  if (byte == '[') {
    parameterCount_ = 0;
    parametersOverflowed_ = false;
    return Enter(State::kCsi);
  }
  if (byte == 'O') return Enter(State::kSs3);
  if (byte == kEsc) return Push(Key::Character(kEsc));
  if (IsPrintableAscii(byte)) {
    Push(Key::NoCharacter());
    return Enter(State::kGround);
  }
  Push(Key::Character(kEsc));
  Enter(State::kGround);
  Ground(byte);
}

void KeyDecoder::Csi(std::uint8_t byte) {
  const bool first = parameterCount_ == 0 && !parametersOverflowed_;
  if (byte == '[' && first) return Enter(State::kLinuxFn);
  if (IsParameterOrIntermediate(byte)) {
    if (parameterCount_ < parameters_.size()) {
      parameters_[parameterCount_++] = byte;
    } else {
      parametersOverflowed_ = true;
    }
    return;
  }
  if (IsFinal(byte)) return FinishCsi(byte);
  Abandon(byte);
}

// Every complete sequence is one key without a character, except the
// bracketed-paste markers, which are no key at all.
void KeyDecoder::FinishCsi(std::uint8_t final) {
  const std::span<const std::uint8_t> parameters(parameters_.data(), parameterCount_);
  const auto is = [&](std::span<const std::uint8_t> marker) {
    return !parametersOverflowed_ &&
           std::equal(parameters.begin(), parameters.end(), marker.begin(), marker.end());
  };
  constexpr std::uint8_t kPasteStart[] = {'2', '0', '0'};
  constexpr std::uint8_t kPasteEnd[] = {'2', '0', '1'};
  if (final != '~' || !(is(kPasteStart) || is(kPasteEnd))) Push(Key::NoCharacter());
  Enter(State::kGround);
}

// Old terminals put modifier digits between ESC O and the final byte.
void KeyDecoder::Ss3(std::uint8_t byte) {
  if (IsParameterOrIntermediate(byte)) return;
  if (IsFinal(byte)) {
    Push(Key::NoCharacter());
    return Enter(State::kGround);
  }
  Abandon(byte);
}

void KeyDecoder::StartUtf8(std::uint8_t lead) {
  const auto found = std::find_if(kUtf8Leads.begin(), kUtf8Leads.end(), [&](const Utf8Lead& row) {
    return lead >= row.first && lead <= row.last;
  });
  if (found == kUtf8Leads.end()) return Push(Key::NoCharacter());
  continuationsDue_ = found->continuations;
  nextLow_ = found->nextLow;
  nextHigh_ = found->nextHigh;
  codePoint_ = lead & (0x3F >> continuationsDue_);
  Enter(State::kUtf8);
}

void KeyDecoder::Utf8(std::uint8_t byte) {
  if (byte < nextLow_ || byte > nextHigh_) return Abandon(byte);
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  nextLow_ = 0x80;
  nextHigh_ = 0xBF;
  if (--continuationsDue_ > 0) return;
  const std::optional<std::uint8_t> code = Cp437FromCodePoint(codePoint_);
  Push(code ? Key::Character(*code) : Key::NoCharacter());
  Enter(State::kGround);
}

void KeyDecoder::Abandon(std::uint8_t byte) {
  Push(Key::NoCharacter());
  Enter(State::kGround);
  Ground(byte);
}

void KeyDecoder::Elapse(int milliseconds) {
  if (state_ == State::kGround || milliseconds <= 0) return;
  idleMs_ = std::min(kSettleMs, idleMs_ + std::min(milliseconds, kSettleMs));
  if (idleMs_ >= kSettleMs) Settle();
}

void KeyDecoder::Settle() {
  switch (state_) {
    case State::kGround:
    case State::kAfterCr:
      break;
    case State::kEscape:
      Push(Key::Character(kEsc));
      break;
    case State::kCsi:
    case State::kLinuxFn:
    case State::kSs3:
    case State::kUtf8:
      Push(Key::NoCharacter());
      break;
  }
  Enter(State::kGround);
}

std::optional<int> KeyDecoder::MillisecondsUntilSettled() const {
  if (state_ == State::kGround) return std::nullopt;
  return kSettleMs - idleMs_;
}

void KeyDecoder::Enter(State state) {
  state_ = state;
}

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

void KeyDecoder::Clear() {
  *this = KeyDecoder();
}

}  // namespace console
