#include "tests/support/scripted_console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace testing_support {

using console::Key;

std::string Line(int column, std::string_view text) {
  return Line({{column, text}});
}

std::string Line(std::initializer_list<Placed> texts) {
  std::string line(console::kColumns, ' ');
  for (const Placed& placed : texts) {
    const auto from = static_cast<std::size_t>(placed.column - 1);
    line.resize(std::max(line.size(), from + placed.text.size()), ' ');
    line.replace(from, placed.text.size(), placed.text);
  }
  return line;
}

ScriptedConsole& ScriptedConsole::Keys(std::string_view bytes) {
  keys_.Add(bytes);
  return *this;
}

ScriptedConsole& ScriptedConsole::Press(Key key) {
  keys_.Add(key);
  return *this;
}

ScriptedConsole& ScriptedConsole::TypeLine(std::string_view text) {
  for (char byte : text) keys_.Add(Key::Character(static_cast<std::uint8_t>(byte)));
  keys_.Add(Key::Enter());
  return *this;
}

ScriptedConsole& ScriptedConsole::RandomValues(std::initializer_list<int> values) {
  randomValues_.insert(randomValues_.end(), values.begin(), values.end());
  return *this;
}

std::string ScriptedConsole::TextAt(int column, int row) const {
  std::string text = Row(row).substr(static_cast<std::size_t>(column - 1));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScriptedConsole::Dump() const {
  std::string dump;
  for (int row = 1; row <= console::kRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d |", row);
    dump += number + Row(row) + "|\n";
  }
  dump += "cursor at column " + std::to_string(Screen().CursorColumn()) + ", row " +
          std::to_string(Screen().CursorRow()) + "\n";
  return dump;
}

void ScriptedConsole::ToneOn(int hertz) {
  toneHertz_ = hertz;
  sound_.push_back({SoundEvent::Kind::kToneOn, hertz, nowMs_});
}

void ScriptedConsole::ToneOff() {
  toneHertz_ = 0;
  sound_.push_back({SoundEvent::Kind::kToneOff, 0, nowMs_});
}

void ScriptedConsole::WaitMilliseconds(int count) {
  sound_.push_back({SoundEvent::Kind::kWait, count, nowMs_});
  nowMs_ += count;
}

int ScriptedConsole::RandomBelow(int n) {
  randomCalls_.push_back(n);
  if (randomValues_.empty()) return random_.Below(n);
  const int value = randomValues_.front();
  randomValues_.pop_front();
  if (value < 0 || value >= n) {
    ADD_FAILURE() << "scripted random value " << value << " is not below " << n;
    throw std::logic_error("scripted random value out of range");
  }
  return value;
}

// The virtual clock does not move between reseeds unless a wait ran: exactly
// the standing clock the generator must survive.
void ScriptedConsole::ReseedFromClock() {
  ++reseeds_;
  random_.Reseed(static_cast<std::uint64_t>(nowMs_));
}

void ScriptedConsole::WaitingFor(const console::Awaited& awaited) {
  switch (awaited.kind) {
    case console::Awaited::Kind::kKeys:
      transcript_ += "<" + std::string(awaited.keys) + ">";
      break;
    case console::Awaited::Kind::kAnyKey:
      transcript_ += "<any>";
      break;
    case console::Awaited::Kind::kTypedLine:
      transcript_ += "<line>";
      break;
  }
}

Key ScriptedConsole::NextKey() {
  if (keys_.Size() == 0) {
    throw KeysRanOut("the key script ran out; the screen was:\n" + Dump());
  }
  const Key key = keys_.Take();
  transcript_ += console::KeystrokeCharacter(key);
  return key;
}

}  // namespace testing_support
