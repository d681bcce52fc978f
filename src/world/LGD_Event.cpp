#include "world/LGD_Event.h"

#include "data/LD_Event.h"

void TKesgEventItem::SetUp(const TKesEventItem& data) {
  X = data.X, Y = data.Y;
  if (data.Pages.Count() == 0) {
    Active = false;
    Through = true;
    return;
  }
  const TKesEventPageItem& page = data.Pages[0];
  SpriteName = page.CharacterName;
  SpriteIndex = page.CharacterIndex;
  Layer = page.Layer;
  Facing = static_cast<uint8_t>(page.Direction & 3);
  AnimFrame = page.Frame;
  Transparency = page.Transparent ? 3 : 0;
  Through = false;
}

void TKesgEventItem::DecideMove() { RunMoveRoute(ForcedRoute, ForcedRouteIndex, true); }

TKesgEventItem& TKesgEvent::ItemAt(size_t index) const {
  if (index >= items_.size()) throw EKesMissingData(kes_message::kEvent);
  return *items_[index];
}

TKesgEventItem& TKesgEvent::ItemById(int32_t id) const {
  for (const auto& item : items_)
    if (item->Id == id) return *item;
  throw EKesMissingData(kes_message::kEvent);
}

TKesgEventItem& TKesgEvent::Append(int32_t id) { return *items_.emplace_back(std::make_unique<TKesgEventItem>(id)); }
