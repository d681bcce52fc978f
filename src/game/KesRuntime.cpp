/*
 * Holds the runtime object as a local static, built on first use.
 */
#include "game/KesRuntime.h"

TKesRuntime& Kes() {
  static TKesRuntime runtime;
  return runtime;
}
