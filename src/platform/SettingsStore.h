#pragma once
// The per-user settings store: a few named string values that outlive the program (the folder of
// the shared asset package, the player's own settings). Values are read afresh on every call;
// nothing is cached.

#include <memory>
#include <string>

namespace platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Empty when the value is missing.
  virtual std::string Read(const std::string& name) = 0;
  virtual void Write(const std::string& name, const std::string& value) = 0;
};

// Key=value lines in a file under the user's configuration folder ($XDG_CONFIG_HOME or ~/.config),
// written to a temporary file and renamed into place. Writing a value rewrites only its own line:
// the user's comments and other lines stay as they are. Lines starting with '#' are comments.
std::unique_ptr<SettingsStore> CreateUserSettingsStore();
// Where that file is; empty when there is no home folder to hold it.
std::string UserSettingsPath();
// Values held in memory only (tests, and hosts where the user's folder cannot be written).
std::unique_ptr<SettingsStore> CreateMemorySettingsStore();

}  // namespace platform
