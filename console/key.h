// One keystroke as the game receives it, whatever bytes the terminal sent.
#pragma once

#include <cstdint>

namespace console {

// Ctrl+C and Ctrl+Z as a terminal with ISIG off sends them, and as a page
// passes them on: each console acts on them itself.
inline constexpr std::uint8_t kBreakByte = 0x03;
inline constexpr std::uint8_t kSuspendByte = 0x1A;

struct Key {
  enum class Kind : std::uint8_t {
    kCharacter,    // a key with a CP437 character (letters, digits, Esc, Tab, Ctrl+letter)
    kNoCharacter,  // arrows, function keys, Alt+key, a character CP437 lacks
    kEnter,
    kBackspace,
    kBreak,  // Ctrl+C
  };
  Kind kind = Kind::kNoCharacter;
  std::uint8_t character = 0;  // CP437 code, for kCharacter only

  static constexpr Key Character(std::uint8_t code) { return {Kind::kCharacter, code}; }
  static constexpr Key NoCharacter() { return {Kind::kNoCharacter, 0}; }
  static constexpr Key Enter() { return {Kind::kEnter, 0}; }
  static constexpr Key Backspace() { return {Kind::kBackspace, 0}; }
  static constexpr Key Break() { return {Kind::kBreak, 0}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

// What ReadKeystroke hands a prompt: the key's CP437 code, the DOS codes for
// Enter (13) and Backspace (8), and 0 for a key with no character, which no
// prompt accepts.
constexpr char KeystrokeCharacter(Key key) {
  switch (key.kind) {
    case Key::Kind::kCharacter:
      return static_cast<char>(key.character);
    case Key::Kind::kEnter:
      return '\r';
    case Key::Kind::kBackspace:
      return '\b';
    case Key::Kind::kNoCharacter:
    case Key::Kind::kBreak:
      break;
  }
  return '\0';
}

}  // namespace console
