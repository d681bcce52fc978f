// The XYZ reader on arbitrary bytes: a message or a picture, never a crash, a hang or a huge
// allocation. The picture then goes through the sheet copy the loaders end with.
#include <cstdint>
#include <exception>

#include "gfx/CobaltImage.h"
#include "gfx/CobaltSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const TCobaltBitmap bitmap = cobalt_image::ReadXyz({data, size});
    TCobaltSheet sheet;
    sheet.SetSize(16, 16);
    sheet.CopyFromBitmap(bitmap, {1, 1});
  } catch (const std::exception&) {
  }
  return 0;
}
