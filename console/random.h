// The game's random generator: splitmix64, unbiased draws below n, and a
// reseed that mixes the clock reading with a count of reseeds, so a clock that
// reads the same twice still gives a new sequence.
#pragma once

#include <concepts>
#include <cstdint>

namespace console {

// Uniform in 0..n-1 for n >= 1 from uniform 32-bit raw values. The lowest
// 2^32 mod n raw values would make the low residues one draw more likely than
// the rest, so they are dropped and another raw value is taken.
template <std::invocable Raw32>
int UnbiasedBelow(int n, Raw32&& nextRaw) {
  if (n <= 1) return 0;
  const auto range = static_cast<std::uint32_t>(n);
  const std::uint32_t biasedTail = (0u - range) % range;
  for (;;) {
    const std::uint32_t value = nextRaw();
    if (value >= biasedTail) return static_cast<int>(value % range);
  }
}

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) : state_(seed) {}

  // The high half of a 64-bit step: its better bits.
  std::uint32_t Next32() { return static_cast<std::uint32_t>(Next64() >> 32); }
  // Uniform in 0..n-1 for n >= 1, by rejection: no modulo bias.
  int Below(int n) {
    return UnbiasedBelow(n, [this] { return Next32(); });
  }
  // A new sequence from the reading and the count of reseeds so far.
  void Reseed(std::uint64_t clockReading);

 private:
  std::uint64_t Next64();

  std::uint64_t state_;
  std::uint64_t reseeds_ = 0;
};

}  // namespace console
