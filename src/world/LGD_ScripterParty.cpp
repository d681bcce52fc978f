// The commands on the party and its heroes: who is in the party, and what a hero is — experience,
// levels, stats, skills, equipment, HP, SP, conditions, class, battle commands, names and pictures.
//
// Scripts come from game data, so every id and amount here may be anything a 32-bit argument holds.
// Heroes are looked up the way the rest of the game looks them up (a missing one ends the run with
// the hero message); other ids that name nothing are skipped, and amounts are narrowed to ranges
// that give the same result as the unbounded value, so the arithmetic below them cannot overflow.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"
#include "world/LS_Field.h"

namespace {

// Far past any HP, SP or stat bonus: amounts beyond it change nothing more.
constexpr int64_t kAmountLimit = 99999;
// Far past the experience limit, and so past any level difference that still changes something.
constexpr int64_t kExpLimit = 10000001;
// The most a variable holds; no hero survives less.
constexpr int64_t kDamageLimit = 9999999;

int32_t Narrow(int64_t value, int64_t limit) { return static_cast<int32_t>(std::clamp(value, -limit, limit)); }

void RefreshMapEvents() {
  if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
}

void RefreshHeroSprite() {
  if (auto* hero = dynamic_cast<TKesgParty*>(Kes().hero)) hero->RefreshSprite();
}

TKesFieldScene* Field() { return dynamic_cast<TKesFieldScene*>(Kes().scenes[sceneField]); }

// A battle has its own ending; everywhere else a party that died leaves for the game-over scene.
void CheckGameOverOnField() {
  if (Kes().system && Kes().system->SceneId == sceneBattle) return;
  if (TKesFieldScene* field = Field()) field->CheckGameOver();
}

const TKesDatabase* Database() { return Kes().database; }

// The slot an item goes into by its type; -1 for items nobody wears.
int SlotFor(const TKesgPlayerItem& hero, const TKesItemItem& item) {
  const int slot = item.EquipmentSlot();
  if (slot != TKesgPlayerItem::SlotWeapon || !hero.TwoWeapons) return slot;
  // A second one-handed weapon goes into the free second hand.
  const TKesItemItem* held = Database()->Items.Find(hero.EquipmentAt(TKesgPlayerItem::SlotWeapon));
  const bool secondHandFree = hero.EquipmentAt(TKesgPlayerItem::SlotShield) == 0;
  if (held && held->IsWeapon() && secondHandFree && !held->IsTwoHanded() && !item.IsTwoHanded())
    return TKesgPlayerItem::SlotShield;
  return slot;
}

void ChangeEquipment(TKesgPlayerItem& hero, const TKesEventScriptLine& line, int32_t itemId) {
  if (line.Arg(2) == 0) {
    const TKesDatabase* db = Database();
    const TKesItemItem* item = db && itemId > 0 ? db->Items.Find(itemId) : nullptr;
    if (!item) return;
    if (const int slot = SlotFor(hero, *item); slot >= 0) hero.Equip(slot, itemId);
  } else if (line.Arg(2) == 1) {
    const int32_t slot = line.Arg(3);
    if (slot == TKesgPlayerItem::kSlots) {
      for (int s = 0; s < TKesgPlayerItem::kSlots; ++s) hero.Unequip(s);
    } else {
      hero.Unequip(slot);
    }
  }
}

// damage = power - defense part - spirit part, then a spread of about ±variance/20 of it.
int32_t SimulatedAttackDamage(const TKesgPlayerItem& hero, const TKesEventScriptLine& line) {
  int64_t damage = int64_t{line.Arg(2)} - int64_t{line.Arg(3)} * hero.Defense() / 400 -
                   int64_t{line.Arg(4)} * hero.Spirit() / 800;
  damage = std::clamp<int64_t>(damage, 0, kDamageLimit);
  if (const int64_t variance = line.Arg(5); variance > 0) {
    const int64_t c = std::clamp<int64_t>(damage * variance / 10, 1, INT32_MAX - 1);
    damage += kes::Random(static_cast<int>(c + 1)) - c / 2;
  }
  return Narrow(damage, INT32_MAX);
}

bool ClassExists(int32_t classId) {
  const TKesDatabase* db = Database();
  return classId == 0 || (classId > 0 && db && db->Classes.Find(classId));
}

bool SkillExists(int32_t skillId) {
  const TKesDatabase* db = Database();
  return skillId > 0 && db && db->Skills.Find(skillId);
}

}  // namespace

void TKesgBaseScripter::ChangePartyMembers(const TKesEventScriptLine& line) {
  TKesgPartyInfo* party = Kes().partyInfo;
  const TKesgPlayer* heroes = Kes().player;
  if (!party || !heroes) return;
  const int32_t id = Operand(line.Arg(1), line.Arg(2));
  TKesgPlayerItem* joined = nullptr;
  // A member the heroes lack would stand in the party as nobody.
  if (line.Arg(0) == 0 && heroes->Find(id)) {
    if (party->AddMember(id)) joined = heroes->Find(id);
  } else if (line.Arg(0) == 1) {
    party->RemoveMember(id);
  }
  RefreshHeroSprite();
  RefreshMapEvents();
  CheckGameOverOnField();
  PartyChanged(joined);
}

