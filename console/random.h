// The game's random generator: splitmix64, unbiased draws below n, and a
// reseed that mixes the clock reading with a count of reseeds, so a clock that
// reads the same twice still gives a new sequence.
#pragma once

#include <cstdint>

namespace console {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint64_t seed = 0) : state_(seed) {}

  std::uint32_t Next32() { return static_cast<std::uint32_t>(Next64() >> 32); }
  // Uniform in 0..n-1 for n >= 1, by rejection: no modulo bias.
  int Below(int n);
  void Reseed(std::uint64_t clockReading);

 private:
  std::uint64_t Next64();

  std::uint64_t state_;
  std::uint64_t reseeds_ = 0;
};

}  // namespace console
