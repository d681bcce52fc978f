// The commands that hand the game to another scene. They set what that scene reads and the scene
// id; the main loop changes scenes on its next pass, and the interpreter waits on the field.
#include <memory>
#include <utility>
#include <vector>

#include "audio/Harmony.h"
#include "data/LD_Database.h"
#include "data/LD_EventScript.h"
#include "data/LD_Ground.h"
#include "data/LD_Vocabulary.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltDraw.h"
#include "world/KesMessageWindow.h"
#include "party/LGD_PartyInfo.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"
#include "world/LS_Field.h"

std::function<void(uint8_t)> TKesgBaseScripter::OutcomeWriter(const std::shared_ptr<TKesgScriptData>& frame,
                                                              int32_t indent) {
  // The branch memory grows now, so the scene only ever writes into a place that exists; a frame
  // that has ended meanwhile takes nothing.
  Memory(*frame, indent);
  return [weak = std::weak_ptr<TKesgScriptData>(frame), indent](uint8_t outcome) {
    if (const auto held = weak.lock()) Memory(*held, indent) = outcome;
  };
}

void TKesgBaseScripter::SceneCommand(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  if (!system) return;
  switch (line.Code) {
    case 10720: {
      system->EventMessage = true;
      const std::shared_ptr<TKesgScriptData> frame = CallStack.Top();
      if (!frame) break;
      std::vector<int32_t> goods;
      for (int32_t i = 4; i < line.ArgCount(); ++i) goods.push_back(line.Arg(i));
      Kes().shop = {line.Arg(0), line.Arg(1), std::move(goods), OutcomeWriter(frame, line.Indent)};
      if (TKesMessageWindow* window = Kes().messageWindow) window->Dispose();
      system->SceneId = sceneShop;
      break;
    }
    case 10740:
      Kes().nameEntry = {line.Arg(0), line.Arg(1), line.Arg(2)};
      if (TKesMessageWindow* window = Kes().messageWindow) window->Dispose();
      system->SceneId = sceneName;
      break;
    case 11910:
      // Saving from a script returns to the map.
      Kes().saveScreen = {true, false};
      system->SceneId = sceneSaveFile;
      break;
    case 11950:
      // Opened whether or not the player may open the menu.
      system->SceneId = sceneMenu;
      break;
    case 12420: {
      system->PlayMusic(system->GetMusic(TKesSystem::GameOverMusic));
      const int from = system->SceneId == sceneBattle ? sceneBattle : sceneField;
      if (TKesScene* scene = Kes().scenes[from]) scene->FadeOut(3);
      system->SceneId = sceneGameOver;
      break;
    }
    case 12510:
      HarmonyStopMusic();
      HarmonyStopSounds();
      if (Kes().draw) Kes().draw->RequestReset();
      break;
    default: break;
  }
}

