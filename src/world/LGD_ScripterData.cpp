// The commands that change what page conditions and branches test: switches, variables and the
// two timers. Every one of them ends with the map's events choosing their pages again.

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "audio/Harmony.h"
#include "data/DataError.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Timer.h"
#include "world/LGD_Character.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

namespace {

constexpr int64_t kVariableLimit = 9999999;

void RefreshMapEvents() {
  if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
}

// The ids a switch or variable command works on, ascending; empty when `last` < `first`. Clipped to
// the ids that can hold a value, so a range a script names up to 2^31 neither hangs nor allocates.
struct TIdRange {
  int64_t first = 1;
  int64_t last = 0;
};

TIdRange TargetIds(const TKesgSystem& system, const TKesEventScriptLine& line) {
  TIdRange r;
  switch (line.Arg(0)) {
    case 0: r = {line.Arg(1), line.Arg(1)}; break;
    case 1: r = {line.Arg(1), line.Arg(2)}; break;
    case 2: {
      const int32_t id = system.GetVariable(line.Arg(1));
      r = {id, id};
      break;
    }
    default: break;
  }
  r.first = std::max<int64_t>(r.first, 1);
  r.last = std::min<int64_t>(r.last, TKesgSystem::kMaxDataId);
  return r;
}

// Uniform in a..b, both included, in either order. The span of two 32-bit ends can exceed what one
// bounded draw covers, so wide spans draw a full 32-bit number and reject the ones past the end.
int32_t RandomBetween(int64_t a, int64_t b) {
  if (b < a) std::swap(a, b);
  const int64_t span = b - a + 1;
  if (span <= INT32_MAX) return static_cast<int32_t>(a + kes::Random(static_cast<int>(span)));
  for (;;) {
    const int64_t r = Kes().random.Next32();
    if (r < span) return static_cast<int32_t>(a + r);
  }
}

// A character by the ids scripts use: the hero, the three vehicles, this event, or a map event.
// The hero and the vehicles are absent only where no game runs (the map viewer); they read 0 then.
const TKesgCharacter* ScriptCharacter(const TKesgScriptData& frame, int32_t id) {
  switch (id) {
    case 10001: return Kes().hero;
    case 10002:
    case 10003:
    case 10004: return Kes().vehicles[id - 10002];
    case 10005: id = frame.EventId; break;
    default: break;
  }
  if (!Kes().gameMap) throw EKesMissingData(kes_message::kEvent);
  return &Kes().gameMap->Events.ItemById(id);
}

int32_t CharacterValue(const TKesgScriptData& frame, int32_t id, int32_t what) {
  const TKesgCharacter* c = ScriptCharacter(frame, id);
  if (!c) return 0;
  // Scripts count facings as the numeric pad does.
  static constexpr std::array<int32_t, 4> kPadFacing = {8, 6, 2, 4};
  switch (what) {
    case 0: return c->MapId;
    case 1: return c->X;
    case 2: return c->Y;
    case 3: return kPadFacing[c->Facing & 3];
    case 4: return c->ScreenX();
    case 5: return c->ScreenY();
    default: return 0;
  }
}

int32_t ItemValue(int32_t itemId, int32_t what) {
  const TKesgPartyInfo* party = Kes().partyInfo;
  if (!party) return 0;
  if (what == 0) return party->ItemCount(itemId);
  if (what == 1) return party->EquippedCount(itemId);
  return 0;
}

int32_t ActorValue(int32_t actorId, int32_t what) {
  const TKesgPlayer* heroes = Kes().player;
  if (!heroes) return 0;
  const TKesgPlayerItem& hero = heroes->ActorById(actorId);
  switch (what) {
    case 0: return hero.Level;
    case 1: return hero.Exp;
    case 2: return hero.Hp;
    case 3: return hero.Sp;
    case 4: return hero.MaxHp();
    case 5: return hero.MaxSp();
    case 6: return hero.Attack();
    case 7: return hero.Defense();
    case 8: return hero.Spirit();
    case 9: return hero.Agility();
    case 10:
    case 11:
    case 12:
    case 13:
    case 14: return hero.EquipmentAt(what - 10);
    default: return 0;
  }
}

// The enemy list holds the battle being fought and is empty between battles, so outside a battle
// every position is missing and raises the missing-monster message, as a page's wrong position does.
int32_t EnemyValue(int32_t position, int32_t what) {
  const TKesgMonster* troop = Kes().monsters;
  if (!troop) return 0;
  const TKesgMonsterItem& enemy = troop->EnemyAt(position);
  switch (what) {
    case 0: return enemy.Hp;
    case 1: return enemy.Sp;
    case 2: return enemy.MaxHp();
    case 3: return enemy.MaxSp();
    case 4: return enemy.BattleAttack();
    case 5: return enemy.BattleDefense();
    case 6: return enemy.BattleSpirit();
    case 7: return enemy.BattleAgility();
    default: return 0;
  }
}

int32_t TimerSeconds(int which) { return Kes().timers ? Kes().timers->TimerSeconds(which) : 0; }

int32_t OtherValue(int32_t what) {
  const TKesgPartyInfo* party = Kes().partyInfo;
  switch (what) {
    case 0: return party ? party->Gold() : 0;
    case 1: return TimerSeconds(0);
    case 2: return party ? party->MemberCount() : 0;
    case 3: return Kes().system ? Kes().system->SaveCount : 0;
    case 8: return HarmonyMusicPosition();
    case 4: return party ? party->BattleCount : 0;
    case 5: return party ? party->VictoryCount : 0;
    case 6: return party ? party->DefeatCount : 0;
    case 7: return party ? party->EscapeCount : 0;
    case 9: return TimerSeconds(1);
    default: return 0;
  }
}

int32_t Apply(int32_t op, int64_t old, int64_t operand) {
  if (op > 3 && operand == 0) operand = 1;
  int64_t result = old;
  switch (op) {
    case 0: result = operand; break;
    case 1: result = old + operand; break;
    case 2: result = old - operand; break;
    case 3: result = old * operand; break;
    case 4: result = old / operand; break;
    case 5: result = old % operand; break;
    default: break;
  }
  return static_cast<int32_t>(std::clamp(result, -kVariableLimit, kVariableLimit));
}

}  // namespace

