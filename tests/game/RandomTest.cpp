#include <gtest/gtest.h>

#include <vector>

#include "game/KesRandom.h"
#include "game/KesRuntime.h"

namespace {

// The published first outputs of PCG32 for seed 42 on stream 54: the generator is the standard one.
TEST(Random, GeneratorMatchesTheReferenceSequence) {
  kes::TKesRandom random(42, 54);
  const std::vector<uint32_t> expected = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (uint32_t e : expected) EXPECT_EQ(random.Next32(), e);
}

// A replay depends on these draws: a change here makes every recorded session play differently.
TEST(Random, FirstDrawsOfASeedArePinned) {
  TKesRuntimeScope runtime;
  struct Case {
    uint64_t seed;
    int n;
    std::vector<int> draws;
  };
  const Case cases[] = {
      {1, 6, {4, 1, 5, 1, 4, 3, 4, 0, 1, 1}},
      {2026, 100, {55, 77, 34, 1, 70, 62, 79, 1}},
      {0, 3, {1, 1, 1, 1, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    kes::SeedRandom(c.seed);
    std::vector<int> got;
    for (size_t i = 0; i < c.draws.size(); ++i) got.push_back(kes::Random(c.n));
    EXPECT_EQ(got, c.draws) << "seed " << c.seed << ", n " << c.n;
  }
  kes::SeedRandom(1);
  EXPECT_EQ(kes::RandomRange(10, 15), 14);  // the first draw below 6, moved to 10
}

TEST(Random, DegenerateRangesAndTheWidestOne) {
  TKesRuntimeScope runtime;
  kes::SeedRandom(5);
  EXPECT_EQ(kes::Random(0), 0);
  EXPECT_EQ(kes::Random(-4), 0);
  EXPECT_EQ(kes::Random(1), 0);
  EXPECT_EQ(kes::RandomRange(7, 7), 7);
  EXPECT_EQ(kes::RandomRange(9, 3), 9);
  for (int i = 0; i < 1000; ++i) {
    const int r = kes::RandomRange(-3, 3);
    ASSERT_GE(r, -3);
    ASSERT_LE(r, 3);
    const int wide = kes::Random(0x7fffffff);
    ASSERT_GE(wide, 0);
  }
}

TEST(Random, TheScopeGivesEachTestItsOwnGenerator) {
  std::vector<int> first;
  {
    TKesRuntimeScope runtime;
    kes::SeedRandom(3);
    first = {kes::Random(1000), kes::Random(1000)};
    {
      TKesRuntimeScope inner;  // an unseeded fresh generator, then the outer one comes back
      kes::Random(1000);
    }
    first.push_back(kes::Random(1000));
  }
  TKesRuntimeScope runtime;
  kes::SeedRandom(3);
  EXPECT_EQ((std::vector<int>{kes::Random(1000), kes::Random(1000), kes::Random(1000)}), first);
}

}  // namespace
