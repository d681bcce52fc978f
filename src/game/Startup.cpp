/*
 * Turns game arguments and environment variables into start-up state, and base names into file
 * paths. The settings live in Kes().startup and the store pointer in Kes().settings, so the
 * program folder and the store have to be in place before a lookup runs. A resource is sought
 * under the program folder and then under the package folder, whose path comes from the store or
 * from a folder beside the game. Saves go to the program folder, or below the documents folder
 * when the installation is read-only.
 */
#include "game/Startup.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "base/FileAccess.h"
#include "game/GameFiles.h"
#include "game/KesRuntime.h"
#include "platform/SettingsStore.h"

namespace kes {
namespace fs = std::filesystem;

const std::array<std::string_view, 3> ImageExtensions = {"bmp", "png", "xyz"};
const std::array<std::string_view, 3> MusicExtensions = {"mid", "wav", "mp3"};
const std::array<std::string_view, 1> SoundExtensions = {"wav"};
const std::array<std::string_view, 2> MovieExtensions = {"avi", "mpg"};

namespace {
// Found paths are absolute whatever the root (a package folder may be registered relative): the read
// guard opens nothing relative to the current folder.
std::string FindIn(const std::string& root, std::string_view baseName, std::string_view folder, ExtensionList extensions) {
  if (root.empty()) return {};
  std::error_code ec;
  const fs::path absolute = fs::absolute(root, ec);
  const std::string start = ec ? root : WithTrailingSeparator(absolute.lexically_normal().string());
  // Extension order decides between files that share a base name: with ImageExtensions, Title.bmp
  // wins over Title.png.
  for (std::string_view ext : extensions) {
    std::string relative;
    relative.append(folder).append("\\").append(baseName).append(".").append(ext);
    std::string found = ResolveGamePath(start, relative);
    if (!found.empty()) return found;
  }
  return {};
}

std::string EnvFolder(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? WithTrailingSeparator(v) : std::string();
}
}  // namespace

TStartupSettings& Startup() { return Kes().startup; }

// The result is a reference, so a missing argument needs a string that outlives the call, hence
// the static one. Testing n >= 1 first keeps n - 1 from wrapping for argument 0.
const std::string& TStartupSettings::Argument(size_t n) const {
  static const std::string empty;
  return n >= 1 && n <= arguments.size() ? arguments[n - 1] : empty;
}

void ApplyGameArguments(TStartupSettings& s, std::vector<std::string> arguments) {
  // Stored before the modes are worked out, because Argument reads the list back from s.
  s.arguments = std::move(arguments);
  s.battleTestMode = s.Argument(1) == "BattleTest";
  s.testPlayMode = s.battleTestMode || s.Argument(1) == "DIZERIVA";
  s.logoPending = !s.testPlayMode;
  s.titleShown = s.Argument(2) != "HideTitle";
  s.windowed = s.Argument(3) == "Window";
}

void SetSettingsStore(platform::SettingsStore* store) { Kes().settings = store; }

std::string ReadUserSetting(const std::string& name) {
  return Kes().settings ? Kes().settings->Read(name) : std::string();
}

std::string GetPackageFolder() {
  std::string folder = Kes().settings ? Kes().settings->Read(kRegistryPackageValue) : std::string();
  // Without a store, nothing is kept and the folder beside the game is looked up again on each
  // call.
  if (folder.empty()) {
    const std::string rur = ResolveGamePath(Startup().programFolder, "RUR", PathKind::Folder);
    if (!rur.empty()) {
      folder = rur;
      if (Kes().settings) Kes().settings->Write(kRegistryPackageValue, folder);
    }
  }
  return WithTrailingSeparator(folder);
}

std::string FindResourceFile(std::string_view baseName, std::string_view folder, ExtensionList extensions) {
  if (baseName.empty()) return {};
  std::string found = FindIn(Startup().programFolder, baseName, folder, extensions);
  if (!found.empty()) return found;
  const std::string package = GetPackageFolder();
  if (!package.empty()) {
    found = FindIn(package, baseName, folder, extensions);
    if (!found.empty()) return found;
  }
  // A non-empty result is therefore no proof that a file was found.
  return std::string(baseName);
}

std::string FindGameFile(std::string_view name) { return ResolveGamePath(Startup().programFolder, name); }

bool IsRiffFile(const std::string& path) { return base::ReadFileHead(path, 4) == "RIFF"; }

std::string TemporaryFolder() {
  std::string t = EnvFolder("TMPDIR");
  return t.empty() ? std::string("/tmp/") : t;
}

std::string DocumentsFolder() {
  const std::string home = EnvFolder("HOME");
  // This test comes first, so without HOME the temporary folder is used even when
  // XDG_DOCUMENTS_DIR is set.
  if (home.empty()) return TemporaryFolder();
  std::string documents = EnvFolder("XDG_DOCUMENTS_DIR");
  std::error_code ec;
  if (documents.empty() || !fs::is_directory(documents, ec)) documents = home + "Documents/";
  if (fs::is_directory(documents, ec)) return documents;
  if (fs::is_directory(home + "Desktop/", ec)) return home + "Desktop/";
  return home;
}

std::string SaveFolder() {
  const TStartupSettings& s = Startup();
  std::string folder = s.readOnlyInstallation ? DocumentsFolder() + s.gameFolderName + "/" : s.programFolder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  return folder;
}

}  // namespace kes
