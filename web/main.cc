// The page's program: the game on the web console, with the words the page
// remembers or the built-in ones. However it ends, the page is told, so that
// it can say so under the screen.
#include <emscripten.h>

#include <cstdio>

#include "console/web/web_audio_speaker.h"
#include "console/web/web_console.h"
#include "game/game_state.h"
#include "game/run_game.h"
#include "web/own_words.h"
#include "words/word_bank.h"

// clang-format off
EM_JS(void, wortfink_game_ended, (int code), { Module.page.gameEnded(code); });
// clang-format on

namespace {

console::ProgramExit Play(const words::WordBank* ownWords) {
  return console::ExitOf([&] {
    console::WebAudioSpeaker speaker;
    console::WebConsole console(speaker);
    game::GameState state;
    if (ownWords != nullptr) state.wordBank = ownWords;
    state.nextWordBank = NextWordBankOfThePage;
    game::RunGame(console, state);
  });
}

}  // namespace

int main() {
  const std::shared_ptr<const words::WordBank> ownWords = OwnWordsOfThePage();
  const console::ProgramExit exit = Play(ownWords.get());
  if (!exit.message.empty()) std::fprintf(stderr, "%s\n", exit.message.c_str());
  wortfink_game_ended(exit.code);
  return exit.code;
}