void TKesgBaseScripter::StartBattle(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  const std::shared_ptr<TKesgScriptData> frame = CallStack.Top();
  if (!system || !frame) return;
  kes::TKesBattleRequest& battle = Kes().battle;
  const int32_t formation = line.ArgCount() >= 7 ? line.Arg(6) : 0;
  const bool placed = line.ArgCount() >= 8;
  const int32_t placement = placed ? line.Arg(7) : 1;
  const int32_t terrainId = placed ? line.Arg(8) : 1;
  battle.formation = formation;
  battle.troopId = line.Arg(0) == 0 ? line.Arg(1) : line.Arg(0) == 1 ? system->GetVariable(line.Arg(1)) : 0;

  const TKesDatabase* db = Kes().database;
  auto backdropOf = [db](int32_t id) {
    const TKesGroundItem* terrain = db ? db->Terrain.Find(id) : nullptr;
    return terrain ? terrain->Backdrop : std::string();
  };
  switch (line.Arg(2)) {
    case 0:
      // The map's own backdrop, else the one of the ground the hero stands on.
      if (!system->BattleBackName.empty()) {
        battle.backdropName = system->BattleBackName;
        battle.terrainId = system->BattleBackTerrain;
      } else {
        battle.terrainId = Kes().hero ? Kes().hero->TerrainId() : 0;
        battle.backdropName = backdropOf(battle.terrainId);
      }
      break;
    case 1:
      battle.backdropName = line.Text;
      battle.placementStyle = placement;
      battle.terrainId = 0;
      break;
    case 2:
      battle.backdropName = backdropOf(terrainId);
      battle.terrainId = terrainId;
      break;
    default: break;
  }
  battle.escapeAllowed = line.Arg(3) > 0;
  battle.defeatContinues = line.Arg(4) > 0;
  battle.firstStrike = line.Arg(5) != 0;
  battle.calledByEvent = true;
  battle.outcome = OutcomeWriter(frame, line.Indent);
  battleFrame_ = frame;
  battleIndent_ = line.Indent;
  if (Kes().startBattle) Kes().startBattle();
  else system->SceneId = sceneBattle;
  // An event's battle keeps its own formation whatever the ground would have rolled.
  battle.formation = formation;
  // 1: an escape ends the script; 2: the escape case runs.
  EndOnEscape = line.Arg(3) == 1;
}

void TKesgBaseScripter::Inn(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  const std::shared_ptr<TKesgScriptData> frame = CallStack.Top();
  if (!system || !frame) return;
  TKesMessageWindow* window = Kes().messageWindow;
  const int32_t set = line.Arg(0);
  const int32_t price = line.Arg(1);
  uint8_t& outcome = Memory(*frame, line.Indent);
  if (price <= 0) {
    // A free inn asks nothing and gives no rest: the stayed case runs at once.
    if (window) window->SetPriceCheck(true, 0);
    outcome = 0;
    return;
  }
  system->EventMessage = true;
  innPending_ = true;
  innResult_ = -1;
  innFrame_ = frame;
  innIndent_ = line.Indent;
  innPrice_ = price;
  if (!window) return;
  const TKesDatabase* db = Kes().database;
  auto text = [db, set](TKesVocabulary::InnText which) -> std::string {
    return db ? db->Vocabulary.Inn(set, which) : std::string();
  };
  const std::string currency = db ? db->Vocabulary.Get(TKesVocabulary::Currency) : std::string();
  window->Prepare();
  // The gold window opens with the text; byte 1 is the narrow space before the price.
  window->AddLine("\\$" + text(TKesVocabulary::InnBeforePrice) + '\x01' + std::to_string(price) + currency +
                  text(TKesVocabulary::InnAfterPrice));
  if (const std::string question = text(TKesVocabulary::InnQuestion); !question.empty()) window->AddLine(question);
  const int32_t gold = Kes().partyInfo ? Kes().partyInfo->Gold() : 0;
  window->AddChoice((gold < price ? "\\C[3]" : "\\C[0]") + text(TKesVocabulary::InnStay));
  window->AddChoice("\\C[0]" + text(TKesVocabulary::InnCancel));
  window->SetChoiceCancel(2);
  window->SetPriceCheck(true, price);
  window->SetChoiceResult(&innResult_);
}

bool TKesgBaseScripter::InnDecided() {
  if (MessageWindow().open) return false;
  innPending_ = false;
  const int answer = innResult_;
  innResult_ = -1;
  const auto frame = innFrame_.lock();
  innFrame_.reset();
  // A question closed without an answer (the script was ended under it) decides nothing.
  if (answer < 0 || !frame) return true;
  Memory(*frame, innIndent_) = static_cast<uint8_t>(answer);
  if (answer != 0) return true;
  if (Kes().partyInfo) Kes().partyInfo->LoseGold(innPrice_);
  if (auto* field = dynamic_cast<TKesFieldScene*>(Kes().scenes[sceneField])) field->InnRest();
  return true;
}
