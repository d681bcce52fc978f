#pragma once
// Attributes (physical or magical) and their rates per rank.

#include <array>

#include "data/Catalog.h"

class TKesAttribItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // Ranks 0..4 (A..E); 0 for any other rank.
  int32_t Rate(int rank) const { return rank >= 0 && rank <= 4 ? Rates[rank] : 0; }

  uint8_t Kind = 0;  // 0 physical, 1 magical
  std::array<int32_t, 5> Rates{};
};

class TKesAttrib : public TKesList<TKesAttribItem> {
 public:
  TKesAttrib() : TKesList(kes_message::kAttribute) {}
};
