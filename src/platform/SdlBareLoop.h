#pragma once
// The yardstick for the display's cost: the least an SDL program can do to show a 320 x 240 RGB565
// picture 60 times a second in a 640 x 480 window. The pacing measurement runs it beside the player.

namespace platform {

// Presents `frames` frames at 60 per second; returns the process exit code.
int RunBareSdlLoop(int frames);

}  // namespace platform
