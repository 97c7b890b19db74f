// The audio graph and its clock live in the page's script (web_audio.js).
#include "console/web/web_audio_speaker.h"

#include <emscripten.h>

#include <limits>

// clang-format off
EM_JS(void, wortfink_audio_start, (), { Module.page.audio.start(); });
// atMs: on the page's monotonic clock (performance.now()); NaN for now.
EM_JS(void, wortfink_audio_tone, (int hertz, double atMs), {
  Module.page.audio.tone(hertz, atMs);
});
EM_JS(void, wortfink_audio_silence, (), { Module.page.audio.silence(); });
// clang-format on

namespace console {
namespace {

// A tone time on the page's clock in milliseconds; NaN for now.
double Milliseconds(ToneTime at) {
  return at ? static_cast<double>(*at) / 1e6 : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void WebAudioSpeaker::ToneOn(int hertz, ToneTime at) {
  wortfink_audio_tone(hertz, Milliseconds(at));
}

void WebAudioSpeaker::ToneOff(ToneTime at) {
  wortfink_audio_tone(0, Milliseconds(at));
}

// Silence at once, whatever is scheduled.
void WebAudioSpeaker::Abort() {
  wortfink_audio_silence();
}

// Starts the page's audio on the key that asked for sound; where the browser
// refuses, the game stays silent.
void WebAudioSpeaker::Prepare() {
  wortfink_audio_start();
}

}  // namespace console
