// The generator every draw goes through: uniform, unbiased, and a reseed that
// never repeats a sequence, even on a clock that stands still.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "console/random.h"

namespace {

using console::RandomGenerator;

TEST(RandomGenerator, BelowStaysInRangeAndHitsEveryValueAboutEquallyOften) {
  RandomGenerator random(42);
  constexpr int kDraws = 60000;
  for (int n : {1, 3, 4, 5, 16, 313}) {
    SCOPED_TRACE(n);
    std::vector<int> counts(static_cast<std::size_t>(n));
    for (int i = 0; i < kDraws; ++i) {
      const int value = random.Below(n);
      ASSERT_GE(value, 0);
      ASSERT_LT(value, n);
      ++counts[static_cast<std::size_t>(value)];
    }
    const double expected = static_cast<double>(kDraws) / n;
    for (int count : counts) {
      EXPECT_GT(count, expected * 0.7);
      EXPECT_LT(count, expected * 1.3);
    }
  }
}

std::array<int, 8> FirstDraws(RandomGenerator& random) {
  std::array<int, 8> draws{};
  for (int& draw : draws) draw = random.Below(1000);
  return draws;
}

TEST(RandomGenerator, ReseedsWithTheSameClockReadingGiveNewSequences) {
  RandomGenerator random(7);
  std::set<std::array<int, 8>> sequences;
  for (int i = 0; i < 1000; ++i) {
    random.Reseed(1234567);
    sequences.insert(FirstDraws(random));
  }
  EXPECT_EQ(sequences.size(), 1000u);
}

TEST(RandomGenerator, SameSeedSameSequence) {
  RandomGenerator a(99), b(99);
  EXPECT_EQ(FirstDraws(a), FirstDraws(b));
}

}  // namespace
