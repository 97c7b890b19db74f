// The ALSA library, bound at run time, and its playback device: what the
// speaker's writer thread calls, and nothing else of ALSA. Internal to the
// sound backend.
#pragma once

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace console {

// Every library call the speaker makes.
struct AlsaApi {
  decltype(&snd_lib_error_set_handler) setErrorHandler;
  decltype(&snd_pcm_open) open;
  decltype(&snd_pcm_close) close;
  decltype(&snd_pcm_set_params) setParams;
  decltype(&snd_pcm_get_params) getParams;
  decltype(&snd_pcm_sw_params_malloc) swParamsMalloc;
  decltype(&snd_pcm_sw_params_free) swParamsFree;
  decltype(&snd_pcm_sw_params_current) swParamsCurrent;
  decltype(&snd_pcm_sw_params_set_start_threshold) swParamsSetStartThreshold;
  decltype(&snd_pcm_sw_params) swParams;
  decltype(&snd_pcm_prepare) prepare;
  decltype(&snd_pcm_writei) writei;
  decltype(&snd_pcm_recover) recover;
  decltype(&snd_pcm_drop) drop;
  decltype(&snd_pcm_wait) wait;
};

// The library with its messages silenced (they would land on the game
// screen); none where it or one of its calls is missing. Linking it instead
// would slow every start-up.
std::optional<AlsaApi> LoadAlsa();

// How the speaker wants its stream: mono 16-bit at kSampleRate.
struct PcmShape {
  int leadFrames;               // silence written ahead of the first window
  unsigned bufferMicroseconds;  // the device's buffer
};

// One playback device, used by one thread.
class Pcm {
 public:
  enum class Written { kOk, kAfterUnderrun, kEnding, kFailed };

  // Opened non-blocking: a write waits for room a slice at a time and gives
  // up once ending is set, so that the speaker's end never waits for a
  // device that takes no audio.
  static std::optional<Pcm> Open(const AlsaApi& api, const std::string& name, PcmShape shape,
                                 const std::atomic<bool>& ending);

  Pcm(Pcm&& other) noexcept;
  Pcm& operator=(Pcm&&) = delete;
  ~Pcm();

  // Prepares a stopped stream and writes the lead, which starts it.
  Written Start();
  // Writes every frame; after an underrun the stream restarts with a lead.
  Written Write(std::span<const std::int16_t> frames);
  // Stops at once, dropping what is queued.
  void Drop();

 private:
  Pcm(const AlsaApi& api, snd_pcm_t* handle, PcmShape shape, const std::atomic<bool>& ending)
      : api_(&api), handle_(handle), shape_(shape), ending_(&ending) {}

  bool Configure();
  Written WriteSilence(int frames);

  const AlsaApi* api_;
  snd_pcm_t* handle_;
  PcmShape shape_;
  const std::atomic<bool>* ending_;
};

}  // namespace console
