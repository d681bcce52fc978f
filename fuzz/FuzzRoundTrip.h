#pragma once
// Shared by the data-file fuzz targets: any input must either load or raise a data-file error;
// whatever loads must write, load again and write the same bytes.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

template <class TRecord>
int FuzzRoundTrip(const uint8_t* data, size_t size) {
  std::vector<uint8_t> first;
  try {
    TRecord record;
    record.LoadFromBuffer(std::span<const uint8_t>(data, size));
    first = record.WriteToBuffer();
  } catch (const std::runtime_error&) {
    return 0;
  }
  TRecord again;
  again.LoadFromBuffer(first);
  if (again.WriteToBuffer() != first) std::abort();
  return 0;
}
