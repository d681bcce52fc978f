#include "battle/LS_Battle.h"

#include "data/LD_Battle.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Database.h"
#include "data/LD_Music.h"
#include "data/LD_Status.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"
#include "world/LS_Field.h"

namespace {

constexpr int kBattleTestLinger = 30;

TKesFieldScene* Field() { return dynamic_cast<TKesFieldScene*>(Kes().scenes[sceneField]); }

// Conditions that only last a battle leave the heroes whose armor put them on.
void ShedBattleOnlyArmorConditions() {
  const TKesgPartyInfo* party = Kes().partyInfo;
  if (!party) return;
  for (int i = 0; i < party->MemberCount(); ++i) {
    TKesgPlayerItem* member = party->MemberAt(i);
    if (!member) continue;
    const TKesDatabase* db = Kes().database;
    const auto count = db ? static_cast<int>(db->Conditions.Count()) : 0;
    for (int id = 1; id <= count; ++id) {
      const TKesStatusItem* condition = db->Conditions.Find(id);
      if (condition && condition->Type == 0 && member->HoldsCondition(id) && member->ArmorHoldsCondition(id))
        member->RemoveCondition(id);
    }
  }
}

// A battle no event started, lost without ending the game: the party may be moved and the
// layout's common event runs next on the map.
void AfterDefeatOnTheMap(const TKesBattle& layout) {
  if (layout.MoveAfterDefeat)
    if (TKesFieldScene* field = Field())
      field->RequestTeleport(layout.DefeatMap, layout.DefeatX, layout.DefeatY, layout.DefeatDirection);
  const TKesDatabase* db = Kes().database;
  const TKesCommonEventItem* event = db ? db->CommonEvents.Find(layout.DefeatCommonEvent) : nullptr;
  if (event && Kes().interpreter) Kes().interpreter->CallStack.Push(0, event->Script);
}

}  // namespace

void TKesBattleScene::Reset() { TKesScene::Reset(); }

void TKesBattleScene::Update() {
  try {
    EndBattle(Abort);
  } catch (const EKesBattleEnd&) {
  }
}

void TKesBattleScene::Draw() { Kes().draw->Board().Clear(); }

void TKesBattleScene::EndBattle(Outcome outcome) {
  TKesgSystem& system = *Kes().system;
  kes::TKesBattleRequest& request = Kes().battle;
  if (request.outcome) request.outcome(static_cast<uint8_t>(outcome));
  if (TKesgPlayer* actors = Kes().player)
    for (size_t i = 0; i < actors->Count(); ++i) actors->ActorAt(static_cast<int64_t>(i)).EndBattleCleanup();

  EraseScreen(system.GetTransition(TKesSystem::BattleEndErase));
  Reset();
  if (Kes().screen) Kes().screen->ClearFlash();

  if (kes::Startup().battleTestMode) {
    for (int frame = 0; frame < kBattleTestLinger; ++frame) TransitionFrame();
    system.SceneId = sceneGameOver;
    throw EKesBattleEnd();
  }
  const TKesDatabase* db = Kes().database;
  const bool defeatHandled = db && db->Battle.DefeatHandling != 0;
  if (outcome == Defeat && !request.defeatContinues && (request.calledByEvent || !defeatHandled)) {
    system.SceneId = sceneGameOver;
    throw EKesBattleEnd();
  }

  if (TKesgPartyInfo* party = Kes().partyInfo) {
    party->CountBattle();
    if (outcome == Victory) party->CountVictory();
    if (outcome == Escape) party->CountEscape();
    if (outcome == Defeat) party->CountDefeat();
  }
  if (Kes().refreshMapEvents) Kes().refreshMapEvents();
  system.SceneId = sceneField;
  ShedBattleOnlyArmorConditions();
  if (outcome == Defeat && !request.calledByEvent && db) AfterDefeatOnTheMap(db->Battle);
  TKesMusic music;
  music.CopyFrom(system.BattleReturnMusic);
  music.FadeIn = 0;
  system.PlayMusic(music);
  TKesFieldScene* field = Field();
  if (field && !request.screenWasBlack) field->ShowScreen(system.GetTransition(TKesSystem::BattleEndShow));
  if (field) field->BattleEnded();
  throw EKesBattleEnd();
}
