#pragma once
// The folders a running game may read from: its own folder, the shared asset package and the
// folder its saves live in. Names in game data are resolved inside the first two; whatever the
// resource lookup leaves unresolved is passed on under its bare name, and this rule is what keeps
// the loaders from opening it relative to the current folder or as the absolute path it may be.

#include <string>

namespace kes {

// True when `path` is absolute and lies inside one of those folders. Relative paths are refused:
// every path the runtime builds for a game starts at one of its folders.
bool IsGameReadablePath(const std::string& path);

// True when `path` is absolute and, taken lexically, inside `folder`.
bool IsInsideFolder(const std::string& folder, const std::string& path);

}  // namespace kes
