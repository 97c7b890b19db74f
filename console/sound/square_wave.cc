// The square wave, tone changes at exact frames, and the sample clock's
// conversions between nanoseconds and frames.
#include "console/sound/square_wave.h"

#include <algorithm>

#include "console/clock.h"

namespace console {
namespace {

// hertz / sampleRate of a cycle of 2^32, rounded; integers keep libm out of
// the game's start-up.
std::uint32_t PhaseStep(int hertz, int sampleRate) {
  const auto rate = static_cast<std::uint64_t>(sampleRate);
  return static_cast<std::uint32_t>(((static_cast<std::uint64_t>(hertz) << 32) + rate / 2) / rate);
}

}  // namespace

// A new frequency starts its wave at the beginning of a period.
void SquareWave::SetHertz(int hertz) {
  if (hertz == hertz_) return;
  hertz_ = hertz;
  phase_ = 0;
  step_ = hertz > 0 ? PhaseStep(hertz, sampleRate_) : 0;
}

// Fills the samples with the wave, or with silence at 0 Hz.
void SquareWave::Render(std::span<std::int16_t> out) {
  if (hertz_ <= 0) {
    std::fill(out.begin(), out.end(), std::int16_t{0});
    return;
  }
  const auto low = static_cast<std::int16_t>(-amplitude_);
  for (auto& sample : out) {
    sample = phase_ < 0x8000'0000u ? amplitude_ : low;
    phase_ += step_;
  }
}

// A window of samples, the frequency switched at each change that falls in it.
void RenderTones(SquareWave& wave, std::int64_t firstFrame, std::span<const ToneChange> changes,
                 std::span<std::int16_t> out) {
  const auto windowEnd = firstFrame + static_cast<std::int64_t>(out.size());
  std::int64_t frame = firstFrame;
  for (const auto& change : changes) {
    if (change.frame >= windowEnd) break;
    const auto at = std::max(change.frame, frame);
    wave.Render(out.subspan(static_cast<std::size_t>(frame - firstFrame),
                            static_cast<std::size_t>(at - frame)));
    frame = at;
    wave.SetHertz(change.hertz);
  }
  wave.Render(out.subspan(static_cast<std::size_t>(frame - firstFrame)));
}

std::int64_t SampleClock::FrameAt(std::int64_t ns) const {
  const auto elapsed = std::max<std::int64_t>(ns - anchorNs_, 0);
  // Seconds and remainder apart, so that a long stream cannot overflow.
  return elapsed / kNsPerSecond * rate_ + elapsed % kNsPerSecond * rate_ / kNsPerSecond;
}

std::int64_t SampleClock::StartOf(std::int64_t frame) const {
  const auto seconds = frame / rate_;
  const auto rest = frame % rate_;
  return anchorNs_ + seconds * kNsPerSecond + (rest * kNsPerSecond + rate_ - 1) / rate_;
}

}  // namespace console
