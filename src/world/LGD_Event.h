#pragma once
// TKesgEvent: the run-time events of the current map, in the order of the map file. An event holds
// what the map's geometry asks of it so far: its cell, its through mode, its layer and what it
// shows (a sprite, or an upper-layer tile when it has no sprite name). Page selection, movement and
// scripts join it as the map characters grow.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKesEventItem;

class TKesgEventItem {
 public:
  enum : uint8_t { BelowCharacters, SameAsHero, AboveCharacters };

  explicit TKesgEventItem(int32_t id) : Id(id) {}
  // Stands on the map file event's cell and takes the look of its first page; an event without
  // pages is in through mode (invisible, blocking nothing).
  void SetUp(const TKesEventItem& data);
  // No sprite: the event shows upper-layer tile 10000 + SpriteIndex.
  bool ShowsTile() const { return SpriteName.empty(); }

  int32_t Id;
  // False while no page applies: the event is neither drawn nor in anyone's way.
  bool Active = true;
  int32_t X = 0, Y = 0;
  uint8_t Layer = SameAsHero;
  bool Through = false;
  std::string SpriteName;
  int32_t SpriteIndex = 0;
  // The look of the page: the sprite row (0 up, 1 right, 2 down, 3 left), the walking frame and
  // the translucency level (3 for a see-through page).
  uint8_t Facing = 2;
  int32_t AnimFrame = 1;
  int32_t Transparency = 0;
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
