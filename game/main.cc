// The program's entry: checks that it runs on a terminal, plays on it, and
// reports how the game ended once the terminal is restored.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/sound/speaker_on_demand.h"
#include "console/terminal/locale_charset.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_session.h"
#include "console/terminal/terminfo.h"
#include "game/game_state.h"
#include "game/run_game.h"

namespace {

// Descriptors 0 to 2 left closed by whoever started the game would be the
// first the game opens itself (its signal pipe, the terminal), and the exit
// message would go there: each is /dev/null instead, opened on the lowest
// free descriptor, which is that one.
void KeepStandardDescriptorsOpen() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

// SIGTTOU blocked: a game ended while in the background still says why,
// where a terminal set to stop background output would stop it on its way
// out instead. A terminal that stopped reading holds the exit up only
// briefly.
void WriteLine(int fd, std::string_view text) {
  sigset_t stopOnOutput;
  sigemptyset(&stopOnOutput);
  sigaddset(&stopOnOutput, SIGTTOU);
  sigprocmask(SIG_BLOCK, &stopOnOutput, nullptr);
  std::string line(text);
  line += '\n';
  console::WriteOnTheWayOut(fd, line);
}

// Every way out of the game arrives here as a ProgramExit, once the terminal
// is restored and the sound off.
console::ProgramExit Play(console::Charset charset, console::EraseColour erase) {
  return console::ExitOf([&] {
    console::SpeakerOnDemand speaker;
    console::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, speaker, charset, erase);
    game::GameState state;
    game::RunGame(console, state);
  });
}

}  // namespace

int main() {
  KeepStandardDescriptorsOpen();
  const std::string_view problem =
      console::TerminalProblem(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
  if (!problem.empty()) {
    WriteLine(STDERR_FILENO, problem);
    return 1;
  }
  const console::ProgramExit exit =
      Play(console::CharsetFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                           std::getenv("LANG")),
           console::EraseColourOf(console::TerminalEnvironmentOfProcess()));
  if (!exit.message.empty()) WriteLine(STDERR_FILENO, exit.message);
  return exit.code;
}
