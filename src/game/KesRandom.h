#pragma once
// The program's one random generator. Seeded once at start-up (from the clock, or from --seed so a
// headless run replays exactly); every random choice of the game goes through it.

#include <cstdint>

namespace kes {

void SeedRandom(uint64_t seed);
// A uniform integer in 0..n-1; 0 when n <= 0.
int Random(int n);
// A uniform integer in a..b (inclusive).
int RandomRange(int a, int b);

}  // namespace kes
