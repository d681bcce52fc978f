// The battle interpreter: which troop page runs at which check point, its frame loop, and the
// battle-only commands against real heroes and a real troop, with the battle scene recorded.
#include "battle/LGD_BattleScripter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleEventHost.h"
#include "battle/BattleRules.h"
#include "data/DataError.h"
#include "data/GameBuilder.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/KesRuntime.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "ui/WindowTestHost.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_System.h"

namespace {

using Trigger = TKesBattleEventTrigger;
using Line = TKesOwnedScriptLine;
using S = TScriptBuilder;

// EndBattle() of the host must not return, so the recording host throws this instead. The throw
// unwinds through RunFrame() to the test, which reads `outcome` in its catch block.
struct BattleEnded {
  int outcome;
};

// The battle scene's side of the pages, written down.
class RecordingHost : public TKesBattleEventHost {
 public:
  void PartyFlees() override { ++partyFlights; }
  void EnemyFlees(TKesgMonsterItem& enemy) override {
    // The position is recorded first, and then the enemy is taken off the field. A test that lets
    // enemies flee more than once has to set Present back to true itself, as ForceFlight does for
    // each case.
    fled.push_back(enemy.TroopPosition());
    enemy.Present = false;
  }
  void EnemyDefeated(TKesgMonsterItem& enemy) override { defeated.push_back(enemy.TroopPosition()); }
  void BackdropChanged() override { ++backdropChanges; }
  // `joined` is null when the party changed without gaining a hero. That is written as 0, which no
  // hero in these tests has as an id.
  void PartyChanged(TKesgPlayerItem* joined) override { partyChanges.push_back(joined ? joined->Id : 0); }
  void EquipmentChanged(TKesgPlayerItem& hero) override { equipped.push_back(hero.Id); }
  void InterpreterStopped() override { ++stops; }
  [[noreturn]] void EndBattle(int outcome) override { throw BattleEnded{outcome}; }

  int partyFlights = 0, backdropChanges = 0, stops = 0;
  std::vector<int> fled, defeated;
  // The hero that joined at each change of the party (0: nobody), and each re-equipped hero.
  std::vector<int32_t> partyChanges, equipped;
};

class BattleScripter : public ::testing::Test {
 protected:
  // Points the global runtime at this fixture's objects, then fills the database, and only after
  // that builds the game state from it: heroes and party first, the troop last. SetUpTroop(1)
  // needs both the troop record and the enemy records its members name, so new records belong
  // above those calls.
  BattleScripter() {
    Kes().database = &db;
    Kes().system = &system;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().monsters = &troop;
    Kes().battleRules = &rules;
    // Death carries a restriction here. BattleConditionalBranch gives this condition to enemy 0
    // and expects that the enemy can no longer act.
    db.Conditions.GetOrCreate(TKesgUnitItem::kDeath).Restriction = 1;
    for (int32_t id = 1; id <= 3; ++id) {
      TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
      hero.Name = "Hero" + std::to_string(id);
      // Every level gets the same numbers, so no test depends on a hero's level. Stat 0 is 200 and
      // the other five are 30.
      for (int level = 1; level <= 99; ++level)
        for (int k = 0; k < 6; ++k) hero.SetStat(k, level, k == 0 ? 200 : 30);
    }
    for (int32_t id = 1; id <= 2; ++id) {
      TKesMonsterItem& enemy = db.Enemies.GetOrCreate(id);
      enemy.Name = "Slime" + std::to_string(id);
      enemy.MaxHp = 100, enemy.MaxSp = 20;
    }
    TKesMonGroupItem& group = db.Troops.GetOrCreate(1);
    // Both lists are emptied so that numbering is known: the first member appended below stands at
    // position 0, and the first page a test adds is page 1. The digits expected in variable 1 rest
    // on that.
    group.Members.Clear();
    group.Pages.Clear();
    for (int32_t id = 1; id <= 2; ++id) group.Members.Append().MonsterId = id;
    heroes.Reset();
    party.Reset();
    // Only heroes 1 and 2 join. Hero 3 stays in the database without being a member, which several
    // tests use as the actor who exists but is not in the party.
    for (int32_t id = 1; id <= 2; ++id) {
      party.AddMember(id);
      heroes.ActorById(id).FullRecovery();
    }
    Kes().battle = kes::TKesBattleRequest();
    Kes().battle.troopId = 1;
    troop.SetUpTroop(1);
    scripter.SetHost(&host);
  }

  TKesMonGroupItem& Troop() { return db.Troops.ById(1); }
  TKesgMonsterItem& Enemy(int position) { return troop.EnemyAt(position); }

