/*
 * Resolves a game's file name by walking it one part at a time from the root and matching each
 * part against the real directory entries. Names that could leave the root are refused before the
 * disk is touched. A part that cannot be found ends the walk with an empty result, and the kind of
 * the final entry is checked last.
 */
#include "game/GameFiles.h"

#include <filesystem>
#include <vector>

namespace kes {
namespace fs = std::filesystem;

namespace {

// Empty parts are dropped, so "a//b\" gives "a" and "b". The views point into `relative`, which
// must outlive them.
std::vector<std::string_view> SplitParts(std::string_view relative) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= relative.size(); ++i) {
    // The extra turn at i == size closes the last part, which has no separator after it.
    if (i == relative.size() || relative[i] == '/' || relative[i] == '\\') {
      if (i > start) parts.push_back(relative.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds the entry of `folder` named `part` in any case; an exact match wins.
bool FindEntry(const fs::path& folder, std::string_view part, fs::path& found) {
  std::error_code ec;
  fs::path exact = folder / std::string(part);
  // symlink_status does not follow a link, so a dangling link counts as found here and fails only
  // at the kind check in ResolveGamePath.
  if (fs::exists(fs::symlink_status(exact, ec))) {
    found = std::move(exact);
    return true;
  }
  // With an error code, an unreadable or missing folder ends the loop instead of throwing, and
  // counts as no match.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualsIgnoringCase(it->path().filename().string(), part)) {
      found = it->path();
      return true;
    }
  }
  return false;
}

}  // namespace

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool IsEscapingName(std::string_view relative) {
  if (relative.empty()) return false;
  if (relative.front() == '/' || relative.front() == '\\') return true;
  if (relative.size() >= 2 && relative[1] == ':') return true;  // a drive letter
  for (std::string_view part : SplitParts(relative))
    if (part == "..") return true;
  return false;
}

std::string WithTrailingSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  return folder;
}

std::string ResolveGamePath(const std::string& root, std::string_view relative, PathKind kind) {
  if (root.empty() || IsEscapingName(relative)) return {};
  fs::path current(root);
  for (std::string_view part : SplitParts(relative)) {
    if (part == ".") continue;
    fs::path next;
    if (!FindEntry(current, part, next)) return {};
    current = std::move(next);
  }
  std::error_code ec;
  // An empty name leaves `current` at the root, so it resolves as a Folder but not as a File.
  const bool ok = kind == PathKind::File ? fs::is_regular_file(current, ec) : fs::is_directory(current, ec);
  return ok ? current.string() : std::string();
}

}  // namespace kes
