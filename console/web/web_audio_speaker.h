// The speaker in a web page: a square wave from the page's audio graph, each
// tone change placed on the audio clock at the time the console's wait clock
// gives it, so the notes fall on their table's grid to the sample however
// late the call runs. Silent until the page's audio has started, and for
// good where the page has no audio or the browser refuses it.
#pragma once

#include "console/speaker.h"

namespace console {

class WebAudioSpeaker final : public Speaker {
 public:
  void ToneOn(int hertz, ToneTime at) override;
  void ToneOff(ToneTime at) override;
  void Abort() override;
  // Starts the page's audio. Browsers allow that only while a key or click
  // is being handled, so this runs on the key that asked for sound.
  void Prepare() override;
};

}  // namespace console