  // A page with these conditions whose script appends its page number to variable 1 as a digit.
  Trigger& Page(uint16_t flags) {
    TKesBattleEventPageItem& page = Troop().Pages.Append();
    page.Trigger.Flags = flags;
    page.Script.Clear();
    // Multiplying by 10 and then adding the page number keeps the order of the runs readable: page
    // 1 turns 0 into 1, and page 4 then turns 1 into 14. This works as one digit per page only up
    // to page 9.
    S(page.Script).Variable(1, S::Multiply, 10).Variable(1, S::Add, page.Id).Line(0);
    // The caller sets the fields its condition bits read through this reference. That has to
    // happen before CheckPoint(), which is when the conditions are weighed.
    return page.Trigger;
  }

  // A check point as the battle scene runs it: every qualifying page, one after the other, each
  // to its end.
  void CheckPoint(int phase, const TKesgUnitItem* actingUnit = nullptr) {
    // StartNextPage() returns false once no page is left that qualifies, which ends the loop
    // normally. The limits of 200 pages and 100 frames per page keep a page that never finishes,
    // or one that starts again and again, from hanging the test.
    for (int pages = 0; pages < 200 && scripter.StartNextPage(Troop(), phase, actingUnit); ++pages)
      for (int frames = 0; frames < 100 && scripter.IsRunning(); ++frames) scripter.RunFrame();
    // A page still running here has used up its 100 frames. ASSERT leaves only this helper, so the
    // calling test carries on and its own expectations are still checked.
    ASSERT_FALSE(scripter.IsRunning());
  }

  // Runs `lines` as the only page, frame by frame, for at most `frames` frames; the frames run.
  int Run(const std::vector<Line>& lines, int frames = 20) {
    // The closing line with code 0 is added here, so callers list just the commands they want to
    // try.
    TKesEventScriptList list;
    for (const Line& line : lines) list.Append(line);
    list.Append({0, 0, {}, {}});
    // A previous run may have ended at its frame limit with lines still waiting. Without the clear
    // they would stay on the stack below the new list.
    scripter.CallStack.Clear();
    scripter.CallStack.Push(0, list);
    int n = 0;
    // IsRunning() is asked before each frame, so the result counts the frames really run. A result
    // equal to `frames` does not tell whether the script finished, which is why callers ask
    // IsRunning() as well.
    for (; n < frames && scripter.IsRunning(); ++n) scripter.RunFrame();
    return n;
  }

  int32_t Var(int id) const { return system.GetVariable(id); }

  // Declared first, so it is destroyed last, after the objects that the constructor registered
  // with the runtime.
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgSystem system;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  TKesgMonster troop;
  // Has to stand above `rules`, which is constructed from it. Members are built in the order of
  // declaration.
  TKesBattleStage stage;
  TKesBattleRules rules{stage};
  RecordingHost host;
  TKesgBattleScripter scripter;
};

}  // namespace

