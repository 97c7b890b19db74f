// The program's entry: reads the command line and any word lists, checks
// that it runs on a terminal, plays on it, and reports how the game ended
// once the terminal is restored.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/sound/speaker_on_demand.h"
#include "console/terminal/locale_charset.h"
#include "console/terminal/terminal.h"
#include "console/terminal/terminal_session.h"
#include "console/terminal/terminfo.h"
#include "game/command_line.h"
#include "game/game_state.h"
#include "game/run_game.h"
#include "words/word_bank.h"
#include "words/word_list.h"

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

// What --help, --version and --check print, before any terminal is touched.
int Print(std::FILE* stream, std::string_view text, int code) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return std::fflush(stream) == 0 ? code : 1;
}

// --check: one line per category and exit 0, or the problems and exit 1.
int CheckWordLists(std::span<const std::string> paths) {
  const auto files = game::ReadWordFiles(paths);
  const words::LoadResult result = words::LoadWordLists(files);
  std::string report;
  for (const std::string& line : words::CheckReport(result)) report += line + '\n';
  return Print(stdout, report, result.bank ? 0 : 1);
}

// Every way out of the game arrives here as a ProgramExit, once the terminal
// is restored and the sound off.
console::ProgramExit Play(console::Charset charset, const console::TerminalEnvironment& terminal,
                          const words::WordBank& bank) {
  return console::ExitOf([&] {
    console::SpeakerOnDemand speaker;
    console::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, speaker, charset,
                                     console::LikelyEraseColour(terminal));
    console.LookUpEraseColourAfterFirstFrame(terminal);
    game::GameState state;
    state.wordBank = &bank;
    game::RunGame(console, state);
  });
}

}  // namespace

int main(int argc, char** argv) {
  KeepStandardDescriptorsOpen();
  const game::CommandLine command = game::ParseCommandLine(
      std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
  switch (command.action) {
    case game::CommandLine::Action::kUsageError:
      Print(stderr, "wortfink: " + command.error + "; " + std::string(game::UsageLine()) + "\n", 2);
      return 2;
    case game::CommandLine::Action::kHelp:
      return Print(stdout, game::HelpText(), 0);
    case game::CommandLine::Action::kVersion:
      return Print(stdout, "wortfink " WORTFINK_VERSION "\n", 0);
    case game::CommandLine::Action::kCheck:
      return CheckWordLists(command.files);
    case game::CommandLine::Action::kPlay:
      break;
  }
  // A list with a problem ends the program before the terminal is taken.
  std::shared_ptr<const words::WordBank> loaded;
  if (!command.files.empty()) {
    const words::LoadResult result = words::LoadWordLists(game::ReadWordFiles(command.files));
    if (!result.bank) {
      for (const std::string& line : words::CheckReport(result)) WriteLine(STDERR_FILENO, line);
      return 1;
    }
    loaded = result.bank;
  }
  const std::string_view problem =
      console::TerminalProblem(STDIN_FILENO, STDOUT_FILENO, std::getenv("TERM"));
  if (!problem.empty()) {
    WriteLine(STDERR_FILENO, problem);
    return 1;
  }
  const console::ProgramExit exit =
      Play(console::CharsetFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                                           std::getenv("LANG")),
           console::TerminalEnvironmentOfProcess(), loaded ? *loaded : words::BuiltInWordBank());
  if (!exit.message.empty()) WriteLine(STDERR_FILENO, exit.message);
  return exit.code;
}
