#pragma once
// Common events: command lists of the database that run on a trigger or when called.

#include "data/LD_EventScript.h"

class TKesCommonEventItem : public TKesBaseEventPageItem {
 public:
  enum : uint8_t { AutoStart = 3, Parallel = 4, CallOnly = 5 };
  using TKesBaseEventPageItem::TKesBaseEventPageItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;

  uint8_t Trigger = 0;
  bool UseSwitch = false;
  int32_t SwitchId = 1;
};

class TKesCommonEvent : public TKesList<TKesCommonEventItem> {
 public:
  TKesCommonEvent() : TKesList(kes_message::kCommonEvent) {}
};