// Each case builds one page whose condition fields are all filled in alike, so the flags, the
// phase and the acting unit decide. Phase 1 is before an action, 2 after an action and 3 the start
// of the battle.
TEST_F(BattleScripter, PagesAreConsideredOnlyAtTheirCheckPoints) {
  // The values index the array of acting units in the loop below, so both must keep the same
  // order.
  enum Acting { None, Actor1, Actor2, Enemy0, Enemy1 };
  struct Case {
    const char* name;
    uint16_t flags;
    int phase;
    Acting acting;
    bool runs;
  };
  const uint16_t switchAndTurn = Trigger::SwitchA | Trigger::PartyTurn;
  const Case cases[] = {
      {"switch and party turn, before an action", switchAndTurn, 1, Actor1, true},
      {"switch and party turn, at battle start", switchAndTurn, 3, None, true},
      {"switch and party turn, never after an action", switchAndTurn, 2, Actor1, false},
      {"enemy HP never at battle start", Trigger::EnemyHp, 3, None, false},
      {"enemy HP after an action", Trigger::EnemyHp, 2, Enemy1, true},
      {"enemy HP not before an action", Trigger::EnemyHp, 1, Enemy1, false},
      {"enemy HP and the party's turn, not after an action", Trigger::EnemyHp | Trigger::PartyTurn, 2, Enemy1, false},
      {"actor HP needs an acting unit", Trigger::ActorHp, 3, None, false},
      {"actor HP after an action", Trigger::ActorHp, 2, Actor2, true},
      {"actor HP of an actor outside the party", Trigger::ActorHp | Trigger::Variable, 2, Actor2, false},
      {"the enemy's turn when it acts", Trigger::EnemyTurn, 1, Enemy0, true},
      {"the enemy's turn while another acts", Trigger::EnemyTurn, 1, Enemy1, false},
      {"the enemy's turn at battle start", Trigger::EnemyTurn, 3, None, true},
      {"the actor's turn while another acts", Trigger::ActorTurn, 1, Actor2, false},
      {"the actor's command when it acts", Trigger::ActorCommand, 1, Actor1, true},
      {"the actor's command needs the acting actor", Trigger::ActorCommand, 3, None, false},
      {"the actor's command while another acts", Trigger::ActorCommand, 1, Actor2, false},
      {"no conditions at all", 0, 3, None, false},
  };
  // These values make the switch and command conditions true from the start. A case that expects
  // no run therefore fails because of its check point or its acting unit, not because the value is
  // wrong.
  system.SetSwitch(1, 1);
  heroes.ActorById(1).LastCommandId = 4;
  heroes.ActorById(1).TurnCount = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Troop().Pages.Clear();
    // Every case uses page number 1. Reset() forgets that page 1 has already run; without it the
    // page of the second case would be passed over.
    scripter.Reset();
    system.SetVariable(1, 0);
    Trigger& t = Page(c.flags);
    t.SwitchAId = 1;
    // The bounds are percentages. Enemy 0 is unhurt and lies within 50 to 100, and the actor's
    // range of 100 to 100 asks for full HP.
    t.EnemyIndex = 0, t.EnemyHpMin = 50, t.EnemyHpMax = 100;
    t.ActorId = 1, t.ActorHpMin = 100, t.ActorHpMax = 100;
    t.EnemyTurnIndex = 0;
    t.ActorTurnId = 1;
    t.CommandActorId = 1, t.CommandId = 4;
    // The variable bit only marks the case whose actor is not a member.
    if (c.flags & Trigger::Variable) t.ActorId = 3, t.VariableValue = 0;
    // Built anew for each case and indexed by Acting, so None gives the null pointer that stands
    // for nobody acting.
    const TKesgUnitItem* acting[] = {nullptr, &heroes.ActorById(1), &heroes.ActorById(2), &Enemy(0), &Enemy(1)};
    CheckPoint(c.phase, acting[c.acting]);
    // The page is number 1, so one run leaves 0 * 10 + 1 = 1 in the variable. A second run would
    // leave 11 and be noticed too.
    EXPECT_EQ(Var(1), c.runs ? 1 : 0);
  }
}

TEST_F(BattleScripter, ConditionValuesDecide) {
  struct Case {
    const char* name;
    uint16_t flags;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one sets only the fields its case is about; the others keep the defaults of a new page.
    void (*set)(Trigger&);
    bool runs;
  };
  const Case cases[] = {
      {"switch B off", Trigger::SwitchB, [](Trigger& t) { t.SwitchBId = 2; }, false},
      {"variable below the value", Trigger::Variable, [](Trigger& t) { t.VariableId = 2, t.VariableValue = 8; }, false},
      {"variable at the value", Trigger::Variable, [](Trigger& t) { t.VariableId = 2, t.VariableValue = 7; }, true},
      {"party turn 3 exactly", Trigger::PartyTurn, [](Trigger& t) { t.TurnA = 0, t.TurnB = 3; }, true},
      {"party turn every 2nd from 1", Trigger::PartyTurn, [](Trigger& t) { t.TurnA = 2, t.TurnB = 1; }, true},
      {"party turn every 2nd from 2", Trigger::PartyTurn, [](Trigger& t) { t.TurnA = 2, t.TurnB = 2; }, false},
      {"party turn 5 not yet", Trigger::PartyTurn, [](Trigger& t) { t.TurnA = 5, t.TurnB = 5; }, false},
      {"fresh party within 0..10", Trigger::Exhaustion, [](Trigger& t) { t.ExhaustionMax = 10; }, true},
      {"fresh party not within 20..100", Trigger::Exhaustion, [](Trigger& t) { t.ExhaustionMin = 20; }, false},
      {"enemy at 49 % truncated into 0..49", Trigger::EnemyHp, [](Trigger& t) { t.EnemyIndex = 1, t.EnemyHpMax = 49; }, true},
      {"enemy at 49 % not in 50..100", Trigger::EnemyHp, [](Trigger& t) { t.EnemyIndex = 1, t.EnemyHpMin = 50; }, false},
      {"enemy position outside the troop", Trigger::EnemyHp, [](Trigger& t) { t.EnemyIndex = 7; }, false},
      {"enemy 1 on its 2nd turn", Trigger::EnemyTurn, [](Trigger& t) { t.EnemyTurnIndex = 1, t.EnemyTurnB = 2; }, true},
      {"actor id outside the database", Trigger::ActorTurn, [](Trigger& t) { t.ActorTurnId = 40; }, false},
  };
  system.SetVariable(2, 7);
  // Turn 3 is tried against "every A turns from turn B". With A 2 and B 1, 3 - 1 = 2 is a multiple
  // of 2 and the page runs; with A 2 and B 2 the rest is 1 and it does not. A 0 asks for turn B
  // exactly, and turn 5 has not been reached.
  party.TurnCount = 3;
  // 49 of 100 HP is 49 percent, which sits on the upper bound of 0 to 49 and just below 50 to 100.
  // The bounds themselves count as inside.
  Enemy(1).Hp = 49;
  Enemy(1).TurnCount = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Troop().Pages.Clear();
    scripter.Reset();
    system.SetVariable(1, 0);
    c.set(Page(c.flags));
    // Every bit is weighed at battle start; the HP bits need a unit that acts, so phase 2.
    const bool needsActor = c.flags & Trigger::EnemyHp;
    // The cases with an enemy position or an actor id that does not exist must simply not qualify.
    // An exception from the lookup would fail the test here.
    CheckPoint(needsActor ? 2 : 3, needsActor ? &Enemy(1) : nullptr);
    EXPECT_EQ(Var(1), c.runs ? 1 : 0);
  }
}

