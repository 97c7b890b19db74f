// The offline synthesiser behind the real speaker: a square wave at the note's
// frequency with silence as zero samples, a sample clock that places monotonic
// stamps on exact frames, and rendering that switches tone at those frames.
#pragma once

#include <cstdint>
#include <span>

namespace console {

inline constexpr int kSampleRate = 48000;
// About a quarter of full scale: a square wave is loud at any level.
inline constexpr std::int16_t kSquareAmplitude = 8192;

// A tone change at a frame of the sample clock; hertz 0 is silence.
struct ToneChange {
  std::int64_t frame;
  int hertz;
};

class SquareWave {
 public:
  explicit SquareWave(int sampleRate = kSampleRate, std::int16_t amplitude = kSquareAmplitude)
      : sampleRate_(sampleRate), amplitude_(amplitude) {}

  // A new frequency starts its wave on a rising edge, as a reloaded PC
  // speaker timer does; the frequency already sounding is left running.
  void SetHertz(int hertz);
  int Hertz() const { return hertz_; }
  void Render(std::span<std::int16_t> out);

 private:
  int sampleRate_;
  std::int16_t amplitude_;
  int hertz_ = 0;
  std::uint32_t phase_ = 0;  // one cycle is 2^32
  std::uint32_t step_ = 0;
};

// Renders the frames [firstFrame, firstFrame + out.size()) and applies each
// change (sorted by frame) at its own frame; a change before the window
// applies at its first sample. Windows rendered one after another give the
// same samples as one long window.
void RenderTones(SquareWave& wave, std::int64_t firstFrame, std::span<const ToneChange> changes,
                 std::span<std::int16_t> out);

// Frames counted from an anchor on the monotonic clock (nanoseconds). Frame f
// covers the times [StartOf(f), StartOf(f + 1)).
class SampleClock {
 public:
  SampleClock(std::int64_t anchorNs, int sampleRate) : anchorNs_(anchorNs), rate_(sampleRate) {}

  std::int64_t AnchorNs() const { return anchorNs_; }
  // The frame that is playing at the given time; times before the anchor
  // give frame 0.
  std::int64_t FrameAt(std::int64_t ns) const;
  // The first nanosecond of the frame: when frame - 1 lies wholly in the past.
  std::int64_t StartOf(std::int64_t frame) const;

 private:
  std::int64_t anchorNs_;
  int rate_;
};

}  // namespace console
