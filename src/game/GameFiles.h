#pragma once
// Turning names from a game made on Windows into paths on this machine: any case of folder, base
// name and extension, `\` or `/` between the parts, and never a way out of the folder it starts in.

#include <string>
#include <string_view>

namespace kes {

enum class PathKind { File, Folder };

// Resolves `relative` inside `root` (which must end in a separator). Returns the existing path of
// the given kind, or the empty string. A relative name that is absolute (a leading separator or a
// drive letter) or that has a ".." part is refused: it resolves to nothing.
std::string ResolveGamePath(const std::string& root, std::string_view relative, PathKind kind = PathKind::File);

// True when the name could escape the folder it is looked up in.
bool IsEscapingName(std::string_view relative);

// ASCII-only case folding: the same rule Windows applies to the names games use.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Makes sure a folder path ends in the separator.
std::string WithTrailingSeparator(std::string folder);

}  // namespace kes