TEST_F(BattleScripter, QualifyingPagesRunInOrderOnceBetweenQueuedActions) {
  Page(Trigger::SwitchA).SwitchAId = 1;
  // Page 2 has no conditions and never qualifies. It still takes its number, so the last page is 4
  // and a skipped page shows as a missing digit.
  Page(0);
  // Only switch 2 holds this page back. It is off for the first two check points and is turned on
  // further down.
  Page(Trigger::SwitchA | Trigger::SwitchB).SwitchBId = 2;
  Page(Trigger::SwitchA).SwitchAId = 1;
  system.SetSwitch(1, 1);
  CheckPoint(3);
  EXPECT_EQ(Var(1), 14) << "pages 1 and 4, lower first; page 3's switch B is off";
  CheckPoint(3);
  EXPECT_EQ(Var(1), 14) << "a page that ran waits for the next queued action";
  // Page 3 may now run although page 4, which comes after it, has run already. Each check point
  // searches from the first page again, and 14 * 10 + 3 gives 143.
  system.SetSwitch(2, 1);
  CheckPoint(3);
  EXPECT_EQ(Var(1), 143);
  // Clears the marks of the pages that ran, as happens between queued actions. Pages 1, 3 and 4
  // then run again and add their digits to 143, which gives 143134.
  scripter.ClearPageDone();
  CheckPoint(3);
  EXPECT_EQ(Var(1), 143134);
  scripter.Reset();
  // The variable lives in the system object and not in the interpreter, so Reset() leaves it alone
  // and the test has to clear it.
  system.SetVariable(1, 0);
  CheckPoint(3);
  EXPECT_EQ(Var(1), 134) << "a new battle starts over too";
}

TEST_F(BattleScripter, PagesBeyondTheHundredthNeverRun) {
  for (int i = 0; i < 101; ++i) Page(Trigger::SwitchA).SwitchAId = 3;
  // Index 100 is the page numbered 101, the last of the 101 appended. It is the only page whose
  // switch is on, so variable 1 would become 101 if it were ever considered.
  Troop().Pages[100].Trigger.SwitchAId = 1;
  system.SetSwitch(1, 1);
  CheckPoint(3);
  EXPECT_EQ(Var(1), 0);
}

// The arguments are the enemy position, the operation (0 gains, 1 loses), the kind of amount (0
// constant, 1 variable, 2 percent), the amount, and whether the loss may kill. Half of 80 HP
// leaves 40, and variable 5 holds 7, so 80 becomes 73. Without leave to kill, a loss of 500 from
// 30 HP stops at 1.
TEST_F(BattleScripter, EnemyHitPoints) {
  struct Case {
    const char* name;
    int32_t hp;
    std::vector<int32_t> args;
    int32_t hpAfter;
    bool defeated;
  };
  const Case cases[] = {
      {"50 % of 1 HP is still 1", 1, {0, 1, 2, 50, 1}, 0, true},
      {"50 % of the current HP", 80, {0, 1, 2, 50, 1}, 40, false},
      {"a constant that may not kill", 30, {0, 1, 0, 500, 0}, 1, false},
      {"the value of a variable", 80, {0, 1, 1, 5, 1}, 73, false},
      {"healing stops at the maximum", 80, {0, 0, 0, 500}, 100, false},
      {"an unknown amount kind changes nothing", 80, {0, 1, 3, 50, 1}, 80, false},
      {"an unknown operation changes nothing", 80, {0, 2, 0, 50, 1}, 80, false},
      {"an enemy already down is not defeated again", 0, {0, 1, 0, 5, 1}, 0, false},
      {"a position outside the troop", 80, {5, 1, 0, 50, 1}, 80, false},
      {"a negative position", 80, {-1, 1, 0, 50, 1}, 80, false},
  };
  system.SetVariable(5, 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.defeated.clear();
    // Sets the troop up afresh so that a condition or loss from the previous case cannot leak into
    // this one. The HP of the case is written afterwards, or the setup would replace it.
    troop.SetUpTroop(1);
    Enemy(0).Hp = c.hp;
    Enemy(1).Hp = 100;  // keeps the page running after enemy 0 falls
    Run({{13110, 0, {}, c.args}});
    // The script has to reach its end even for a bad position or an unknown kind: such a line is
    // passed over and does not hold the page.
    EXPECT_FALSE(scripter.IsRunning());
    EXPECT_EQ(Enemy(0).Hp, c.hpAfter);
    EXPECT_EQ(host.defeated, c.defeated ? std::vector<int>{0} : std::vector<int>{});
  }
}

