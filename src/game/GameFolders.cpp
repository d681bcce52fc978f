/*
 * Decides by path text whether a file lies in one of the folders the game may read. IsInsideFolder
 * normalises both paths and compares them part by part, and IsGameReadablePath tries the folders
 * in turn.
 */
#include "game/GameFolders.h"

#include <algorithm>
#include <filesystem>

#include "game/Startup.h"

namespace kes {
namespace fs = std::filesystem;

bool IsInsideFolder(const std::string& folder, const std::string& path) {
  if (folder.empty()) return false;
  fs::path p = fs::path(path).lexically_normal();
  if (!p.is_absolute()) return false;
  // Drops a trailing separator, whose empty last part would make the folder count as inside
  // itself.
  if (p.filename().empty()) p = p.parent_path();
  std::error_code ec;
  fs::path root = fs::absolute(folder, ec).lexically_normal();
  if (ec) return false;
  if (root.filename().empty()) root = root.parent_path();  // the trailing separator
  // Comparing parts, not characters, keeps "/games/ab" out of "/games/a".
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
  return rootEnd == root.end() && pathAt != p.end();
}

bool IsGameReadablePath(const std::string& path) {
  const TStartupSettings& s = Startup();
  if (IsInsideFolder(s.programFolder, path) || IsInsideFolder(GetPackageFolder(), path)) return true;
  // A read-only installation keeps its saves in the user's documents.
  return s.readOnlyInstallation && !s.gameFolderName.empty() &&
         IsInsideFolder(DocumentsFolder() + s.gameFolderName + "/", path);
}

}  // namespace kes
