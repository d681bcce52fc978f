#pragma once
// Per-condition and per-attribute byte arrays (ranks or set membership), one byte per id from 1.
// Lookups outside the stored bytes give the array's default; writing drops trailing defaults.

#include <cstdint>
#include <vector>

inline uint8_t RankAt(const std::vector<uint8_t>& bytes, int64_t id, uint8_t fallback) {
  return id >= 1 && id <= static_cast<int64_t>(bytes.size()) ? bytes[id - 1] : fallback;
}

inline void ResizeRanks(std::vector<uint8_t>& bytes, int32_t& count, int n, uint8_t fill) {
  bytes.resize(n > 0 ? n : 0, fill);
  count = static_cast<int32_t>(bytes.size());
}

// Cuts the array after its last entry that differs from `fill`, and to at most `limit` entries
// when the limit is known (not negative); the count follows.
inline void TrimRanks(std::vector<uint8_t>& bytes, int32_t& count, uint8_t fill, int64_t limit) {
  size_t keep = bytes.size();
  while (keep > 0 && bytes[keep - 1] == fill) --keep;
  if (limit >= 0 && static_cast<size_t>(limit) < keep) keep = static_cast<size_t>(limit);
  bytes.resize(keep);
  count = static_cast<int32_t>(keep);
}

// Arrays written as they stand: only the count is brought in line with the bytes.
inline void SyncCount(const std::vector<uint8_t>& bytes, int32_t& count) { count = static_cast<int32_t>(bytes.size()); }

// Lookup bounded by a count chunk as well as by the stored bytes.
inline uint8_t RankAtCounted(const std::vector<uint8_t>& bytes, int32_t count, int64_t id, uint8_t fallback) {
  return id >= 1 && id <= count ? RankAt(bytes, id, fallback) : fallback;
}
