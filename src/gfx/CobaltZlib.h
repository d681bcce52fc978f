/*
 * Wraps zlib's inflate and deflate state in owning objects: the constructor initialises or throws,
 * the caller drives the public z directly, and the destructor ends it.
 */
#pragma once
// zlib streams that always end, whichever way the reader leaves.

#include <zlib.h>

#include "gfx/CobaltError.h"

class TInflateStream {
 public:
  TInflateStream() {
    if (inflateInit(&z) != Z_OK) throw ECobaltError("Zlib Error");
  }
  ~TInflateStream() { inflateEnd(&z); }
  TInflateStream(const TInflateStream&) = delete;
  TInflateStream& operator=(const TInflateStream&) = delete;
  // Zeroed because inflateInit reads the allocator fields; null ones select zlib's defaults.
  z_stream z{};
};

class TDeflateStream {
 public:
  TDeflateStream() {
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw ECobaltError("Zlib Error");
  }
  ~TDeflateStream() { deflateEnd(&z); }
  TDeflateStream(const TDeflateStream&) = delete;
  TDeflateStream& operator=(const TDeflateStream&) = delete;
  z_stream z{};
};
