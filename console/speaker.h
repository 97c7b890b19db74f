// Where ToneOn and ToneOff go. A speaker only switches the sound; how long a
// tone lasts is the console's wait, so a speaker never blocks.
#pragma once

namespace console {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void ToneOn(int hertz) = 0;
  virtual void ToneOff() = 0;
  // Silence now, without draining what is queued: the break and signal exits.
  virtual void Abort() { ToneOff(); }
  // Sound has been asked for: a speaker may get its device ready now, in the
  // background, so that the first tone starts on time.
  virtual void Prepare() {}
};

class SilentSpeaker final : public Speaker {
 public:
  void ToneOn(int) override {}
  void ToneOff() override {}
};

}  // namespace console