// The two enemies start from different states, and each command is also sent to a position that
// does not exist. Those extra lines must be skipped without stopping the lines after them.
TEST_F(BattleScripter, EnemySpConditionsAndHiddenEnemies) {
  Enemy(0).Sp = 10;
  Enemy(1).Present = false;
  // Used by the second SP command as an amount read from a variable: enemy 1 has its full 20 SP
  // and loses 4, which leaves 16.
  system.SetVariable(3, 4);
  // Enemy 1 is shown first: with enemy 0 dead and no other alive the page would stop.
  Run({{13150, 0, {}, {1}},
       {13150, 0, {}, {9}},
       {13120, 0, {}, {0, 0, 0, 50}},
       {13120, 0, {}, {1, 1, 1, 3}},
       {13130, 0, {}, {0, 0, 1}},
       {13130, 0, {}, {3, 0, 1}}});
  EXPECT_FALSE(scripter.IsRunning());
  EXPECT_EQ(Enemy(0).Sp, 20) << "gained up to the maximum";
  EXPECT_EQ(Enemy(1).Sp, 16) << "lost the variable's 4";
  EXPECT_TRUE(Enemy(1).Present);
  EXPECT_EQ(Enemy(0).Hp, 0) << "condition 1 is death";
  // The second argument is now 1, which takes the condition away. Enemy 1 is alive and shown by
  // this point, so the page may run although enemy 0 has fallen.
  Run({{13130, 0, {}, {0, 1, 1}}});
  EXPECT_FALSE(Enemy(0).HoldsCondition(1));
}

// An enemy operand gives its troop position and then the value wanted. Attack reads 10 + 5 = 15
// and agility 10 - 3 = 7, while the two stats without a bonus read 10.
TEST_F(BattleScripter, EnemyOperandsReadTheTroopByPosition) {
  Enemy(1).Hp = 37;
  Enemy(1).Sp = 4;
  Enemy(1).ChangeBattleBonus(TKesgUnitItem::StatAttack, 5);
  Enemy(1).ChangeBattleBonus(TKesgUnitItem::StatAgility, -3);
  struct Case {
    int32_t what, expected;
  };
  // HP, SP, their maxima, then the four stats as the battle counts them, bonuses included.
  const Case cases[] = {{0, 37}, {1, 4}, {2, 100}, {3, 20}, {4, 15}, {5, 10}, {6, 10}, {7, 7}, {8, 0}};
  for (const Case& c : cases) {
    // -1 is not among the expected results, so the 0 for the unknown value 8 proves that the
    // command wrote something.
    system.SetVariable(1, -1);
    Run({{10220, 0, {}, {0, 1, 0, 0, 8, 1, c.what}}});
    EXPECT_EQ(Var(1), c.expected) << c.what;
  }
  try {
    // A missing position is an error for an operand, which has no value to give. The commands that
    // change an enemy skip such a position instead.
    Run({{10220, 0, {}, {0, 1, 0, 0, 8, 2, 0}}});
    ADD_FAILURE() << "the troop has two enemies";
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), kes_message::kMonster);
  }
}

