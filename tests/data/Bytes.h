#pragma once
// Byte-level helpers for the data-file tests.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/ChunkStream.h"

using Bytes = std::vector<uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline Bytes Str(const std::string& s) {
  Bytes out;
  TChunkWriter(out).WriteString(s);
  return out;
}

inline std::string Hex(const Bytes& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// The payload of chunk `id` in an object encoding, or nullopt when the object does not carry it.
#include <optional>
inline std::optional<Bytes> FindChunk(const Bytes& object, uint32_t id) {
  TChunkReader r(object);
  for (;;) {
    uint32_t chunk = r.ReadVarUint();
    if (chunk == 0) return std::nullopt;
    uint32_t length = r.ReadVarUint();
    TChunkReader payload = r.Take(length);
    if (chunk == id) {
      auto span = payload.Bytes(0, length);
      return Bytes(span.begin(), span.end());
    }
  }
}
