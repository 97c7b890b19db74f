// The ALSA library bound with dlopen, and the playback device.
#include "console/sound/alsa_pcm.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "common/run_time_library.h"
#include "console/sound/square_wave.h"

namespace console {
namespace {

// How long a write waits for room before it looks whether the speaker ends.
constexpr int kRoomWaitMs = 10;
// Silence is written in slices of this many frames.
constexpr int kSilenceFrames = 256;

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

std::optional<AlsaApi> LoadAlsa() {
  // Never closed: a writer left behind on a stuck device may still be inside.
  void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  using common::Bind;
  AlsaApi api{};
  const bool bound =
      Bind(library, "snd_lib_error_set_handler", api.setErrorHandler) &&
      Bind(library, "snd_pcm_open", api.open) && Bind(library, "snd_pcm_close", api.close) &&
      Bind(library, "snd_pcm_set_params", api.setParams) &&
      Bind(library, "snd_pcm_get_params", api.getParams) &&
      Bind(library, "snd_pcm_sw_params_malloc", api.swParamsMalloc) &&
      Bind(library, "snd_pcm_sw_params_free", api.swParamsFree) &&
      Bind(library, "snd_pcm_sw_params_current", api.swParamsCurrent) &&
      Bind(library, "snd_pcm_sw_params_set_start_threshold", api.swParamsSetStartThreshold) &&
      Bind(library, "snd_pcm_sw_params", api.swParams) &&
      Bind(library, "snd_pcm_prepare", api.prepare) &&
      Bind(library, "snd_pcm_writei", api.writei) &&
      Bind(library, "snd_pcm_recover", api.recover) && Bind(library, "snd_pcm_drop", api.drop) &&
      Bind(library, "snd_pcm_wait", api.wait);
  if (!bound) return std::nullopt;
  // Before any other call: ALSA's messages would land on the game screen.
  api.setErrorHandler(SilentAlsaError);
  return api;
}

std::optional<Pcm> Pcm::Open(const AlsaApi& api, const std::string& name, PcmShape shape,
                             const std::atomic<bool>& ending) {
  snd_pcm_t* handle = nullptr;
  if (api.open(&handle, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return std::nullopt;
  }
  Pcm pcm(api, handle, shape, ending);
  if (!pcm.Configure()) return std::nullopt;
  return pcm;
}

Pcm::Pcm(Pcm&& other) noexcept
    : api_(other.api_),
      handle_(std::exchange(other.handle_, nullptr)),
      shape_(other.shape_),
      ending_(other.ending_) {}

Pcm::~Pcm() {
  if (handle_ != nullptr) api_->close(handle_);
}

Pcm::Written Pcm::Start() {
  if (api_->prepare(handle_) < 0) return Written::kFailed;
  return WriteSilence(shape_.leadFrames);
}

Pcm::Written Pcm::Write(std::span<const std::int16_t> frames) {
  bool underrun = false;
  while (!frames.empty()) {
    if (ending_->load()) return Written::kEnding;
    const auto count = api_->writei(handle_, frames.data(), frames.size());
    if (count >= 0) {
      frames = frames.subspan(static_cast<std::size_t>(count));
    } else if (count == -EAGAIN) {
      api_->wait(handle_, kRoomWaitMs);
    } else if (count == -EINTR) {
      continue;
    } else if ((count == -EPIPE || count == -ESTRPIPE) &&
               api_->recover(handle_, static_cast<int>(count), 1) >= 0) {
      const auto lead = WriteSilence(shape_.leadFrames);
      if (lead == Written::kEnding || lead == Written::kFailed) return lead;
      underrun = true;
    } else {
      return Written::kFailed;
    }
  }
  return underrun ? Written::kAfterUnderrun : Written::kOk;
}

void Pcm::Drop() {
  api_->drop(handle_);
}

bool Pcm::Configure() {
  if (api_->setParams(handle_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate,
                      1, shape_.bufferMicroseconds) < 0) {
    return false;
  }
  // Start as soon as the lead is in, not when the buffer is full; a buffer
  // smaller than the lead starts when full, or it never would.
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_uframes_t periodFrames = 0;
  if (api_->getParams(handle_, &bufferFrames, &periodFrames) < 0) return false;
  const auto startFrames =
      std::min<snd_pcm_uframes_t>(static_cast<snd_pcm_uframes_t>(shape_.leadFrames), bufferFrames);
  snd_pcm_sw_params_t* params = nullptr;
  if (api_->swParamsMalloc(&params) < 0) return false;
  const bool ok = api_->swParamsCurrent(handle_, params) >= 0 &&
                  api_->swParamsSetStartThreshold(handle_, params, startFrames) >= 0 &&
                  api_->swParams(handle_, params) >= 0;
  api_->swParamsFree(params);
  return ok;
}

Pcm::Written Pcm::WriteSilence(int frames) {
  static constexpr std::array<std::int16_t, kSilenceFrames> kSilence{};
  auto result = Written::kOk;
  while (frames > 0) {
    const auto chunk = std::min(frames, kSilenceFrames);
    const auto written = Write(std::span(kSilence).first(static_cast<std::size_t>(chunk)));
    if (written == Written::kEnding || written == Written::kFailed) return written;
    if (written == Written::kAfterUnderrun) result = written;
    frames -= chunk;
  }
  return result;
}

}  // namespace console
