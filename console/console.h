// The one door to the platform: screen, keyboard, speaker, waits, random
// numbers and program exit. Screen operations go to the screen model; the rest
// is left to a backend (the terminal, or the scripted console of the tests).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/key.h"
#include "console/screen_model.h"

namespace console {

// Thrown by ExitProgram and caught by main, so that every exit unwinds through
// the destructors that restore the terminal and stop the sound.
struct ProgramExit {
  int code = 0;
  std::string message;  // for stderr once the terminal is restored; may be empty
};

// Runs a whole game, from building its console to its end, and returns how it
// ended: its ProgramExit, or exit code 1 with the text of an error thrown.
// The objects play builds are gone by then, so the terminal is restored and
// the sound off before the caller reports anything.
ProgramExit ExitOf(const std::function<void()>& play);

// What the game's next key reads are for: the keys a prompt accepts, any
// key, or a typed line.
struct Awaited {
  enum class Kind { kKeys = 0, kAnyKey = 1, kTypedLine = 2 };
  Kind kind;
  std::string_view keys;  // kKeys: the characters of the accepted keys

  static constexpr Awaited Keys(std::string_view accepted) { return {Kind::kKeys, accepted}; }
  static constexpr Awaited AnyKey() { return {Kind::kAnyKey, {}}; }
  static constexpr Awaited TypedLine() { return {Kind::kTypedLine, {}}; }
};

class Console {
 public:
  virtual ~Console() = default;

  ScreenModel& Screen() { return screen_; }
  const ScreenModel& Screen() const { return screen_; }

  void ClearScreen() { screen_.ClearScreen(); }
  void ClearToLineEnd() { screen_.ClearToLineEnd(); }
  void MoveCursor(int column, int row) { screen_.MoveCursor(column, row); }
  void SetTextColour(int colour) { screen_.SetTextColour(colour); }
  void SetBackgroundColour(int colour) { screen_.SetBackgroundColour(colour); }
  void WriteText(std::string_view text, Spelling spelling = Spelling::kGerman) {
    screen_.WriteText(text, spelling);
  }
  void WriteCharacter(char character) { screen_.WriteCharacter(character); }
  void WriteInteger(std::int16_t value) { screen_.WriteInteger(value); }
  void NewLine() { screen_.NewLine(); }
  void LetRowRunOn(int row) { screen_.LetRowRunOn(row); }

  // Waits for one key and shows nothing; see KeystrokeCharacter for what a key
  // without a character gives.
  char ReadKeystroke();
  // Echoes what is typed; Backspace erases the last character, Enter ends the
  // line and moves to the next row. Returns the line's first maxLength
  // characters; the line itself holds at most 255, and keys past that are
  // refused. The echo is spelled as SpellingWithin has those characters
  // spelled within longestSpelled letters, as the screens that show them do.
  std::string ReadTypedLine(int maxLength, int longestSpelled = kColumns * kRows);
  // 'a' to 'z' upper-cased; every other character as it is.
  static char UpperCaseChar(char character);

  // Said before a prompt reads, and holds until the next call: a backend may
  // offer just those keys (the page's touch keys); the terminal ignores it.
  virtual void WaitingFor(const Awaited& /*awaited*/) {}

  // The players want sound: the speaker may open its device in the background.
  virtual void PrepareSound() {}
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
  virtual void WaitMilliseconds(int count) = 0;
  // Uniform in 0..n-1; n is at least 1.
  virtual int RandomBelow(int n) = 0;
  // Restarts the generator from the time of day; two calls never give the
  // same sequence, even when the clock reads the same.
  virtual void ReseedFromClock() = 0;
  // Shows what is pending and throws ProgramExit.
  [[noreturn]] void ExitProgram(int code, std::string message = {});

 protected:
  // The next key, blocking. A backend that sees the break (Ctrl+C) returns
  // Key::Break() or calls Break() itself.
  virtual Key NextKey() = 0;
  // Drops keys typed ahead and not yet read.
  virtual void DiscardPendingKeys() = 0;
  // Brings the display up to date with the model (no-op where there is none).
  virtual void Present() {}
  // The break path: pending keys dropped, "^C" and a new line at the cursor,
  // exit code 255.
  [[noreturn]] void Break();

 private:
  Key NextKeyOrBreak();
  void EraseLastEchoed();
  void SpellEchoed(std::size_t count, Spelling spelling);

  ScreenModel screen_;
};

}  // namespace console
