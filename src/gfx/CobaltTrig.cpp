/*
 * Computes the shared sine and cosine tables once, on the first call to either accessor.
 */
#include "gfx/CobaltTrig.h"

#include <cmath>
#include <numbers>

namespace cobalt {
namespace {

struct TTrigTables {
  std::array<double, 256> sine{}, cosine{};
  TTrigTables() {
    for (int i = 0; i < 256; ++i) {
      // Index 64 is a quarter turn, 64 * pi / 128 = pi / 2, so sine[64] is 1.
      sine[i] = std::sin(i * std::numbers::pi / 128);
      cosine[i] = std::cos(i * std::numbers::pi / 128);
    }
  }
};

const TTrigTables& Tables() {
  static const TTrigTables tables;
  return tables;
}

}  // namespace

const std::array<double, 256>& Sine256() { return Tables().sine; }
const std::array<double, 256>& Cosine256() { return Tables().cosine; }

}  // namespace cobalt
