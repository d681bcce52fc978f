#pragma once
// Builds a whole game folder over the real records, for tests and the demo generator:
//
//   TGameBuilder game;
//   game.AddActor("Aldo", "Hero1");
//   TKesMap& town = game.AddMap(1, "Town", 20, 15);
//   TScriptBuilder(game.AddEvent(town, 5, 4, "Elder").Pages[0].Script).Message("Welcome.");
//   game.SetStart(1, 10, 7);
//   game.WriteTo(folder);

#include <filesystem>
#include <map>
#include <memory>

#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

// Appends command lines to a list, in front of its closing end line (code 0) when it has one.
class TScriptBuilder {
 public:
  enum : int32_t { ShowMessage = 10110, MessageLine = 20110 };
  explicit TScriptBuilder(TKesEventScriptList& list) : list_(list) {}
  TScriptBuilder& Line(int32_t code, std::string text = {}, std::vector<int32_t> args = {});
  // One show-message line per message; further lines of `text` (split at '\n') continue it.
  TScriptBuilder& Message(std::string_view text);
  // Lines added from now on sit `delta` levels deeper (or shallower).
  TScriptBuilder& Indent(int delta) { indent_ += delta; return *this; }

  // The everyday commands, so a test reads like the script it builds. Structures open with If…,
  // Loop or Choices and close with EndIf, EndLoop or EndChoices; their bodies are indented.
  enum Compare : int32_t { Equal, AtLeast, AtMost, Greater, Less, NotEqual };
  enum Op : int32_t { Set, Add, Subtract, Multiply, Divide, Remainder };
  TScriptBuilder& Switch(int32_t id, bool on) { return Line(10210, {}, {0, id, 0, on ? 0 : 1}); }
  TScriptBuilder& Variable(int32_t id, Op op, int32_t value) { return Line(10220, {}, {0, id, 0, op, 0, value}); }
  TScriptBuilder& IfSwitch(int32_t id, bool on = true) { return Line(12010, {}, {0, id, on ? 0 : 1}).Indent(1); }
  TScriptBuilder& IfVariable(int32_t id, Compare compare, int32_t value) {
    return Line(12010, {}, {1, id, 0, value, compare}).Indent(1);
  }
  TScriptBuilder& Else() { return Indent(-1).Line(22010).Indent(1); }
  TScriptBuilder& EndIf() { return Indent(-1).Line(22011); }
  TScriptBuilder& Loop() { return Line(12210).Indent(1); }
  TScriptBuilder& EndLoop() { return Indent(-1).Line(22210); }
  TScriptBuilder& Break() { return Line(12220); }
  TScriptBuilder& Label(int32_t n) { return Line(12110, {}, {n}); }
  TScriptBuilder& Jump(int32_t n) { return Line(12120, {}, {n}); }
  // Tenths of a second.
  TScriptBuilder& Wait(int32_t tenths) { return Line(11410, {}, {tenths}); }
  // `cancel`: 0 refused, 1-4 the case it picks, 5 a case of its own. Each Case opens a body.
  TScriptBuilder& Choices(int32_t cancel) {
    inCase_ = false;
    return Line(10140, {}, {cancel});
  }
  TScriptBuilder& Case(int32_t n, std::string text = {});
  TScriptBuilder& EndChoices() {
    inCase_ = false;
    return Indent(-1).Line(20141);
  }
  TScriptBuilder& CallCommonEvent(int32_t id) { return Line(1005, {}, {id}); }
  TScriptBuilder& EraseEvent() { return Line(12320); }
  TScriptBuilder& Face(std::string name, int32_t index, bool right = false, bool flipped = false) {
    return Line(10130, std::move(name), {index, right ? 1 : 0, flipped ? 1 : 0});
  }

 private:
  TKesEventScriptList& list_;
  int32_t indent_ = 0;
  bool inCase_ = false;
};

class TGameBuilder {
 public:
  TGameBuilder();

  TKesDatabase& Database() { return database_; }
  TKesMapTree& Tree() { return tree_; }

  // The first call names the database's default actor 1; later calls append actors.
  TKesPlayerItem& AddActor(std::string name, std::string characterName = {}, int32_t characterIndex = 0);
  // A map file and its tree entry under `parent` (0: top level).
  TKesMap& AddMap(int32_t id, std::string name, int32_t width = 20, int32_t height = 15, int32_t parent = 0);
  TKesMap& Map(int32_t id) const;
  // An event with its one default page.
  TKesEventItem& AddEvent(TKesMap& map, int32_t x, int32_t y, std::string name = {});
  void SetStart(int32_t mapId, int32_t x, int32_t y) { tree_.Start.Set(TKesMapStartPosition::Party, mapId, x, y); }

  // Velmar.ldb, Velmar.lmt and one Map%.4d.lmu per map; creates the folder.
  void WriteTo(const std::filesystem::path& folder);

 private:
  TKesDatabase database_;
  TKesMapTree tree_;
  std::map<int32_t, std::unique_ptr<TKesMap>> maps_;
  bool firstActor_ = true;
};