TEST_F(BattleScripter, PartyAndEquipmentChangesReachTheBattle) {
  db.Items.GetOrCreate(1).Type = TKesItemItem::Weapon;
  // Adding hero 3 a second time and removing hero 1 both report a change with nobody joining. The
  // first equipment command then covers the party as it is by now, heroes 2 and 3, and no longer
  // hero 1.
  Run({{10330, 0, {}, {0, 0, 3}},
       {10330, 0, {}, {0, 0, 3}},
       {10330, 0, {}, {1, 0, 1}},
       {10450, 0, {}, {0, 0, 0, 0, 1}},
       {10450, 0, {}, {1, 2, 1, 5}}});
  EXPECT_EQ(party.Members(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(host.partyChanges, (std::vector<int32_t>{3, 0, 0})) << "hero 3 joined once; then nobody joined";
  EXPECT_EQ(host.equipped, (std::vector<int32_t>{2, 3, 2})) << "the whole party, then hero 2";
}

// The arguments are the side (0 party, 1 every enemy, 2 one enemy), an enemy position and the "not
// when surrounded" flag. Formation 4 means the party is surrounded, 3 that it surrounds the troop.
// With formation 3 and the flag clear, side 1 still flees while side 2 does not, so the two sides
// cannot share one check.
TEST_F(BattleScripter, ForceFlight) {
  struct Case {
    const char* name;
    std::vector<int32_t> args;
    int32_t formation;
    bool allowed;
    int partyFlights;
    std::vector<int> fled;
    int escapeChance;
  };
  const Case cases[] = {
      {"the party", {0, 0, 0}, 0, true, 1, {}, 100},
      {"the party, surrounded, not when surrounded", {0, 0, 1}, 4, true, 0, {}, 7},
      {"the party, surrounded, flag left out", {0, 0}, 4, true, 1, {}, 100},
      {"the party surrounding the troop", {0, 0, 1}, 3, true, 1, {}, 100},
      {"every living enemy", {1, 0, 0}, 0, true, 0, {1}, 100},
      {"every enemy, surrounded by the party, not when surrounded", {1, 0, 1}, 3, true, 0, {}, 7},
      {"every enemy, surrounded by the party", {1, 0, 0}, 3, true, 0, {1}, 100},
      {"one enemy", {2, 1, 0}, 0, true, 0, {1}, 100},
      {"one enemy, surrounded, flag clear", {2, 1, 0}, 3, true, 0, {}, 7},
      {"one dead enemy", {2, 0, 0}, 0, true, 0, {}, 100},
      {"one enemy outside the troop", {2, 6, 0}, 0, true, 0, {}, 100},
      {"escape not allowed", {0, 0, 0}, 0, false, 0, {}, 7},
      {"an unknown side", {3, 0, 0}, 0, true, 0, {}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, because the interpreter holds the address of `host`. The counts and lists
    // start empty for each case.
    host = RecordingHost();
    for (int i = 0; i < 2; ++i) Enemy(i).Present = true;
    Enemy(0).Hp = 0;
    Enemy(1).Hp = 50;
    Kes().battle.formation = c.formation;
    Kes().battle.escapeAllowed = c.allowed;
    // 7 marks a command that was turned away. A command that goes through leaves 100, even when
    // its enemy is dead or outside the troop and nobody flees.
    rules.escapeChance = 7;
    Run({{1006, 0, {}, c.args}});
    EXPECT_EQ(host.partyFlights, c.partyFlights);
    EXPECT_EQ(host.fled, c.fled);
    EXPECT_EQ(rules.escapeChance, c.escapeChance);
  }
}

TEST_F(BattleScripter, RepeatedCommandWithinTheDatabaseOnly) {
  // The arguments are the actor, the command and the count. The database has actors 1 to 3, so 4
  // and 0 are passed over, while hero 3 is changed although he is not in the party.
  Run({{1007, 0, {}, {2, 5, 3}}, {1007, 0, {}, {3, 6, 9}}, {1007, 0, {}, {4, 6, 9}}, {1007, 0, {}, {0, 6, 9}}});
  EXPECT_FALSE(scripter.IsRunning());
  EXPECT_EQ(heroes.ActorById(2).RepeatCommandId, 5);
  EXPECT_EQ(heroes.ActorById(2).RepeatCount, 3);
  EXPECT_EQ(heroes.ActorById(3).RepeatCommandId, 6) << "the last actor of the database";
  EXPECT_EQ(heroes.ActorById(3).RepeatCount, 9);
}

TEST_F(BattleScripter, BackdropAndAnimations) {
  // Something other than 0, so that the check below can tell that choosing a backdrop by name
  // drops the terrain.
  Kes().battle.terrainId = 4;
  TKesAnimationItem& animation = db.Animations.GetOrCreate(1);
  // Three animation frames make a wait of 3 * 2 = 6 frames. The frame of the command is the first
  // of them, and the script ends in the seventh.
  animation.Frames.SetCount(3);
  Run({{13210, 0, "Cave", {}}});
  EXPECT_EQ(Kes().battle.backdropName, "Cave");
  EXPECT_EQ(Kes().battle.terrainId, 0);
  EXPECT_EQ(host.backdropChanges, 1);

  // Actor 2 stands second in the party; the wait is two frames per animation frame, counted from
  // the frame of the command on.
  EXPECT_EQ(Run({{13260, 0, {}, {1, 2, 1, 1, 0}}}), 7);
  EXPECT_TRUE(heroes.PartyAnimation().Playing());
  EXPECT_EQ(heroes.PartyAnimation().Target(), 1);
  // The animation has to be stopped by hand, or the check that nothing plays for a hero outside
  // the party would see this one.
  heroes.PartyAnimation().Stop();
  // Not a member: nothing plays and nothing waits.
  EXPECT_EQ(Run({{13260, 0, {}, {1, 3, 1, 1, 0}}}), 1);
  EXPECT_FALSE(heroes.PartyAnimation().Playing());
  // Four arguments: the side argument is not read, so the enemy side.
  EXPECT_EQ(Run({{13260, 0, {}, {1, -1, 0, 1}}}), 1);
  EXPECT_FALSE(heroes.PartyAnimation().Playing());
  EXPECT_TRUE(troop.Animation().Playing());
  EXPECT_EQ(troop.Animation().Target(), -1);
}

TEST_F(BattleScripter, BattleConditionalBranch) {
  struct Case {
    const char* name;
    std::vector<int32_t> args;
    bool holds;
  };
  const Case cases[] = {
      {"switch on", {0, 1, 0}, true},
      {"switch off asked, but on", {0, 1, 1}, false},
      {"variable equal", {1, 2, 0, 5, 0}, true},
      {"variable greater than an equal value", {1, 2, 0, 5, 3}, false},
      {"variable below another variable", {1, 2, 1, 3, 4}, true},
      {"variable, unknown operator", {1, 2, 0, 5, 6}, false},
      {"actor acts freely", {2, 1}, true},
      {"actor outside the database", {2, 30}, false},
      {"enemy acts freely", {3, 1}, true},
      {"a fallen enemy cannot act", {3, 0}, false},
      {"enemy outside the troop", {3, 4}, false},
      {"last target is that enemy", {4, 1}, true},
      {"last target another enemy", {4, 0}, false},
      {"last command of actor 2", {5, 2, 4}, true},
      {"last command not of actor 1", {5, 1, 4}, false},
      {"last command another one", {5, 2, 3}, false},
      {"unknown kind", {6, 1}, false},
  };
  // Variable 2 is 5 and variable 3 is 9, so "equal to 5" holds, "greater than 5" does not, and
  // "below variable 3" does.
  system.SetSwitch(1, 1);
  system.SetVariable(2, 5);
  system.SetVariable(3, 9);
  Enemy(0).AddCondition(TKesgUnitItem::kDeath);
  heroes.ActorById(1).LastCommandId = 4;
  // Both heroes last used command 4, yet only actor 2 matches, because LastCommandActorId names
  // him. The command number alone is not enough.
  heroes.ActorById(2).LastCommandId = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripter.LastCommandActorId = 2;
    scripter.LastTargetKind = TKesgUnitActItem::OneEnemy;
    scripter.LastTargetIndex = 1;
    system.SetVariable(1, 0);
    Run({{13310, 0, {}, c.args},
         {10220, 1, {}, {0, 1, 0, 0, 0, 1}},
         {23310, 0, {}, {}},
         {10220, 1, {}, {0, 1, 0, 0, 0, 2}},
         {23311, 0, {}, {}}});
    EXPECT_FALSE(scripter.IsRunning());
    EXPECT_EQ(Var(1), c.holds ? 1 : 2);
  }
  // A target kind on the party side never matches.
  scripter.LastTargetKind = TKesgUnitActItem::OneMember;
  // There is no else part here, so a condition that fails leaves the 2 written by the last case. A
  // match would have written 7.
  Run({{13310, 0, {}, {4, 1}}, {10220, 1, {}, {0, 1, 0, 0, 0, 7}}, {23311, 0, {}, {}}});
  EXPECT_EQ(Var(1), 2);
}

// Enemy state is checked between commands, not just at the start of a frame. The line after the
// fatal blow stays on the stack, so the page still counts as running and no stop is reported to
// the host.
TEST_F(BattleScripter, NoCommandRunsOnceEveryEnemyIsDown) {
  Run({{10220, 0, {}, {0, 1, 0, 0, 0, 1}},
       {13110, 0, {}, {0, 1, 0, 999, 1}},
       {13110, 0, {}, {1, 1, 0, 999, 1}},
       {10220, 0, {}, {0, 2, 0, 0, 0, 1}}},
      3);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(host.defeated, (std::vector<int>{0, 1}));
  EXPECT_EQ(Var(2), 0) << "the line after the last blow waits for the battle to end";
  EXPECT_TRUE(scripter.IsRunning());
  EXPECT_EQ(host.stops, 0);
  // The check is repeated in each frame. As soon as one enemy stands again, the page goes on with
  // the line that was held back.
  Enemy(1).Hp = 10;
  scripter.RunFrame();
  EXPECT_EQ(Var(2), 1);
  EXPECT_FALSE(scripter.IsRunning());
}

TEST_F(BattleScripter, WaitsAndTheStopOfTheScript) {
  // Six frames of waiting, the first spent in the frame of the command.
  Run({{11410, 0, {}, {1}}, {10220, 0, {}, {0, 1, 0, 0, 0, 1}}}, 6);
  EXPECT_EQ(Var(1), 0);
  scripter.RunFrame();
  EXPECT_EQ(Var(1), 1);
  EXPECT_FALSE(scripter.IsRunning());
  EXPECT_EQ(host.stops, 0);
  // A line that must wait for the message window stops the frame's work and tells the scene.
  window_test::Host windowHost;
  TKesMessageWindow window(windowHost);
  Kes().messageWindow = &window;
  window.PrepareOneLine();
  // Leaves a window with text open, so the next message line has to wait for it.
  window.AddLine("Busy");
  Run({{10110, 0, "Hello", {}}}, 1);
  EXPECT_EQ(host.stops, 1);
  EXPECT_TRUE(scripter.IsRunning());
}

TEST_F(BattleScripter, EndBattleLeavesThePageAtOnce) {
  try {
    // The host's exception leaves Run() from inside the frame, so the second line must not have
    // changed variable 1.
    Run({{13410, 0, {}, {}}, {10220, 0, {}, {0, 1, 0, 0, 0, 1}}});
    FAIL() << "the battle went on";
  } catch (const BattleEnded& end) {
    EXPECT_EQ(end.outcome, 3);
  }
  EXPECT_EQ(Var(1), 0);
}

TEST_F(BattleScripter, PooledTextsShowOneLineAtATime) {
  window_test::Host windowHost;
  TKesMessageWindow window(windowHost);
  TKesMessagePool pool;
  Kes().messageWindow = &window;
  Kes().messagePool = &pool;
  // Set beforehand so that the check below can show the interpreter clearing it when it shows a
  // pooled text.
  system.EventMessage = true;
  for (const char* text : {"Slime appears", "", "", "It grins"}) pool.Append(text);
  // One frame shows the first pooled text and nothing more. The page's own line has to wait until
  // the pool is empty, so variable 1 is still 0 near the end.
  Run({{10220, 0, {}, {0, 1, 0, 0, 0, 1}}}, 1);
  // Lines are read only while the window exists; a disposed window counts as showing nothing.
  const auto shown = [&] { return window.Exists() ? window.Lines() : std::vector<std::string>{}; };
  EXPECT_EQ(shown(), std::vector<std::string>{"Slime appears"});
  EXPECT_FALSE(system.EventMessage);
  EXPECT_TRUE(scripter.WaitingForMessage);
  scripter.RunFrame();
  EXPECT_EQ(shown(), std::vector<std::string>{"Slime appears"}) << "the window is still open";
  // Stands in for the player closing the window. The next text is not taken from the pool before
  // that.
  window.Dispose();
  scripter.RunFrame();
  EXPECT_EQ(shown(), std::vector<std::string>{"It grins"}) << "empty texts are passed over";
  EXPECT_EQ(Var(1), 0);
  window.Dispose();
  scripter.RunFrame();
  EXPECT_EQ(Var(1), 1) << "with the pool empty and the window gone the page goes on";
  EXPECT_FALSE(scripter.WaitingForMessage);
}

// On the map the battle-only codes keep doing nothing.
TEST_F(BattleScripter, MapInterpreterIgnoresBattleCodes) {
  TKesgScripter map;
  Enemy(0).Hp = 50;
  TKesEventScriptList list;
  list.Append({13110, 0, {}, {0, 1, 0, 10, 1}});
  list.Append({13410, 0, {}, {}});
  list.Append({0, 0, {}, {}});
  // This is the plain interpreter, without a battle host. If it obeyed the first line, enemy 0
  // would drop from 50 to 40 HP.
  map.Start(0, list);
  for (int n = 0; n < 3 && map.IsRunning(); ++n) map.ExecuteCommand();
  EXPECT_FALSE(map.IsRunning());
  EXPECT_EQ(Enemy(0).Hp, 50);
}
