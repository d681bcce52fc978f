/*
 * Holds the settings of a piece of music or a sound effect as small value objects. Construction
 * calls Reset; the defaults, such as volume 100 and balance 50, are given in Describe, not in the
 * zero initialisers.
 */
#pragma once
// Music and sound-effect settings, nested wherever a piece of music or a sound is configured.

#include "data/Catalog.h"

class TKesMusic : public TCatalogBaseItem {
 public:
  static constexpr const char* kOff = "(OFF)";
  TKesMusic() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void CopyFrom(const TKesMusic& o) { Name = o.Name, FadeIn = o.FadeIn, Volume = o.Volume, Tempo = o.Tempo, Balance = o.Balance; }
  // Compares the same five fields that CopyFrom copies; a new setting has to be added to both and
  // to Describe.
  bool operator==(const TKesMusic& o) const {
    return Name == o.Name && FadeIn == o.FadeIn && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
  }
  // Exact match with the marker, so an empty name does not count as off.
  bool IsOff() const { return Name == kOff; }

  std::string Name;
  int32_t FadeIn = 0;   // milliseconds
  int32_t Volume = 0;   // percent
  int32_t Tempo = 0;    // percent
  int32_t Balance = 0;  // 0 left .. 50 centre .. 100 right
};

class TKesSound : public TCatalogBaseItem {
 public:
  TKesSound() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void CopyFrom(const TKesSound& o) { Name = o.Name, Volume = o.Volume, Tempo = o.Tempo, Balance = o.Balance; }
  bool operator==(const TKesSound& o) const {
    return Name == o.Name && Volume == o.Volume && Tempo == o.Tempo && Balance == o.Balance;
  }
  bool IsOff() const { return Name == TKesMusic::kOff; }

  std::string Name;
  int32_t Volume = 0;
  int32_t Tempo = 0;
  int32_t Balance = 0;
};
