#include "app/StateDump.h"

#include <nlohmann/json.hpp>

#include "app/KesNameWindows.h"
#include "app/LS_Name.h"
#include "app/LS_Shop.h"
#include "base/AtomicFile.h"
#include "battle/BattleRules.h"
#include "battle/LS_Battle.h"
#include "data/GameText.h"
#include "game/KesRuntime.h"
#include "menu/LS_Menu.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_Character.h"
#include "world/LGD_System.h"

namespace kes {

std::string DumpText(std::string_view gameText) { return GameTextToUtf8(gameText, Kes().codec); }

namespace {

// The units of both sides and the actions carried out last; a side is "party" or "troop" and an id
// is the unit's: the actor's database id, or the enemy's troop position + 1.
constexpr size_t kLastActions = 8;

const char* SideName(bool enemy) { return enemy ? "troop" : "party"; }

nlohmann::ordered_json BattleJson(const TKesBattleRules& battle) {
  auto units = nlohmann::ordered_json::array();
  for (const auto* side : {&battle.Party(), &battle.Troop()})
    for (const TKesgUnitItem* unit : *side) {
      auto conditions = nlohmann::ordered_json::array();
      for (int id = 1; id <= unit->Conditions.Count(); ++id)
        if (unit->HoldsCondition(id)) conditions.push_back(id);
      units.push_back({{"side", SideName(unit->IsEnemy())},
                       {"id", unit->Id},
                       {"present", unit->Present},
                       {"hp", unit->Hp},
                       {"sp", unit->Sp},
                       {"conditions", std::move(conditions)},
                       {"gauge", unit->AtbGauge}});
    }
  auto actions = nlohmann::ordered_json::array();
  const auto& log = battle.Log();
  for (size_t i = log.size() > kLastActions ? log.size() - kLastActions : 0; i < log.size(); ++i) {
    const TKesBattleLogEntry& entry = log[i];
    auto hits = nlohmann::ordered_json::array();
    for (const TKesBattleLogEntry::Hit& hit : entry.hits)
      hits.push_back({{"side", SideName(hit.enemy)},
                      {"id", hit.id},
                      {"hp", hit.hpAfter - hit.hpBefore},
                      {"sp", hit.spAfter - hit.spBefore},
                      {"missed", hit.missed},
                      {"critical", hit.critical}});
    actions.push_back({{"side", SideName(entry.enemy)},
                       {"id", entry.id},
                       {"kind", entry.kind},
                       {"basic", entry.basicType},
                       {"skill", entry.skillId},
                       {"item", entry.itemId},
                       {"hits", std::move(hits)}});
  }
  return {{"formation", battle.formation},
          {"escapeChance", battle.escapeChance},
          {"outcome", battle.outcome},
          {"units", std::move(units)},
          {"actions", std::move(actions)}};
}

}  // namespace

std::string StateDumpJson(const TDumpContext& context) {
  const TKesgSystem* system = Kes().system;
  // Ordered: keys stay in the order they were added, so existing expectations never move.
  nlohmann::ordered_json dump;
  dump["scene"] = system ? system->SceneId : 0;
  dump["frame"] = system ? system->FrameCount : 0;
  dump["slot"] = context.slot;
  auto switches = nlohmann::ordered_json::array(), variables = nlohmann::ordered_json::array();
  if (system) {
    for (int i = 1; i <= system->SwitchCount(); ++i) switches.push_back(system->GetSwitch(i) != 0);
    for (int i = 1; i <= system->VariableCount(); ++i) variables.push_back(system->GetVariable(i));
  }
  dump["switches"] = std::move(switches);
  dump["variables"] = std::move(variables);
  // A message is ours (ASCII) or names a host path (UTF-8 already) or game data (the game's bytes):
  // only the last needs decoding.
  if (context.error) dump["error"] = IsValidUtf8(*context.error) ? *context.error : DumpText(*context.error);
  else dump["error"] = nullptr;
  if (const TKesgCharacter* hero = Kes().hero) {
    dump["map"] = hero->MapId;
    dump["hero"] = {{"x", hero->X}, {"y", hero->Y}, {"direction", hero->Direction}};
  }
  // The lines as the window holds them after their names and values were filled in; the 3-pixel
  // space byte is written back as the code "\_" that makes it, so a line reads as its author wrote it.
  auto message = nlohmann::ordered_json::array();
  if (const TKesMessageWindow* window = Kes().messageWindow; window && window->Exists())
    for (std::string line : window->Lines()) {
      for (size_t at = 0; (at = line.find('\x01', at)) != std::string::npos; at += 2) line.replace(at, 1, "\\_");
      message.push_back(DumpText(line));
    }
  dump["message"] = std::move(message);
  if (const TKesgPartyInfo* party = Kes().partyInfo) {
    dump["party"] = party->Members();
    dump["gold"] = party->Gold();
    auto items = nlohmann::ordered_json::object();
    for (const TKesgPartyInfo::TInventoryEntry& entry : party->Inventory())
      items[std::to_string(entry.id)] = entry.count;
    dump["items"] = std::move(items);
  }
  if (const TKesgPlayer* heroes = Kes().player) {
    auto actors = nlohmann::ordered_json::array();
    for (size_t i = 0; i < heroes->Count(); ++i) {
      const TKesgPlayerItem& hero = heroes->ActorAt(static_cast<int64_t>(i));
      auto conditions = nlohmann::ordered_json::array(), equipment = nlohmann::ordered_json::array(),
           skills = nlohmann::ordered_json::array();
      for (int id = 1; id <= hero.Conditions.Count(); ++id)
        if (hero.HoldsCondition(id)) conditions.push_back(id);
      for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) equipment.push_back(hero.EquipmentAt(slot));
      for (int k = 0; k < hero.SkillCount(); ++k) skills.push_back(hero.SkillAt(k));
      actors.push_back({{"id", hero.Id},
                        {"name", DumpText(hero.GetName())},
                        {"title", DumpText(hero.GetTitle())},
                        {"class", hero.ClassId},
                        {"level", hero.Level},
                        {"exp", hero.Exp},
                        {"hp", hero.Hp},
                        {"maxHp", hero.MaxHp()},
                        {"sp", hero.Sp},
                        {"maxSp", hero.MaxSp()},
                        {"attack", hero.Attack()},
                        {"defense", hero.Defense()},
                        {"spirit", hero.Spirit()},
                        {"agility", hero.Agility()},
                        {"conditions", std::move(conditions)},
                        {"equipment", std::move(equipment)},
                        {"skills", std::move(skills)}});
    }
    dump["actors"] = std::move(actors);
  }
  // The menu's screen is its state number: 0 the commands and the party, 1 items, 2 an item's
  // target, 3 skills, 4 a skill's target, 5 teleport, 6 equipment, 7 quit, 8 status, 9 order.
  if (system && system->SceneId == sceneMenu)
    if (const auto* menu = dynamic_cast<const TKesMenuScene*>(Kes().scenes[sceneMenu]); menu && menu->Opened())
      dump["menu"] = {{"screen", static_cast<int>(menu->State())}, {"index", menu->InputIndex()}};
  // The shop's mode is its state: 0 the commands, 1 choosing what to buy, 2 how many, 3 bought,
  // 4 choosing what to sell, 5 how many, 6 sold.
  if (system && system->SceneId == sceneShop)
    if (auto* scene = dynamic_cast<TKesShopScene*>(Kes().scenes[sceneShop]); scene && scene->Prepared())
      dump["shop"] = {{"mode", static_cast<int>(scene->State())}, {"index", scene->InputIndex()}};
  if (system && system->SceneId == sceneName)
    if (auto* scene = dynamic_cast<TKesNameScene*>(Kes().scenes[sceneName]); scene && scene->Prepared())
      dump["name"] = {{"text", DumpText(scene->NameWindow().Name())}};
  const auto* scene = dynamic_cast<const TKesBattleScene*>(Kes().scenes[sceneBattle]);
  if (const TKesBattleRules* battle = Kes().battleRules) {
    dump["battle"] = BattleJson(*battle);
    if (scene && scene->Started()) {
      auto& json = dump["battle"];
      json["phase"] = scene->PhaseValue();
      json["inputState"] = scene->InputStateValue();
      json["window"] = scene->ActiveWindow();
      json["cursor"] = scene->ActiveCursor();
      json["actor"] = scene->ActiveActorId();
    }
  } else if (scene && scene->LastOutcome() >= 0) {
    // The battle is over: what it ended with stays readable until the next one starts.
    dump["battle"] = {{"phase", static_cast<int>(TKesBattleScene::Ended)}, {"outcome", scene->LastOutcome()}};
  }
  return dump.dump() + "\n";
}

bool WriteStateDump(const std::string& path, const TDumpContext& context) {
  return static_cast<bool>(base::WriteFileAtomically(path, StateDumpJson(context)));
}

}  // namespace kes
