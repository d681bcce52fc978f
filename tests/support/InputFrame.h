#pragma once
// One frame of input on a test host: these keys down (a key newly down also counts as pressed),
// sampled and frozen into the frame's view as the main loop does.

#include <initializer_list>

#include "input/MultiInput.h"
#include "support/TestHost.h"

inline void InputFrame(TestHost& host, TMultiInput& input, std::initializer_list<platform::HostKey> keys) {
  host.input.keys.reset();
  for (platform::HostKey k : keys) host.input.keys.set(static_cast<int>(k));
  input.Sample();
  input.Update();
}
