/*
 * Draws random numbers from a 64-bit state that each Next32 call advances, with Below and
 * RandomRange narrowing the draws to a range.
 */
#include "game/KesRandom.h"

#include "game/KesRuntime.h"

namespace kes {

void TKesRandom::Seed(uint64_t seed, uint64_t stream) {
  state_ = 0;
  // The increment must be odd for the state to run through all 2^64 values; stream 5 gives 11.
  increment_ = (stream << 1) | 1;
  Next32();
  state_ += seed;
  Next32();
}

uint32_t TKesRandom::Next32() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
  const auto rotation = static_cast<uint32_t>(old >> 59);
  // The mask turns a shift by 32, undefined when rotation is 0, into a shift by 0.
  return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
}

int TKesRandom::Below(int n) {
  if (n <= 0) return 0;
  const auto range = static_cast<uint32_t>(n);
  // Draws below 2^32 mod n would make the low results likelier; they are drawn again.
  const uint32_t threshold = (0u - range) % range;
  // For n = 6 the threshold is 4, so draws 0..3 are repeated.
  for (;;) {
    const uint32_t r = Next32();
    if (r >= threshold) return static_cast<int>(r % range);
  }
}

void SeedRandom(uint64_t seed) { Kes().random.Seed(seed); }

int Random(int n) { return Kes().random.Below(n); }

int RandomRange(int a, int b) {
  if (b < a) return a;
  return a + Random(static_cast<int>(static_cast<int64_t>(b) - a + 1));
}

}  // namespace kes
