// The page's program: the game on the web console. However it ends, the
// page is told, so that it can say so under the screen.
#include <emscripten.h>

#include <cstdio>

#include "console/web/web_audio_speaker.h"
#include "console/web/web_console.h"
#include "game/game_state.h"
#include "game/run_game.h"

// clang-format off
EM_JS(void, wortfink_game_ended, (int code), { Module.page.gameEnded(code); });
// clang-format on

namespace {

console::ProgramExit Play() {
  return console::ExitOf([] {
    console::WebAudioSpeaker speaker;
    console::WebConsole console(speaker);
    game::GameState state;
    game::RunGame(console, state);
  });
}

}  // namespace

int main() {
  const console::ProgramExit exit = Play();
  if (!exit.message.empty()) std::fprintf(stderr, "%s\n", exit.message.c_str());
  wortfink_game_ended(exit.code);
  return exit.code;
}
