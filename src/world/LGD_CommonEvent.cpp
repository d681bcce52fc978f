/*
 * Pairs the database's common events with run-time items that own an interpreter, and decides from
 * switch and trigger whether a script may run. An item keeps no pointer to its database entry but
 * looks it up by number at each use, so an item whose entry is gone simply stays idle.
 */
#include "world/LGD_CommonEvent.h"

#include <algorithm>

#include "data/DataError.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "world/LGD_System.h"

namespace {

int32_t DatabaseCount() {
  return Kes().database ? static_cast<int32_t>(Kes().database->CommonEvents.Count()) : 0;
}

// Without a system object an event bound to a switch is held back, while one that uses no switch
// still passes.
bool SwitchAllows(const TKesCommonEventItem& data) {
  return !data.UseSwitch || (Kes().system && Kes().system->GetSwitch(data.SwitchId) != 0);
}

}  // namespace

const TKesCommonEventItem* TKesgCommonEventItem::Data() const {
  return Kes().database ? Kes().database->CommonEvents.Find(Id) : nullptr;
}

void TKesgCommonEventItem::Describe(int id, TCatalogVarData& d, bool) {
  if (id == 1) d.Object("interpreter", Interpreter);
}

void TKesgCommonEvent::Reset() {
  Clear();
  EnsureItems();
}

void TKesgCommonEvent::EnsureItems() {
  const int32_t count = DatabaseCount();
  for (int32_t id = 1; id <= count; ++id) GetOrCreateItem(id);
}

TKesgCommonEventItem& TKesgCommonEvent::ItemAt(size_t index) const {
  if (index >= items_.size()) throw EKesMissingData(kes_message::kCommonEvent);
  return static_cast<TKesgCommonEventItem&>(*items_[index]);
}

TKesgCommonEventItem& TKesgCommonEvent::ItemById(int32_t id) const {
  if (TCatalogItem* item = FindItem(id)) return static_cast<TKesgCommonEventItem&>(*item);
  throw EKesMissingData(kes_message::kCommonEvent);
}

void TKesgCommonEvent::RunParallel(TKesgCommonEventItem& item) {
  const TKesCommonEventItem* data = item.Data();
  // Returning here leaves the interpreter as it stands, so a script cut off by its switch goes on
  // from the same place once the switch allows it again.
  if (!data || !SwitchAllows(*data) || data->Trigger != TKesCommonEventItem::Parallel) return;
  // Starting only when idle lets a long script continue over several frames; a finished one begins
  // again on the next call.
  if (!item.Interpreter.IsRunning()) item.Interpreter.Start(0, data->Script);
  item.Interpreter.RunFrame();
}

bool TKesgCommonEvent::IsAutoStartReady(const TKesgCommonEventItem& item) {
  const TKesCommonEventItem* data = item.Data();
  return data && SwitchAllows(*data) && data->Trigger == TKesCommonEventItem::AutoStart && data->Script.Count() > 1;
}

bool TKesgCommonEvent::AnyAutoStartReady() const {
  return std::any_of(items_.begin(), items_.end(), [](const auto& item) { return IsAutoStartReady(static_cast<const TKesgCommonEventItem&>(*item)); });
}
