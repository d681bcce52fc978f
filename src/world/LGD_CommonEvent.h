#pragma once
// TKesgCommonEvent: the run-time side of the database's common events, one item per common event
// number. An auto-start common event is run by the main interpreter; a parallel one runs in the
// item's own interpreter every field frame while its switch allows it.

#include <cstdint>
#include <memory>
#include <vector>

#include "world/LGD_Scripter.h"

class TKesCommonEventItem;

class TKesgCommonEventItem : public TCatalogItem {
 public:
  explicit TKesgCommonEventItem(int32_t id) : TCatalogItem(id) {}
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // The database's common event of the same number; null when the database has none (a save made
  // with a longer list).
  const TKesCommonEventItem* Data() const;

  TKesgRegularScripter Interpreter;
};

// Saved as a list of the items by number.
class TKesgCommonEvent : public TCatalog {
 public:
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override {
    return std::make_unique<TKesgCommonEventItem>(id);
  }
  // Items 1 … the database's common event count, all idle.
  void Reset();
  // Adds the items a loaded list lacks, keeping the ones it has.
  void EnsureItems();
  // Both raise "Event script referenced a common event that does not exist." when there is none.
  TKesgCommonEventItem& ItemAt(size_t index) const;
  TKesgCommonEventItem& ItemById(int32_t id) const;
  // One field frame of a parallel common event whose switch allows it.
  static void RunParallel(TKesgCommonEventItem& item);
  // Whether the main interpreter would start this one now: the switch allows it, it starts on its
  // own and its script has more than the end line.
  static bool IsAutoStartReady(const TKesgCommonEventItem& item);
  // The hero takes no input while this holds.
  bool AnyAutoStartReady() const;
};
