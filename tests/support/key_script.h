// Keys from a script of bytes, as the test and bench consoles read them:
// '\r' is Enter, '\b' Backspace, '\x03' the break; every other byte is a key
// with that CP437 character. Running out of keys throws KeysRanOut, so a game
// that waits for more than its script gives ends instead of hanging, and a
// test that expects the wait can tell it from any other error.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>

#include "console/key.h"

namespace testing_support {

// The game asked for a key after the script's last one: it waits for a key.
struct KeysRanOut : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class KeyScript {
 public:
  void Add(std::string_view bytes) {
    for (char byte : bytes) keys_.push_back(KeyOf(byte));
  }
  void Add(console::Key key) { keys_.push_back(key); }
  std::size_t Size() const { return keys_.size(); }
  void Clear() { keys_.clear(); }

  console::Key Take() {
    if (keys_.empty()) throw KeysRanOut("the key script ran out");
    const console::Key key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  static console::Key KeyOf(char byte) {
    switch (byte) {
      case '\r':
        return console::Key::Enter();
      case '\b':
        return console::Key::Backspace();
      case '\x03':
        return console::Key::Break();
      default:
        return console::Key::Character(static_cast<std::uint8_t>(byte));
    }
  }

  std::deque<console::Key> keys_;
};

}  // namespace testing_support
