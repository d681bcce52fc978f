#pragma once
// One run of the player: from the package check to the end of the process, on a given host.

#include <exception>
#include <string>

#include "app/Automation.h"
#include "app/CommandLine.h"
#include "platform/SettingsStore.h"

namespace kes {

// The game folder the run plays: --game, else the player's own folder when it holds the database,
// else the current folder. Absolute, ending in a separator.
std::string ChooseGameFolder(const TLaunchOptions& options, const std::string& executableFolder);

// Checks what the options name before anything runs, loads the input script and opens the
// recording (whose header names the seed: give the options one first). Raises
// EUsageError (one line) for a --game folder that does not exist or an output that cannot be
// written, EInputScriptError for a malformed script.
TAutomatedHost::Config PrepareAutomation(const TLaunchOptions& options);

// The message a run ends with for an error that reached the top: the error's own text, except that
// running out of memory reads the same whatever library ran out.
std::string FailureMessage(const std::exception& error);

// Runs the game on the automated host; returns the process exit code.
int RunPlayer(const TLaunchOptions& options, TAutomatedHost& host, platform::SettingsStore& settings,
              const std::string& executableFolder);

}  // namespace kes
