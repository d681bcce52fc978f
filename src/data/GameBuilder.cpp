/*
 * Builds a game in memory and writes it out as a folder. TScriptBuilder adds command lines to an
 * event's list and tracks the indent that each new line gets, while TGameBuilder holds the
 * database, the map tree and the maps. The tree's root is made first, maps hang below it or below
 * one another, and WriteTo serialises everything at the end.
 */
#include "data/GameBuilder.h"

#include "data/DataFile.h"

TScriptBuilder& TScriptBuilder::Line(int32_t code, std::string text, std::vector<int32_t> args) {
  const TKesOwnedScriptLine line{code, indent_, std::move(text), std::move(args)};
  size_t count = list_.Count();
  // Keeps the end line last: with [A, end] the count is 2, so the new line goes in at index 1 and
  // gives [A, new, end].
  if (count > 0 && list_.Line(count - 1).Code == 0)
    list_.Insert(count - 1, line);
  else
    list_.Append(line);
  return *this;
}

TScriptBuilder& TScriptBuilder::Case(int32_t n, std::string text) {
  // Every case after the first closes the body before it.
  if (inCase_) Indent(-1);
  inCase_ = true;
  // The case line sits level with its Choices line and only its body is deeper: with Choices at 0,
  // case 1 is at 0, its body at 1, and case 2 steps back to 0.
  return Line(20140, std::move(text), {n}).Indent(1);
}

// "a\nb" gives a ShowMessage line "a" and a MessageLine line "b". Empty text still gives one empty
// line, and a trailing newline adds an empty last line.
TScriptBuilder& TScriptBuilder::Message(std::string_view text) {
  int32_t code = ShowMessage;
  for (;;) {
    size_t end = text.find('\n');
    Line(code, std::string(text.substr(0, end)));
    if (end == std::string_view::npos) return *this;
    text.remove_prefix(end + 1);
    code = MessageLine;
  }
}

TGameBuilder::TGameBuilder() {
  auto& root = tree_.GetOrCreate(0);
  root.Type = TKesMapTreeItem::RootEntry;
  tree_.Order.push_back(0);
}

TKesPlayerItem& TGameBuilder::AddActor(std::string name, std::string characterName, int32_t characterIndex) {
  TKesPlayerItem& actor = firstActor_ ? database_.Actors.ById(1) : database_.Actors.Append();
  firstActor_ = false;
  actor.Name = std::move(name);
  actor.CharacterName = std::move(characterName);
  actor.CharacterIndex = characterIndex;
  return actor;
}

TKesMap& TGameBuilder::AddMap(int32_t id, std::string name, int32_t width, int32_t height, int32_t parent) {
  auto& entry = tree_.GetOrCreate(id);
  entry.Name = std::move(name);
  entry.Type = TKesMapTreeItem::MapEntry;
  entry.ParentId = parent;
  // The depth is taken from the parent's entry, so a parent map has to be added before its
  // children.
  entry.Depth = tree_.ById(parent).Depth + 1;
  tree_.Order.push_back(id);
  auto& map = maps_[id];
  // Each map has its own allocation, so a returned reference stays valid while maps with other ids
  // are added. Reusing an id destroys the earlier map.
  map = std::make_unique<TKesMap>();
  map->Id = id;
  map->SetSize(width, height);
  return *map;
}

TKesMap& TGameBuilder::Map(int32_t id) const {
  auto it = maps_.find(id);
  if (it == maps_.end()) throw EKesMissingData(kes_message::kMap);
  return *it->second;
}

TKesEventItem& TGameBuilder::AddEvent(TKesMap& map, int32_t x, int32_t y, std::string name) {
  auto& event = map.Events.Append();
  event.X = x, event.Y = y;
  event.Name = std::move(name);
  return event;
}

void TGameBuilder::WriteTo(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  WriteDataFile(folder / TKesDatabase::kFileName, database_.WriteToBuffer());
  WriteDataFile(folder / TKesMapTree::kFileName, tree_.WriteToBuffer());
  // Files are written one by one, maps in ascending id; if one throws, those already written stay.
  for (auto& [id, map] : maps_) WriteDataFile(folder / MapFileName(id), map->WriteToBuffer());
}
