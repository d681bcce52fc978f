#pragma once
// One run of the player: from the package check to the end of the process, on a given host.

#include <string>

#include "app/CommandLine.h"
#include "platform/Host.h"
#include "platform/SettingsStore.h"

namespace kes {

// The game folder the run plays: --game, else the player's own folder when it holds the database,
// else the current folder. Absolute, ending in a separator.
std::string ChooseGameFolder(const TLaunchOptions& options, const std::string& executableFolder);

// Runs the game; returns the process exit code.
int RunPlayer(const TLaunchOptions& options, platform::Host& host, platform::SettingsStore& settings,
              const std::string& executableFolder);

}  // namespace kes
