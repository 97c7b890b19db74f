// The program's entry: checks that it runs on a terminal, plays on it, and
// reports how the game ended once the terminal is restored.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>
#include <utility>

#include "console/alsa_speaker.h"
#include "console/terminal.h"
#include "game/game_state.h"
#include "game/run_game.h"

namespace {

void WriteLine(int fd, std::string_view text) {
  std::string line(text);
  line += '\n';
  [[maybe_unused]] const ssize_t ignored = write(fd, line.data(), line.size());
}

// Opens the sound device once the players ask for sound rather than at start,
// so a game with the sound off never starts the writer or loads the sound
// library, and the device is ready long before the first correct answer.
class SpeakerOnDemand final : public console::Speaker {
 public:
  void Prepare() override {
    if (!speaker_) speaker_.emplace();
  }
  // Not reached in play, where the sound prompt prepares first; then the
  // first tone waits a bounded time so that its notes are not lost.
  void ToneOn(int hertz) override {
    if (!speaker_) {
      speaker_.emplace();
      speaker_->WaitForDevice(std::chrono::milliseconds(250));
    }
    speaker_->ToneOn(hertz);
  }
  void ToneOff() override {
    if (speaker_) speaker_->ToneOff();
  }
  void Abort() override {
    if (speaker_) speaker_->Abort();
  }

 private:
  std::optional<console::AlsaSpeaker> speaker_;
};

// Every way out of the game arrives here as a ProgramExit; the try block's
// objects are gone by then, so the terminal is restored and the sound off.
console::ProgramExit Play(console::Charset charset) {
  try {
    SpeakerOnDemand speaker;
    console::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, speaker, charset);
    game::GameState state;
    game::RunGame(console, state);
  } catch (console::ProgramExit& exit) {
    return std::move(exit);
  } catch (const std::exception& error) {
    return {1, std::string("wortfink: ") + error.what()};
  }
}

}  // namespace

int main() {
  const std::string_view problem =
      console::TerminalProblem(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
  if (!problem.empty()) {
    WriteLine(STDERR_FILENO, problem);
    return 1;
  }
  const console::ProgramExit exit = Play(console::CharsetFromEnvironment(
      std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")));
  if (!exit.message.empty()) WriteLine(STDERR_FILENO, exit.message);
  return exit.code;
}
