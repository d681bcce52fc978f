#pragma once
// Names of the game's switches and variables; the number of items is the number the game defines.

#include "data/Catalog.h"

class TKesSwitchItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool) override {
    if (id == 1) d.String("name", Name, true);
  }
  KES_CHUNK_IDS()
};

class TKesVariableItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool) override {
    if (id == 1) d.String("name", Name, true);
  }
  KES_CHUNK_IDS()
};

class TKesSwitch : public TKesList<TKesSwitchItem> {
 public:
  TKesSwitch() : TKesList(kes_message::kSwitch) {}
};

class TKesVariable : public TKesList<TKesVariableItem> {
 public:
  TKesVariable() : TKesList(kes_message::kVariable) {}
};