int32_t TKesgBaseScripter::Operand(int32_t kind, int32_t value) {
  if (kind == 0) return value;
  if (kind == 1) return Kes().system ? Kes().system->GetVariable(value) : 0;
  return 0;
}

void TKesgBaseScripter::SwitchOperation(const TKesEventScriptLine& line) {
  if (TKesgSystem* system = Kes().system) {
    const TIdRange ids = TargetIds(*system, line);
    const int32_t op = line.Arg(3);
    for (int64_t id = ids.first; id <= ids.last; ++id) {
      const int i = static_cast<int>(id);
      if (op == 0) system->SetSwitch(i, 1);
      else if (op == 1) system->SetSwitch(i, 0);
      else if (op == 2) system->SetSwitch(i, system->GetSwitch(i) != 0 ? 0 : 1);
    }
  }
  RefreshMapEvents();
}

int32_t TKesgBaseScripter::VariableOperand(const TKesgScriptData& frame, const TKesEventScriptLine& line) {
  const int32_t value = line.Arg(5);
  const TKesgSystem* system = Kes().system;
  const auto variable = [system](int32_t id) { return system ? system->GetVariable(id) : 0; };
  switch (line.Arg(4)) {
    case 0: return value;
    case 1: return variable(value);
    case 2: return variable(variable(value));
    case 3: return RandomBetween(value, line.Arg(6));
    case 4: return ItemValue(value, line.Arg(6));
    case 5: return ActorValue(value, line.Arg(6));
    case 6: return CharacterValue(frame, value, line.Arg(6));
    case 7: return OtherValue(value);
    case 8: return EnemyValue(value, line.Arg(6));
    default: return 0;
  }
}

void TKesgBaseScripter::VariableOperation(const TKesgScriptData& frame, const TKesEventScriptLine& line) {
  if (TKesgSystem* system = Kes().system) {
    const TIdRange ids = TargetIds(*system, line);
    for (int64_t id = ids.first; id <= ids.last; ++id) {
      const int i = static_cast<int>(id);
      // Read after the targets before it changed: a range may hold the operand's own variable.
      const int32_t operand = VariableOperand(frame, line);
      system->SetVariable(i, Apply(line.Arg(3), system->GetVariable(i), operand));
    }
  }
  RefreshMapEvents();
}

void TKesgBaseScripter::ChangeGold(const TKesEventScriptLine& line) {
  TKesgPartyInfo* party = Kes().partyInfo;
  if (!party) return;
  const int32_t amount = Operand(line.Arg(1), line.Arg(2));
  if (line.Arg(0) == 0) party->GainGold(amount);
  else if (line.Arg(0) == 1) party->LoseGold(amount);
}

void TKesgBaseScripter::ChangeItems(const TKesEventScriptLine& line) {
  if (TKesgPartyInfo* party = Kes().partyInfo) {
    const int32_t item = Operand(line.Arg(1), line.Arg(2)), count = Operand(line.Arg(3), line.Arg(4));
    if (line.Arg(0) == 0) party->AddItems(item, count);
    else if (line.Arg(0) == 1) party->RemoveItems(item, count);
  }
  RefreshMapEvents();
}

void TKesgBaseScripter::TimerOperation(const TKesEventScriptLine& line) {
  if (TKesgTimers* timers = Kes().timers) {
    const int which = line.Arg(5);
    switch (line.Arg(0)) {
      case 0: timers->SetTimer(which, Operand(line.Arg(1), line.Arg(2))); break;
      case 1: timers->StartTimer(which, line.Arg(3) != 0, line.Arg(4) != 0); break;
      case 2: timers->StopTimer(which); break;
      default: break;
    }
  }
  RefreshMapEvents();
}
