/*
 * Sizes the sheet to one face, then loads the cell that index counts row by row: 6 starts at (96,
 * 48).
 */
#include "gfx/GR_FaceSheet.h"

#include "gfx/CobaltSheet.h"

void LoadFaceSheet(TCobaltSheet& face, const std::string& path, int index, bool flipped, bool raiseErrors) {
  face.SetAutoSize(false);
  face.SetSize(48, 48);
  face.SetTransparent(true);
  if (path.empty()) {
    face.Clear();
    return;
  }
  face.LoadFromFile(path, {48 * (index % 4), 48 * (index / 4)}, raiseErrors);
  if (flipped) face.MirrorHorizontal();
}
