// player-data image FILE OUT.png: loads a picture the way the runtime does (reader chosen by the
// first bytes, the sheet loader raising errors) and writes what the sheet then holds, through its
// 256-colour palette, as an RGB PNG. A refused picture prints the file's name and the reader's
// message (the one the game would show) and exits 1.
#include <cstdio>

#include "Command.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"
#include "gfx/CobaltSheet.h"

namespace {

int RunImage(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: player-data image FILE OUT.png\n");
    return 2;
  }
  TCobaltSheet sheet;
  sheet.SetAutoSize(true);
  try {
    sheet.LoadFromFile(args[0], true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "player-data image: %s: %s\n", QuotedName(args[0]).c_str(), Printable(e.what()).c_str());
    return 1;
  }
  TCobaltBitmap rgb;
  rgb.SetFormat(24, sheet.Width(), sheet.Height());
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) {
      const TPaletteEntry& e = sheet.Palette(sheet.Row(y)[x]);
      uint8_t* p = rgb.Row(y) + 3 * x;
      p[0] = e.blue, p[1] = e.green, p[2] = e.red;
    }
  cobalt_image::WriteFileBytes(args[1], cobalt_image::WritePng(rgb));
  return 0;
}

const PlayerDataCommand kImage("image", "FILE OUT.png   check a picture as the runtime loads it", RunImage);

}  // namespace
