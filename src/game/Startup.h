#pragma once
// Start-up settings and the resource lookup: where the game lives, what the command line asked
// for, and how a base name such as "Title" becomes a file path.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace kes {

// Fixed after FormCreate, except `logoPending`, which the title scene clears once.
struct TStartupSettings {
  std::string programFolder;  // always ends in a separator
  std::string gameFolderName;
  bool battleTestMode = false;
  bool testPlayMode = false;
  bool logoPending = true;
  bool titleShown = true;
  bool windowed = false;
  bool readOnlyInstallation = false;
  // A save slot to start from instead of the title (0: none).
  int loadSlot = 0;
  std::vector<std::string> arguments;  // the game's positional arguments; arguments[0] is argument 1
  std::string gameTitle = "Untitled";

  // Argument n (1-based), or the empty string when missing.
  const std::string& Argument(size_t n) const;
};

TStartupSettings& Startup();

// Reads the game arguments into the modes (battle test, test play, logo, title, window).
void ApplyGameArguments(TStartupSettings& settings, std::vector<std::string> arguments);

using ExtensionList = std::span<const std::string_view>;
extern const std::array<std::string_view, 3> ImageExtensions;
extern const std::array<std::string_view, 3> MusicExtensions;
extern const std::array<std::string_view, 1> SoundExtensions;
extern const std::array<std::string_view, 2> MovieExtensions;

inline constexpr const char* kRegistryPackageValue = "RuntimePackagePath";
inline constexpr const char* kDatabaseFileName = "Velmar.ldb";
inline constexpr const char* kMapTreeFileName = "Velmar.lmt";
inline constexpr const char* kIniFileName = "Velmar.ini";
inline constexpr const char* kIniSection = "Velmar";

// The store standing in for the registry key of the runtime package. Must be set before the
// package lookup is used.
void SetSettingsStore(platform::SettingsStore* store);

// A value of the per-user settings store (empty when missing or when no store is set).
std::string ReadUserSetting(const std::string& name);

// The shared asset package folder (ending in a separator), or empty. Reads the store on every call;
// an "RUR" folder beside the game is remembered in the store when nothing is registered.
std::string GetPackageFolder();

// Game folder first, then the package, each in extension order; the base name unchanged when
// nothing exists; the empty string for an empty base name.
std::string FindResourceFile(std::string_view baseName, std::string_view folder, ExtensionList extensions);

// A file of the game folder by its name in any case ("velmar.INI"), or the empty string.
std::string FindGameFile(std::string_view name);

bool IsRiffFile(const std::string& path);

std::string TemporaryFolder();
// The user's documents folder, else the desktop, else the home folder (each ending in a separator).
std::string DocumentsFolder();
// Where save files live; created with its parents before the name is returned.
std::string SaveFolder();

}  // namespace kes
