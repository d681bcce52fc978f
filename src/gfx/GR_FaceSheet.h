#pragma once
// The message face: one 48 x 48 cell of a face-set picture (4 cells across, 4 down) loaded into the
// system state's face sheet, mirrored for faces that look the other way.

#include <string>

class TCobaltSheet;

// `path` is already resolved by the resource lookup; an empty path clears the sheet to index 0.
// The sheet is made 48 x 48 and Transparent.
void LoadFaceSheet(TCobaltSheet& face, const std::string& path, int index, bool flipped, bool raiseErrors);
