// Battle rules throughput: random actions between random units of four heroes and eight enemies
// (attacks, a damaging skill on all enemies, a healing skill, a poisoning skill, a herb), carried
// out by the rules alone without a screen, as actions per second. Fallen units are raised again so
// the fight never runs out of targets.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/BattleRules.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Skill.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace {

using Act = TKesgUnitActItem;

// The benchmark measures how fast TKesBattleRules resolves actions. BuildDatabase fills the ids
// that the rest relies on: heroes 1 to 4, enemies 1 to 8 in troop 1, sword 1, herb 2, and skills 1
// (blast), 2 (heal) and 3 (venom). BM_BattleActions hands its local objects to Kes(), sets up both
// sides from that data and then resolves one random unit's action per pass. The database must be
// filled before the heroes and the troop are set up from it.
void BuildDatabase(TKesDatabase& db) {
  db.Conditions.GetOrCreate(TKesgUnitItem::kDeath);
  TKesStatusItem& poison = db.Conditions.GetOrCreate(2);
  poison.HoldTurns = 3, poison.RecoveryChance = 30, poison.BattleHpPercent = 5;
  for (int32_t id = 1; id <= 4; ++id) {
    TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
    // Every level gets the same values, so a hero's level does not change the numbers. The last
    // four stats depend on the id alone: 45 for hero 1, 60 for hero 4.
    for (int level = 1; level <= 99; ++level) {
      hero.SetStat(0, level, 300);
      hero.SetStat(1, level, 500);
      for (int k = 2; k < 6; ++k) hero.SetStat(k, level, 40 + 5 * id);
    }
  }
  TKesItemItem& sword = db.Items.GetOrCreate(1);
  sword.Type = TKesItemItem::Weapon, sword.AttackBonus = 20;
  TKesItemItem& herb = db.Items.GetOrCreate(2);
  herb.Type = TKesItemItem::Medicine, herb.HpAmount = 60;
  TKesSkillItem& blast = db.Skills.GetOrCreate(1);
  blast.Scope = 1, blast.AffectsHp = true, blast.Power = 30, blast.SpCost = 1;
  TKesSkillItem& heal = db.Skills.GetOrCreate(2);
  heal.Scope = 3, heal.AffectsHp = true, heal.Power = 50, heal.SpCost = 1;
  TKesSkillItem& venom = db.Skills.GetOrCreate(3);
  venom.Scope = 0, venom.SpCost = 1;
  // The set needs two entries because poison is condition 2 and its flag sits at index 1.
  venom.ResizeConditionSet(2);
  venom.Conditions[1] = 1;
  TKesMonGroupItem& troop = db.Troops.GetOrCreate(1);
  for (int32_t id = 1; id <= 8; ++id) {
    TKesMonsterItem& enemy = db.Enemies.GetOrCreate(id);
    enemy.MaxHp = 400, enemy.MaxSp = 100, enemy.Attack = 60 + id, enemy.Defense = 30, enemy.Agility = 40;
    // Emptying the list first leaves exactly the two actions appended below, a basic attack and
    // skill 3, for ChooseAutoAction to pick from.
    enemy.Actions.Clear();
    TKesMonsterActItem& attack = enemy.Actions.Append();
    attack.Rating = 50;
    TKesMonsterActItem& skill = enemy.Actions.Append();
    skill.Kind = 1, skill.SkillId = 3, skill.Rating = 45;
    TKesMonGroupMonsterItem& member = troop.Members.Append();
    member.MonsterId = id, member.X = 20 * id, member.Y = 120;
  }
}

void BM_BattleActions(benchmark::State& state) {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  TKesgMonster troop;
  Kes().database = &db;
  Kes().partyInfo = &party;
  Kes().player = &heroes;
  Kes().monsters = &troop;
  Kes().sceneId = [] { return static_cast<int>(sceneBattle); };
  BuildDatabase(db);
  // A fixed seed repeats the same picks of units, actions and targets in each run, so runs can be
  // compared.
  kes::SeedRandom(1);
  heroes.Reset();
  for (int32_t id = 1; id <= 4; ++id) {
    party.AddMember(id);
    heroes.ActorById(id).SetEquipmentRaw(TKesgPlayerItem::SlotWeapon, 1);
    // Heroes learn only blast and heal, the two skills the switch below gives them. Venom is used
    // by the enemies alone.
    heroes.ActorById(id).LearnSkill(1);
    heroes.ActorById(id).LearnSkill(2);
  }
  party.AddItems(2, 99);
  Kes().battle.troopId = 1;
  troop.SetUpTroop(1);
  heroes.PrepareBattle(false);
  // These pointers are taken once and used for the whole run, so neither the party nor the troop
  // may be rebuilt after this point.
  std::vector<TKesgUnitItem*> members, enemies, all;
  for (int i = 0; i < party.MemberCount(); ++i) members.push_back(party.MemberAt(i));
  for (int i = 0; i < troop.Size(); ++i) enemies.push_back(&troop.EnemyAt(i));
  // Heroes take places 0 to 3 and enemies 4 to 11, so an even draw picks an enemy two times in
  // three.
  all = members;
  all.insert(all.end(), enemies.begin(), enemies.end());
  TKesBattleStage stage;
  TKesBattleRules rules(stage);
  rules.SetSides(members, enemies);

  int64_t actions = 0;
  for (auto _ : state) {
    TKesgUnitItem& unit = *all[kes::Random(static_cast<int>(all.size()))];
    // Raising a unit uses up a pass without carrying out an action, which is why actions are
    // counted apart from the iterations.
    if (!unit.IsAlive()) {
      unit.FullRecovery();
      continue;
    }
    // Full SP and a stock of herbs keep costs from stopping an action. At 9 herbs the stock goes
    // back up to 59.
    unit.Sp = unit.MaxSp();
    if (party.ItemCount(2) < 10) party.AddItems(2, 50);
    unit.Action.Reset();
    if (unit.IsEnemy()) {
      unit.ChooseAutoAction();
    } else {
      // Draws 3 and 4 both fall to default, so two hero actions in five are plain attacks. Target
      // indexes stay within the four members or the eight enemies; blast needs none, as it takes
      // the whole enemy side.
      switch (kes::Random(5)) {
        case 0: unit.Action.Kind = Act::Skill, unit.Action.SkillId = 1, unit.Action.TargetKind = Act::AllEnemies; break;
        case 1:
          unit.Action.Kind = Act::Skill, unit.Action.SkillId = 2, unit.Action.TargetKind = Act::OneMember;
          unit.Action.TargetIndex = kes::Random(4);
          break;
        case 2:
          unit.Action.Kind = Act::Item, unit.Action.ItemId = 2, unit.Action.TargetKind = Act::OneMember;
          unit.Action.TargetIndex = kes::Random(4);
          break;
        default:
          unit.Action.Kind = Act::Basic, unit.Action.BasicType = Act::Attack;
          unit.Action.TargetKind = Act::OneEnemy, unit.Action.TargetIndex = kes::Random(8);
          break;
      }
      unit.ActionState = TKesgUnitItem::Queued;
    }
    benchmark::DoNotOptimize(rules.CarryOut(unit));
    ++actions;
    // The log would otherwise grow over the whole run and add its memory cost to the measurement.
    if (rules.Log().size() > 64) rules.ClearLog();
  }
  state.counters["actions_per_second"] = benchmark::Counter(static_cast<double>(actions), benchmark::Counter::kIsRate);
}
// The fixed count makes each run cover the same stretch of the seeded sequence.
BENCHMARK(BM_BattleActions)->Iterations(100000);

}  // namespace
BENCHMARK_MAIN();
