// A console for tests: the real screen model, keys from a script, a virtual
// clock that only waits move, recorded tones, and a random source that a test
// seeds or scripts value by value.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/random.h"
#include "tests/support/key_script.h"

namespace testing_support {

struct SoundEvent {
  enum class Kind { kToneOn, kToneOff, kWait };
  Kind kind;
  int value;          // hertz for kToneOn, milliseconds for kWait, 0 for kToneOff
  std::int64_t atMs;  // virtual time when it happened
  friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

// An 80-column row as a test expects it: the text from column (1-based) on,
// blanks everywhere else.
std::string Line(int column, std::string_view text);
// The same with several texts, each from its own column.
struct Placed {
  int column;
  std::string_view text;
};
std::string Line(std::initializer_list<Placed> texts);

class ScriptedConsole : public console::Console {
 public:
  explicit ScriptedConsole(std::uint64_t seed = 1) : random_(seed) {}

  // Each byte becomes one key: '\r' is Enter, '\b' Backspace, '\x03' the
  // break; every other byte is a key with that CP437 character.
  ScriptedConsole& Keys(std::string_view bytes);
  ScriptedConsole& Press(console::Key key);
  // The characters of the line, then Enter.
  ScriptedConsole& TypeLine(std::string_view text);
  std::size_t KeysLeft() const { return keys_.Size(); }

  // Values that RandomBelow returns in order before it falls back to the
  // seeded generator; a value not below n fails the test.
  ScriptedConsole& RandomValues(std::initializer_list<int> values);
  std::size_t RandomValuesLeft() const { return randomValues_.size(); }
  // Every n that RandomBelow was called with, in order.
  const std::vector<int>& RandomCalls() const { return randomCalls_; }
  int ReseedCount() const { return reseeds_; }

  std::int64_t NowMs() const { return nowMs_; }
  const std::vector<SoundEvent>& Sound() const { return sound_; }
  bool ToneSounding() const { return toneHertz_ != 0; }
  int SoundPreparations() const { return soundPreparations_; }

  // Reading the screen: rows as CP437 strings, one cell's colours.
  std::string Row(int row) const { return Screen().RowText(row); }
  // Characters from column to the end of the row, trailing blanks removed.
  std::string TextAt(int column, int row) const;
  int ColourAt(int column, int row) const { return Screen().At(column, row).text; }
  // The whole screen, rows numbered and edged with '|', for failure messages.
  std::string Dump() const;

  // What the game said it waits for and the keys it read, in order: "<1234>"
  // for those keys, "<any>" for any key, "<line>" for a typed line, and each
  // key read as its character.
  const std::string& Transcript() const { return transcript_; }

  void WaitingFor(const console::Awaited& awaited) override;
  void PrepareSound() override { ++soundPreparations_; }
  void ToneOn(int hertz) override;
  void ToneOff() override;
  void WaitMilliseconds(int count) override;
  int RandomBelow(int n) override;
  void ReseedFromClock() override;

 protected:
  console::Key NextKey() override;
  void DiscardPendingKeys() override { keys_.Clear(); }

 private:
  KeyScript keys_;
  std::deque<int> randomValues_;
  std::vector<int> randomCalls_;
  console::RandomGenerator random_;
  int reseeds_ = 0;
  std::int64_t nowMs_ = 0;
  int toneHertz_ = 0;
  int soundPreparations_ = 0;
  std::vector<SoundEvent> sound_;
  std::string transcript_;
};

}  // namespace testing_support
