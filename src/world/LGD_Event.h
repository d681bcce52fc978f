#pragma once
// TKesgEvent: the run-time events of the current map, in the order of the map file. An event is a
// map character that takes its look from its first page; page selection, the page's own movement
// and scripts join it later.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/LGD_Character.h"

class TKesEventItem;

class TKesgEventItem : public TKesgCharacter {
 public:
  explicit TKesgEventItem(int32_t id) : TKesgCharacter(id) {}
  KES_CHUNK_IDS()
  // Stands on the map file event's cell and takes the look of its first page; an event without
  // pages is in through mode (invisible, blocking nothing).
  void SetUp(const TKesEventItem& data);
  // While standing: a route forced on the event by a script.
  void DecideMove() override;
};

class TKesgEvent {
 public:
  size_t Count() const { return items_.size(); }
  // Both raise "Event script referenced an event that does not exist." when there is none.
  TKesgEventItem& ItemAt(size_t index) const;
  TKesgEventItem& ItemById(int32_t id) const;
  TKesgEventItem& Append(int32_t id);
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TKesgEventItem>> items_;
};