void TKesgBaseScripter::ForEachTargetActor(const TKesEventScriptLine& line,
                                           const std::function<void(TKesgPlayerItem&)>& apply) {
  if (const TKesgPlayer* heroes = Kes().player) {
    switch (line.Arg(0)) {
      case 0:
        if (const TKesgPartyInfo* party = Kes().partyInfo) {
          // A copy: nothing here changes the members, but the list must not move under the loop.
          const std::vector<int32_t> members = party->Members();
          for (const int32_t id : members) apply(heroes->ActorById(id));
        }
        break;
      case 1: apply(heroes->ActorById(line.Arg(1))); break;
      case 2: apply(heroes->ActorById(Kes().system ? Kes().system->GetVariable(line.Arg(1)) : 0)); break;
      default: break;
    }
  }
  CheckGameOverOnField();
}

void TKesgBaseScripter::ActorCommand(const TKesEventScriptLine& line) {
  const int32_t op = line.Arg(2);
  // Amounts, skill and item ids come from operand kind argument 3 and value argument 4.
  const int32_t amount = Operand(line.Arg(3), line.Arg(4));
  const bool flag5 = line.Arg(5) != 0;
  switch (line.Code) {
    case 10410:
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        if (op == 0) hero.GainExp(amount, flag5);
        else if (op == 1) hero.LoseExp(amount);
      });
      break;
    case 10420: {
      const int32_t n = Narrow(amount, kExpLimit);
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        if (op == 0) hero.RaiseLevels(n, flag5);
        else if (op == 1) hero.LowerLevels(n);
      });
      break;
    }
    case 10430: {
      const int stat = line.Arg(3);
      const int32_t n = Narrow(Operand(line.Arg(4), line.Arg(5)), kAmountLimit);
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        if (op == 0) hero.ChangeStatBonus(stat, n);
        else if (op == 1) hero.ChangeStatBonus(stat, -n);
      });
      break;
    }
    case 10440:
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        if (op == 0 && SkillExists(amount)) hero.LearnSkill(amount);
        else if (op == 1) hero.ForgetSkill(amount);
      });
      break;
    case 10450:
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        ChangeEquipment(hero, line, amount);
        EquipmentChanged(hero);
      });
      break;
    case 10460: {
      const int32_t n = Narrow(amount, kAmountLimit);
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        if (op == 0) hero.Heal(n);
        else if (op == 1) hero.Damage(n, flag5);
      });
      break;
    }
    case 10470: {
      const int32_t n = Narrow(amount, kAmountLimit);
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        if (op == 0) hero.GainSp(n);
        else if (op == 1) hero.LoseSp(n);
      });
      break;
    }
    case 10480: {
      const int cond = line.Arg(3);
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        if (op == 0) hero.AddCondition(cond);
        else if (op == 1) hero.RemoveCondition(cond);
      });
      break;
    }
    case 10490:
      ForEachTargetActor(line, [](TKesgPlayerItem& hero) { hero.FullRecovery(); });
      break;
    case 10500:
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        const int32_t damage = SimulatedAttackDamage(hero, line);
        if (line.Arg(6) != 0 && Kes().system) Kes().system->SetVariable(line.Arg(7), damage);
        hero.Damage(Narrow(damage, kAmountLimit), true);
      });
      break;
    case 1008: {
      const int32_t classId = line.Arg(2);
      if (!ClassExists(classId)) {
        ForEachTargetActor(line, [](TKesgPlayerItem&) {});
        break;
      }
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) {
        hero.ChangeClass(classId, line.Arg(3), line.Arg(6) != 0, line.Arg(5), line.Arg(4));
      });
      break;
    }
    case 1009:
      ForEachTargetActor(line, [&](TKesgPlayerItem& hero) { hero.SetBattleCommand(op, line.Arg(3) != 0); });
      break;
    default: break;
  }
}

void TKesgBaseScripter::ActorAppearance(const TKesEventScriptLine& line) {
  const TKesgPlayer* heroes = Kes().player;
  if (!heroes) return;
  TKesgPlayerItem& hero = heroes->ActorById(line.Arg(0));
  switch (line.Code) {
    case 10610: hero.SetName(std::string(line.Text)); break;
    case 10620: hero.SetTitle(std::string(line.Text)); break;
    case 10630:
      hero.SetCharSet(std::string(line.Text), line.Arg(1), line.Arg(2) != 0);
      RefreshHeroSprite();
      break;
    case 10640:
      hero.SetFace(std::string(line.Text), line.Arg(1));
      if (TKesgPartyInfo* party = Kes().partyInfo)
        for (int position = 0; position < party->MemberCount(); ++position)
          if (party->MemberIdAt(position) == hero.Id) party->LoadFace(position);
      break;
    default: break;
  }
}
