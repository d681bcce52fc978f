// bare-loop [FRAMES]: the yardstick of scripts/measure-pacing.sh.
#include <cstdlib>

#include "platform/SdlBareLoop.h"

int main(int argc, char** argv) { return platform::RunBareSdlLoop(argc > 1 ? std::atoi(argv[1]) : 300); }
