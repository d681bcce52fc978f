/*
 * Builds a picture of 4 by 4 face cells, 48 pixels square, writes it as a PNG and reads cell 6
 * back through LoadFaceSheet, plain and mirrored, into one reused sheet.
 */
#include <gtest/gtest.h>

#include "gfx/GR_FaceSheet.h"
#include "gfx/ImageTestSupport.h"

namespace {

TEST(FaceSheet, LoadsTheCellOfTheIndexMirroredOnRequest) {
  const auto dir = image_test::ScratchDir("faces");
  TCobaltBitmap set;
  set.SetFormat(8, 192, 192);
  // No pixel is 0, so painted cells differ from a cleared sheet. Cell 6 holds 7, with 23 down its
  // left column, which shows up on the right when mirrored.
  for (int y = 0; y < 192; ++y)
    for (int x = 0; x < 192; ++x) set.Row(y)[x] = static_cast<uint8_t>(1 + x / 48 + 4 * (y / 48) + 16 * (x % 48 == 0));
  const std::string path = (dir / "Faces.png").string();
  cobalt_image::WriteFileBytes(path, cobalt_image::WritePng(set));
  TCobaltSheet face;
  LoadFaceSheet(face, path, 6, false, true);  // column 2, row 1
  EXPECT_EQ(face.Width(), 48);
  EXPECT_TRUE(face.Transparent());
  EXPECT_EQ(face.Row(0)[0], 1 + 2 + 4 + 16);
  EXPECT_EQ(face.Row(47)[47], 1 + 2 + 4);
  LoadFaceSheet(face, path, 6, true, true);
  EXPECT_EQ(face.Row(0)[47], 1 + 2 + 4 + 16);
  EXPECT_EQ(face.Row(0)[0], 1 + 2 + 4);
  LoadFaceSheet(face, "", 6, false, true);
  EXPECT_TRUE(face.IsAreaClear(face.BoundsRect()));
  std::filesystem::remove_all(dir);
}

}  // namespace
