#pragma once
// Helpers for the image tests: a scratch folder, pattern bitmaps, PNG chunk surgery and the real
// ImageMagick as a second encoder and decoder.

#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"

namespace image_test {

inline std::filesystem::path ScratchDir(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("player-tests-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::create_directories(dir);
  return dir;
}

// 8-bit picture with `colors` palette entries in use and a deterministic layout of indices.
inline TCobaltBitmap PatternBitmap(int w, int h, int colors = 11) {
  TCobaltBitmap b;
  b.SetFormat(8, w, h);
  for (int i = 0; i < 256; ++i)
    b.palette[i] = {static_cast<uint8_t>(i * 20), static_cast<uint8_t>(255 - i * 13), static_cast<uint8_t>(i * 7), 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = static_cast<uint8_t>((x * 3 + y * 5) % colors);
  return b;
}

// The same picture as 24-bit (blue, green, red in memory).
inline TCobaltBitmap ToTrueColor(const TCobaltBitmap& p) {
  TCobaltBitmap t;
  t.SetFormat(24, p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const TPaletteEntry& e = p.palette[p.Row(y)[x]];
      t.Row(y)[3 * x] = e.blue, t.Row(y)[3 * x + 1] = e.green, t.Row(y)[3 * x + 2] = e.red;
    }
  return t;
}

// Red, green, blue bytes of every pixel, whatever the depth.
inline std::vector<uint8_t> Rgb(const TCobaltBitmap& b) {
  std::vector<uint8_t> out;
  if (!b.HasPixels()) return out;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      if (b.bitsPerPixel == 8) {
        const TPaletteEntry& e = b.palette[b.Row(y)[x]];
        out.insert(out.end(), {e.red, e.green, e.blue});
      } else {
        const uint8_t* p = b.Row(y) + 3 * x;
        out.insert(out.end(), {p[2], p[1], p[0]});
      }
    }
  return out;
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

inline std::vector<Chunk> SplitChunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> chunks;
  for (size_t p = 8; p + 12 <= png.size();) {
    const uint32_t n = png[p] << 24 | png[p + 1] << 16 | png[p + 2] << 8 | png[p + 3];
    chunks.push_back({std::string(png.begin() + p + 4, png.begin() + p + 8),
                      std::vector<uint8_t>(png.begin() + p + 8, png.begin() + p + 8 + n)});
    p += 12 + n;
  }
  return chunks;
}

inline std::vector<uint8_t> JoinChunks(const std::vector<Chunk>& chunks, bool goodCrc = true) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  auto put32 = [&](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
  };
  for (const Chunk& c : chunks) {
    put32(static_cast<uint32_t>(c.data.size()));
    const size_t start = out.size();
    out.insert(out.end(), c.type.begin(), c.type.end());
    out.insert(out.end(), c.data.begin(), c.data.end());
    const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(c.data.size() + 4)));
    put32(goodCrc ? crc : ~crc);
  }
  return out;
}

// All IDAT data as one chunk list entry per `piece` bytes.
inline std::vector<Chunk> ResplitIdat(const std::vector<Chunk>& chunks, size_t piece) {
  std::vector<Chunk> out;
  std::vector<uint8_t> stream;
  for (const Chunk& c : chunks)
    if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
  bool placed = false;
  for (const Chunk& c : chunks) {
    if (c.type != "IDAT") {
      out.push_back(c);
    } else if (!placed) {
      placed = true;
      for (size_t p = 0; p < stream.size(); p += piece)
        out.push_back({"IDAT", std::vector<uint8_t>(stream.begin() + p, stream.begin() + std::min(stream.size(), p + piece))});
    }
  }
  return out;
}

constexpr const char* kConvert = "/usr/bin/convert";
inline bool HaveConvert() { return std::filesystem::exists(kConvert); }

// Runs ImageMagick with the given arguments; true on success.
inline bool Convert(const std::string& args) {
  const std::string cmd = std::string(kConvert) + " " + args + " 2>/dev/null";
  return std::system(cmd.c_str()) == 0;
}

// Decodes a file with ImageMagick into raw red, green, blue bytes.
inline std::vector<uint8_t> ConvertToRgb(const std::filesystem::path& file) {
  std::vector<uint8_t> out;
  const std::string cmd = std::string(kConvert) + " '" + file.string() + "' -depth 8 rgb:- 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return out;
  uint8_t buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.insert(out.end(), buf, buf + n);
  pclose(pipe);
  return out;
}

}  // namespace image_test
