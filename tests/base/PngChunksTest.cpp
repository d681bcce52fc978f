#include <gtest/gtest.h>

#include "base/PngChunks.h"

namespace {

TEST(PngChunks, FramesChunksWithLengthTypeDataAndCrc) {
  std::vector<uint8_t> out;
  base::AppendPngSignature(out);
  base::AppendPngChunk(out, "IEND", {});
  // Every PNG ends in these twelve bytes, the CRC included.
  EXPECT_EQ(out, (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,  //
                                       0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));

  out.clear();
  const uint8_t data[3] = {1, 2, 3};
  base::AppendPngChunk(out, "abcd", data);
  // crc32 of "abcd\1\2\3", big-endian after the data.
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0, 3, 'a', 'b', 'c', 'd', 1, 2, 3, 0x35, 0xBA, 0x02, 0xB8}));
}

}  // namespace
