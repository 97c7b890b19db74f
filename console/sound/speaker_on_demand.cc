#include "console/sound/speaker_on_demand.h"

#include <chrono>

namespace console {

// The ALSA speaker starts here, once; its writer opens the device meanwhile.
void SpeakerOnDemand::Prepare() {
  if (!speaker_) speaker_.emplace();
}

// Not reached in play, where the sound prompt prepares first; then the first
// tone waits a bounded time so that its notes are not lost.
void SpeakerOnDemand::ToneOn(int hertz, ToneTime at) {
  if (!speaker_) {
    speaker_.emplace();
    speaker_->WaitForDevice(std::chrono::milliseconds(250));
  }
  speaker_->ToneOn(hertz, at);
}

// Before the speaker started there is nothing to silence.
void SpeakerOnDemand::ToneOff(ToneTime at) {
  if (speaker_) speaker_->ToneOff(at);
}

void SpeakerOnDemand::Abort() {
  if (speaker_) speaker_->Abort();
}

}  // namespace console
