#pragma once
// The 256-step sine and cosine tables (256 steps per turn) that the blits, the transitions and the
// screen effects share, so every user turns by exactly the same values.

#include <array>

namespace cobalt {

const std::array<double, 256>& Sine256();
const std::array<double, 256>& Cosine256();

}  // namespace cobalt
