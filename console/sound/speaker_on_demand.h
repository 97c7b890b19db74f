// The game's speaker: the ALSA speaker, started only once sound is asked for.
#pragma once

#include <optional>

#include "console/sound/alsa_speaker.h"
#include "console/speaker.h"

namespace console {

// Opens the sound device once the players ask for sound rather than at start,
// so a game with the sound off never starts the writer or loads the sound
// library, and the device is ready long before the first correct answer.
class SpeakerOnDemand final : public Speaker {
 public:
  void Prepare() override;
  void ToneOn(int hertz, ToneTime at) override;
  void ToneOff(ToneTime at) override;
  void Abort() override;

 private:
  std::optional<AlsaSpeaker> speaker_;
};

}  // namespace console
