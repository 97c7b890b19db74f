// The generator every draw goes through: uniform, unbiased, and a reseed that
// never repeats a sequence, even on a clock that stands still.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <stdexcept>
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

// Raw values handed out in order; drawing more than there are throws.
struct KnownRaws {
  std::vector<std::uint32_t> values;
  std::size_t taken = 0;
  std::uint32_t operator()() {
    if (taken == values.size()) throw std::out_of_range("more raw values drawn than scripted");
    return values[taken++];
  }
};

// 2^32 = 1 (mod 3) and 2^32 = 1 294 967 296 (mod 1 500 000 000): those many
// lowest raw values are the tail a plain modulo would favour the low residues
// with. A power of two has no tail.
TEST(RandomGenerator, UnbiasedBelowDropsExactlyTheBiasedTail) {
  struct Case {
    int n;
    std::vector<std::uint32_t> raws;
    int expected;
    std::size_t rawsTaken;
  };
  const std::vector<Case> cases = {
      {3, {0, 4}, 1, 2},
      {3, {1}, 1, 1},
      {3, {0xFFFFFFFF}, 0, 1},
      {1'500'000'000, {0, 1'294'967'295, 1'294'967'296}, 1'294'967'296, 3},
      {1'500'000'000, {2'794'967'296}, 1'294'967'296, 1},
      {1'500'000'000, {0xFFFFFFFF}, 1'294'967'295, 1},
      {1 << 30, {0}, 0, 1},
      {1 << 30, {0xFFFFFFFF}, (1 << 30) - 1, 1},
      {1, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "n " << c.n << ", first raw " << (c.raws.empty() ? 0 : c.raws.front()));
    KnownRaws raws{c.raws};
    try {
      EXPECT_EQ(console::UnbiasedBelow(c.n, raws), c.expected);
    } catch (const std::out_of_range& error) {
      ADD_FAILURE() << error.what();
    }
    EXPECT_EQ(raws.taken, c.rawsTaken);
  }
}

std::array<int, 8> FirstDraws(RandomGenerator& random) {
  std::array<int, 8> draws{};
  for (int& draw : draws) draw = random.Below(1000);
  return draws;
}

// The distractor search reseeds between its two draws on a clock that may
// read the same each time: every reseed starts a new sequence, or the search
// could draw the same rejected pair for ever. Yet the sequences follow from
// the seed and the readings alone: a twin given the same ones agrees draw for
// draw, so a scripted game plays the same every time.
TEST(RandomGenerator, ReseedsWithTheSameClockReadingGiveNewSequences) {
  RandomGenerator random(7);
  RandomGenerator twin(7);
  EXPECT_EQ(FirstDraws(random), FirstDraws(twin)) << "the seed decides the first sequence";
  std::set<std::array<int, 8>> sequences;
  for (int i = 0; i < 1000; ++i) {
    random.Reseed(1234567);
    twin.Reseed(1234567);
    const std::array<int, 8> draws = FirstDraws(random);
    ASSERT_EQ(FirstDraws(twin), draws) << "reseed " << i + 1;
    sequences.insert(draws);
  }
  EXPECT_EQ(sequences.size(), 1000u);
}

}  // namespace
