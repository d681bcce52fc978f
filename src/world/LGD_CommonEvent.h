#pragma once
// TKesgCommonEvent: the run-time side of the database's common events, one item per common event
// number. An auto-start common event is run by the main interpreter; a parallel one runs in the
// item's own interpreter every field frame while its switch allows it.

#include <cstdint>
#include <memory>
#include <vector>

#include "world/LGD_Scripter.h"

class TKesCommonEventItem;

class TKesgCommonEventItem {
 public:
  explicit TKesgCommonEventItem(int32_t id) : Id(id) {}
  // The database's common event of the same number; null when the database has none (a save made
  // with a longer list).
  const TKesCommonEventItem* Data() const;

  int32_t Id;
  TKesgRegularScripter Interpreter;
};

class TKesgCommonEvent {
 public:
  // Items 1 … the database's common event count, all idle.
  void Reset();
  // Adds the items a loaded list lacks, keeping the ones it has.
  void EnsureItems();
  size_t Count() const { return items_.size(); }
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

 private:
  std::vector<std::unique_ptr<TKesgCommonEventItem>> items_;
};
