#pragma once
// The SDL host: a real window (or the desktop's full screen), keyboard, mouse and the first game
// controller, real time, and timers on threads of their own.

#include <memory>

#include "platform/Host.h"

namespace platform {

struct SdlHostConfig {
  bool vsync = true;
  // The zoomed window is this many times the board's size.
  int windowScale = 2;
};

// Raises std::runtime_error when SDL cannot start its video.
std::unique_ptr<Host> CreateSdlHost(const SdlHostConfig& config);

}  // namespace platform
