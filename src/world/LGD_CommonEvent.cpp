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

bool SwitchAllows(const TKesCommonEventItem& data) {
  return !data.UseSwitch || (Kes().system && Kes().system->GetSwitch(data.SwitchId) != 0);
}

}  // namespace

const TKesCommonEventItem* TKesgCommonEventItem::Data() const {
  return Kes().database ? Kes().database->CommonEvents.Find(Id) : nullptr;
}

void TKesgCommonEvent::Reset() {
  items_.clear();
  EnsureItems();
}

void TKesgCommonEvent::EnsureItems() {
  const int32_t count = DatabaseCount();
  const size_t before = items_.size();
  for (int32_t id = 1; id <= count; ++id)
    if (std::none_of(items_.begin(), items_.begin() + before, [id](const auto& item) { return item->Id == id; }))
      items_.push_back(std::make_unique<TKesgCommonEventItem>(id));
  std::sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
}

TKesgCommonEventItem& TKesgCommonEvent::ItemAt(size_t index) const {
  if (index >= items_.size()) throw EKesMissingData(kes_message::kCommonEvent);
  return *items_[index];
}

TKesgCommonEventItem& TKesgCommonEvent::ItemById(int32_t id) const {
  for (const auto& item : items_)
    if (item->Id == id) return *item;
  throw EKesMissingData(kes_message::kCommonEvent);
}

void TKesgCommonEvent::RunParallel(TKesgCommonEventItem& item) {
  const TKesCommonEventItem* data = item.Data();
  if (!data || !SwitchAllows(*data) || data->Trigger != TKesCommonEventItem::Parallel) return;
  if (!item.Interpreter.IsRunning()) item.Interpreter.Start(0, data->Script);
  item.Interpreter.RunFrame();
}

bool TKesgCommonEvent::IsAutoStartReady(const TKesgCommonEventItem& item) {
  const TKesCommonEventItem* data = item.Data();
  return data && SwitchAllows(*data) && data->Trigger == TKesCommonEventItem::AutoStart && data->Script.Count() > 1;
}

bool TKesgCommonEvent::AnyAutoStartReady() const {
  return std::any_of(items_.begin(), items_.end(), [](const auto& item) { return IsAutoStartReady(*item); });
}
