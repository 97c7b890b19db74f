#include "console/random.h"

namespace console {
namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

std::uint64_t RandomGenerator::Next64() {
  return Mix(state_ += kGolden);
}

// The state is a bijective image of (reading, count) for a fixed reading, so
// every reseed within one clock reading starts a sequence of its own.
void RandomGenerator::Reseed(std::uint64_t clockReading) {
  ++reseeds_;
  state_ = Mix(clockReading) + reseeds_ * 0xD1B54A32D192ED03ULL;
}

}  // namespace console
