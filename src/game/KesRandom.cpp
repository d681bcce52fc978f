#include "game/KesRandom.h"

#include <random>

namespace kes {
namespace {
std::mt19937_64& Generator() {
  static std::mt19937_64 generator{0};
  return generator;
}
}  // namespace

void SeedRandom(uint64_t seed) { Generator().seed(seed); }

int Random(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(std::uniform_int_distribution<int64_t>(0, n - 1)(Generator()));
}

int RandomRange(int a, int b) {
  if (b < a) return a;
  return a + Random(b - a + 1);
}

}  // namespace kes
