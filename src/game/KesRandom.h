#pragma once
// The program's one random generator. Seeded once at start-up (from the clock, or from --seed so a
// run replays exactly); every random choice of the game goes through it.
//
// The generator and its range reduction are our own and fully defined (PCG32, XSH-RR, with
// unbiased rejection for ranges), so the same seed draws the same numbers with every compiler and
// standard library, and a recorded replay plays the same everywhere.

#include <cstdint>

namespace kes {

class TKesRandom {
 public:
  static constexpr uint64_t kDefaultStream = 0x5eed'0f'c0ffeeULL;

  explicit TKesRandom(uint64_t seed = 0, uint64_t stream = kDefaultStream) { Seed(seed, stream); }
  void Seed(uint64_t seed, uint64_t stream = kDefaultStream);
  uint32_t Next32();
  // A uniform integer in 0..n-1; 0 when n <= 0.
  int Below(int n);

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 1;
};

// The one generator of the run (held by the runtime object).
void SeedRandom(uint64_t seed);
// A uniform integer in 0..n-1; 0 when n <= 0.
int Random(int n);
// A uniform integer in a..b (inclusive); a when b < a.
int RandomRange(int a, int b);

}  // namespace kes
