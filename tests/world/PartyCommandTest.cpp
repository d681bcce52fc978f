/*
 * Runs short event scripts that change heroes, the party and their gear, then checks the heroes,
 * inventory, variables, message lines and current scene. The fixture fills the database first,
 * installs party, heroes and map figure in the runtime, and resets them last so that they start
 * from those records. A test builds lines with Line or OnHero and hands them to Run, which returns
 * when the script has ended, so the checks see the final state. ErrorOf does the same for scripts
 * that must stop on a missing record. GameOver adds a host, drawing and a field scene, which the
 * change to the game-over scene needs.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/DataError.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltDraw.h"
#include "gfx/CobaltImage.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/RunScript.h"
#include "support/SmallMap.h"
#include "support/TestHost.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"
#include "world/LS_Field.h"

namespace {

// Heroes of the fixture: Alex and Bea start in the party, Cyd waits outside it.
enum : int32_t { Alex = 1, Bea, Cyd };
// Items.
enum : int32_t { Sword = 1, Dagger, GreatSword, Shield, Potion, Cap };
// Skills 1-3 exist; class 1 teaches skill 3 at level 1 and skill 2 at level 3.
enum : int32_t { Fire = 1, Ice, Bolt };
constexpr int32_t kMage = 1;

// Target kinds of the hero commands.
constexpr int32_t kParty = 0, kOneHero = 1, kHeroInVariable = 2;

// Gives the base interpreter the RunFrame it needs to be created. The body is empty because tests
// drive their lines through RunScriptToEnd, not frame by frame.
struct PlainScripter : TKesgBaseScripter {
  void RunFrame() override {}
};

// The field scene without its drawing, so the game-over fade can run without a map to draw.
struct QuietField : TKesFieldScene {
  void Draw() override {}
};

// Three heroes with flat curves (max HP 500, max SP 50, attack 20, defense 80, spirit 40, agility
// 10 at every level; level 2 at 20 experience, level 3 at 50), an armoury, three skills, a class
// and four battle commands, on the small map; scripts run line by line on a plain interpreter.
struct PartyCommands : ::testing::Test, TSmallMap {
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  // The figure walking on the map, as against `heroes`, which holds the actors' own values. Its
  // sprite follows whoever leads the party.
  TKesgParty hero;
  PlainScripter scripter;
  // Filled by the queueMessageLine hook set in SetUp. Run does not empty it, so a test that checks
  // two scripts in turn has to clear it in between.
  std::vector<std::string> messages;

  void SetUp() override {
    for (int32_t id : {Alex, Bea, Cyd}) {
      TKesPlayerItem& record = db.Actors.GetOrCreate(id);
      record.Reset();
      record.Name = id == Alex ? "Alex" : id == Bea ? "Bea" : "Cyd";
      record.Title = "Squire";
      // Gives each hero a sprite name of its own, such as "BeaSet", so that a test can tell from
      // the map figure who is leading.
      record.CharacterName = record.Name + "Set";
      record.ExpBase = 10, record.ExpInflation = 10;
      // The index into this array is the statistic number that SetStat takes, and script command
      // 10430 counts the same way: 0 is max HP, 2 is attack.
      const int32_t curve[6] = {500, 50, 20, 80, 40, 10};
      for (int k = 0; k < 6; ++k)
        for (int level = 1; level <= 99; ++level) record.SetStat(k, level, curve[k]);
      // Seven positions; -1 marks a free one. Commands 1 and 2 are held from the start, so adding
      // 2 again must change nothing.
      record.BattleCommands = {1, 2, -1, -1, -1, -1, -1};
    }
    // Bea alone may hold a second weapon in slot 1; the equipment cases set her against Alex to
    // show the difference.
    db.Actors.ById(Bea).TwoWeapons = true;
    db.System.SetInitialParty({Alex, Bea});
    // The bonus makes worn swords visible in a hero's attack: Bea with two of them reads 20 + 10 +
    // 10 = 40.
    Item(Sword, TKesItemItem::Weapon).AttackBonus = 10;
    Item(Dagger, TKesItemItem::Weapon);
    Item(GreatSword, TKesItemItem::Weapon).TwoHanded = 1;
    Item(Shield, TKesItemItem::Shield);
    Item(Potion, TKesItemItem::Medicine);
    Item(Cap, TKesItemItem::Helmet);
    // The names end in the id, so a message such as "Skill3 learned" tells which skill was taught.
    for (int32_t id : {Fire, Ice, Bolt}) db.Skills.GetOrCreate(id).Name = "Skill" + std::to_string(id);
    TKesJobItem& mage = db.Classes.GetOrCreate(kMage);
    mage.Reset();
    // The class curves are flat at 30, far from the heroes' own 500 max HP, so max HP shows at
    // once which curve is in force.
    for (int k = 0; k < 6; ++k)
      for (int level = 1; level <= 99; ++level) mage.SetStat(k, level, 30);
    Learn(mage.Learning, 1, Bolt);
    Learn(mage.Learning, 3, Ice);
    // Battle commands 1 to 4 exist; 5 is therefore the first id that names none.
    db.Battle.SetCommandCount(4);
    // Two conditions exist: the branch test gives Bea number 2 and asks for number 1 as one that
    // is valid but not hers.
    db.Conditions.GetOrCreate(1);
    db.Conditions.GetOrCreate(2).Type = 1;
    // The message tests spell these words out. " learned" brings its own leading space, because
    // the line is the skill name followed directly by this word.
    db.Vocabulary.Set(TKesVocabulary::Level, "Lv");
    db.Vocabulary.Set(TKesVocabulary::LevelUp, "up!");
    db.Vocabulary.Set(TKesVocabulary::SkillLearned, " learned");

    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().hero = &hero;
    Kes().queueMessageLine = [this](const std::string& line) { messages.push_back(line); };
    // The resets come after the database is filled and the runtime pointers are set: heroes take
    // their starting values from the records, and the party takes Alex and Bea from the initial
    // party.
    heroes.Reset();
    party.Reset();
  }

  // Returns the record so that the calling line can go on to set one more field, such as
  // TwoHanded.
  TKesItemItem& Item(int32_t id, uint8_t type) {
    TKesItemItem& item = db.Items.GetOrCreate(id);
    item.Type = type;
    return item;
  }
  // The cast is unchecked: `list` must be a learning list, whose entries are
  // TKesPlayerLearningItem. Any other catalog would make it undefined behaviour.
  static void Learn(TCatalog& list, int32_t level, int32_t skill) {
    auto& entry = static_cast<TKesPlayerLearningItem&>(list.AppendItem());
    entry.Level = level;
    entry.SkillId = skill;
  }
  TKesgPlayerItem& H(int32_t id) { return heroes.ActorById(id); }

  void Run(const std::vector<TKesOwnedScriptLine>& lines, int32_t eventId = 0) {
    RunScriptToEnd(scripter, lines, eventId);
  }
  // Puts the line at nesting level 0. The body of a branch needs level 1, so such a line is
  // written out by hand. The text comes after the arguments here but before them in the struct.
  static TKesOwnedScriptLine Line(int32_t code, std::vector<int32_t> args, std::string text = {}) {
    return {code, 0, std::move(text), std::move(args)};
  }
  // A hero command on one hero with a constant amount: args target, id, op, kind 0, amount, rest.
  static TKesOwnedScriptLine OnHero(int32_t code, int32_t id, int32_t op, int32_t amount, std::vector<int32_t> rest = {}) {
    std::vector<int32_t> args = {kOneHero, id, op, 0, amount};
    // `rest` begins at argument 5, where some commands keep a flag: {1} turns on the level message
    // of 10410 and lets the damage of 10460 kill.
    args.insert(args.end(), rest.begin(), rest.end());
    return Line(code, args);
  }
  // Catches EKesMissingData and nothing else, so another kind of exception still fails the test. A
  // script that ends normally gives "no error", which matches no expected message.
  std::string ErrorOf(const std::vector<TKesOwnedScriptLine>& lines) {
    try {
      Run(lines);
    } catch (const EKesMissingData& e) {
      return e.what();
    }
    return "no error";
  }
};

TEST_F(PartyCommands, TargetsAreThePartyOneHeroOrTheHeroAVariableNames) {
  struct Case {
    const char* what;
    std::vector<int32_t> members;
    int32_t target, id;
    std::set<int32_t> changed;
  };
  // Set once for all cases: resetting the heroes between cases leaves the system's variables
  // alone.
  system.SetVariable(5, Cyd);
  const Case cases[] = {
      {"the whole party, in order", {Alex, Bea}, kParty, 0, {Alex, Bea}},
      {"the whole party ignores argument 1", {Bea}, kParty, Alex, {Bea}},
      {"an empty party", {}, kParty, 0, {}},
      {"one hero, in the party or not", {Alex}, kOneHero, Cyd, {Cyd}},
      {"the hero variable 5 names", {Alex}, kHeroInVariable, 5, {Cyd}},
      {"an unknown target kind", {Alex, Bea}, 3, Alex, {}},
  };
  for (const Case& c : cases) {
    // Each case starts from 50 SP and from its own members alone, so the party left by the case
    // before is emptied first.
    heroes.Reset();
    while (party.MemberCount() > 0) party.RemoveMember(party.MemberIdAt(0));
    for (int32_t id : c.members) party.AddMember(id);
    Run({Line(10470, {c.target, c.id, 1, 0, 7})});  // lose 7 SP
    // All three heroes are looked at, not just the intended targets, so one changed by mistake
    // shows too. A hero that was reached has 50 - 7 = 43 SP.
    std::set<int32_t> changed;
    for (int32_t id : {Alex, Bea, Cyd})
      if (H(id).Sp != 50) changed.insert(id);
    EXPECT_EQ(changed, c.changed) << c.what;
  }
}

TEST_F(PartyCommands, AMissingHeroEndsTheRunWithTheHeroMessage) {
  const std::string message = "Event script referenced a hero that does not exist.";
  // The variable holds 0, so the target kind that reads it arrives at hero 0, which fails just as
  // a direct 0 does.
  system.SetVariable(5, 0);
  EXPECT_EQ(ErrorOf({OnHero(10490, 9, 0, 0)}), message);
  EXPECT_EQ(ErrorOf({OnHero(10490, 0, 0, 0)}), message);
  EXPECT_EQ(ErrorOf({OnHero(10490, -2, 0, 0)}), message);
  EXPECT_EQ(ErrorOf({Line(10490, {kHeroInVariable, 5})}), message);
  // This command has no target kind: argument 0 is the hero id itself, and 4 is one past Cyd, the
  // last hero.
  EXPECT_EQ(ErrorOf({Line(10610, {4}, "Zed")}), message);
  EXPECT_EQ(ErrorOf({Line(10220, {0, 1, 0, 0, 5, 9, 0})}), message) << "variable operand kind 5";
  EXPECT_EQ(ErrorOf({Line(12010, {5, 9, 0})}), message) << "branch kind 5";
}

TEST_F(PartyCommands, ExperiencePastTwoLevelsAnnouncesTheLevelAndLearnsNothingUnlisted) {
  // 55 experience passes both thresholds, 20 and 50, in one go; the trailing {1} asks for
  // messages.
  Run({OnHero(10410, Alex, 0, 55, {1})});
  EXPECT_EQ(H(Alex).Level, 3);
  EXPECT_EQ(H(Alex).Exp, 55);
  // Two levels gained give one line with the final level, then an empty line that ends the block.
  // In "\0013" the octal escape stops after three digits, so it is byte 1 followed by the
  // character 3.
  EXPECT_EQ(messages, (std::vector<std::string>{"Alex  Lv\0013\001up!", ""}));
  messages.clear();
  // Alex falls to 45, which is still above 20 and so level 2. Bea gets one level directly, without
  // an experience amount.
  Run({OnHero(10410, Alex, 1, 10), OnHero(10420, Bea, 0, 1)});
  EXPECT_EQ(H(Alex).Level, 2) << "45 experience is below level 3";
  EXPECT_EQ(H(Bea).Level, 2);
  EXPECT_TRUE(messages.empty()) << "argument 5 off: no lines";
  Run({OnHero(10420, Bea, 1, 1)});
  EXPECT_EQ(H(Bea).Level, 1);
}

TEST_F(PartyCommands, AmountsFarPastTheLimitsClampInsteadOfOverflowing) {
  H(Alex).Hp = 100;
  // The second gain starts from 9999999; adding INT_MAX to that does not fit in 32 bits, so a
  // plain sum would wrap to a negative number.
  Run({OnHero(10410, Alex, 0, INT_MAX), OnHero(10410, Alex, 0, INT_MAX)});
  EXPECT_EQ(H(Alex).Exp, 9999999);
  EXPECT_EQ(H(Alex).Level, H(Alex).MaxReachableLevel());
  // Already at the top: more experience and more levels change nothing.
  const int32_t top = H(Alex).Level;
  Run({OnHero(10420, Alex, 0, INT_MAX), OnHero(10410, Alex, 0, 1)});
  EXPECT_EQ(H(Alex).Level, top);
  // Taking away far more levels than there are stops at level 1, and the experience goes back to 0
  // with it.
  Run({OnHero(10420, Alex, 1, INT_MAX)});
  EXPECT_EQ(H(Alex).Level, 1);
  EXPECT_EQ(H(Alex).Exp, 0);
  Run({OnHero(10460, Alex, 0, INT_MAX)});
  EXPECT_EQ(H(Alex).Hp, 500);
  // INT_MIN is the hard case for a loss: its negation has no 32-bit value, so the amount cannot
  // simply be negated.
  Run({OnHero(10460, Alex, 1, INT_MIN)});
  EXPECT_EQ(H(Alex).Hp, 500) << "negative damage heals, up to the maximum";
  // The same limit from both sides: losing INT_MAX and gaining INT_MIN both end at 0 SP, never
  // below.
  Run({OnHero(10470, Alex, 1, INT_MAX), OnHero(10470, Bea, 0, INT_MIN)});
  EXPECT_EQ(H(Alex).Sp, 0);
  EXPECT_EQ(H(Bea).Sp, 0);
  // Statistic 0 (max HP) lowered by the lowest 32-bit value: raised to its cap instead of wrapping.
  Run({Line(10430, {kOneHero, Alex, 1, 0, 0, INT_MIN})});
  EXPECT_EQ(H(Alex).MaxHpBonus, 9999);
  Run({Line(10430, {kOneHero, Alex, 0, 2, 0, INT_MIN}), Line(10430, {kOneHero, Alex, 0, 7, 0, 5})});
  // Attack would be 20 plus a huge negative bonus; the effective value stops at 1, not at 0.
  EXPECT_EQ(H(Alex).Attack(), 1);
  EXPECT_EQ(H(Alex).AgilityBonus, 0) << "statistic 7 is none";
}

TEST_F(PartyCommands, IdsThatNameNothingAreSkipped) {
  // Skill 4 is one past the last, and 70000 does not fit in 16 bits. None of these ids may leave
  // an entry in the hero's list, and removing an unknown one does no harm.
  Run({OnHero(10440, Alex, 0, 0), OnHero(10440, Alex, 0, -1), OnHero(10440, Alex, 0, 4),
       OnHero(10440, Alex, 0, 70000), OnHero(10440, Alex, 1, 70000)});
  EXPECT_EQ(H(Alex).SkillCount(), 0);
  // Learned as Ice, Fire, Ice, the skills come out ordered by id. The second Ice adds nothing,
  // which the count of 1 after removing Fire confirms.
  Run({OnHero(10440, Alex, 0, Ice), OnHero(10440, Alex, 0, Fire), OnHero(10440, Alex, 0, Ice)});
  EXPECT_EQ(H(Alex).SkillAt(0), Fire);
  EXPECT_EQ(H(Alex).SkillAt(1), Ice);
  Run({OnHero(10440, Alex, 1, Fire)});
  EXPECT_EQ(H(Alex).SkillCount(), 1);

  // The sword is there to be lost by mistake: every line below fails to equip or unequip, and the
  // count must still be 1 afterwards.
  party.AddItems(Sword, 1);
  // A potion exists but has no slot to go to. For removal, slots 0 to 4 and 5, meaning all of
  // them, are valid; 6 and -1 are not.
  Run({OnHero(10450, Alex, 0, 0), OnHero(10450, Alex, 0, -3), OnHero(10450, Alex, 0, 99),
       OnHero(10450, Alex, 0, Potion), Line(10450, {kOneHero, Alex, 1, 6}), Line(10450, {kOneHero, Alex, 1, -1})});
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(H(Alex).EquipmentAt(slot), 0) << slot;
  EXPECT_EQ(party.ItemCount(Sword), 1);

  Run({Line(10480, {kOneHero, Alex, 0, 0}), Line(10480, {kOneHero, Alex, 0, 999}),
       Line(10480, {kOneHero, Alex, 0, -1})});
  EXPECT_TRUE(H(Alex).IsAlive());

  // Classes: 0 is "no class"; negative ids and ids past the list leave the hero as it was.
  Run({Line(1008, {kOneHero, Alex, 7, 0, 1, 0, 0}), Line(1008, {kOneHero, Alex, -4, 0, 1, 0, 0})});
  // -1 is the value before any class change, so it stays apart from 0, the "no class" a script has
  // chosen.
  EXPECT_EQ(H(Alex).ClassId, -1);
  Run({Line(1008, {kOneHero, Alex, 0, 0, 1, 0, 0})});
  EXPECT_EQ(H(Alex).ClassId, 0);

  // Arguments are add or remove, constant or variable, and hero id. Unlike the hero commands, this
  // one passes over an unknown id without raising the missing-hero error.
  Run({Line(10330, {0, 0, 9}), Line(10330, {0, 0, 0}), Line(10330, {0, 0, -1}), Line(10330, {1, 0, 9})});
  EXPECT_EQ(party.Members(), (std::vector<int32_t>{Alex, Bea}));
}

TEST_F(PartyCommands, SimulatedAttackSubtractsDefenseAndSpiritShares) {
  // 100 - 200 * 80 / 400 - 100 * 40 / 800 = 100 - 40 - 5.
  Run({Line(10500, {kOneHero, Alex, 100, 200, 100, 0, 1, 7})});
  EXPECT_EQ(system.GetVariable(7), 55);
  EXPECT_EQ(H(Alex).Hp, 500 - 55);
  // Argument 6 off leaves the variable; a defense share above the power deals 0.
  Run({Line(10500, {kOneHero, Alex, 10, 400, 0, 0, 0, 7})});
  // The power is 10 and the defense share 400 * 80 / 400 = 80, so the result of -70 is raised to 0
  // and the HP stay as they were.
  EXPECT_EQ(system.GetVariable(7), 55);
  EXPECT_EQ(H(Alex).Hp, 500 - 55);
  // Variance 10 on 55: c = 55, so 55 + (0..55) - 27.
  std::set<int32_t> seen;
  // 56 results are possible. With even odds, 1000 draws miss a given one about once in 60 million
  // runs, so both ends can be expected exactly.
  for (int n = 0; n < 1000; ++n) {
    // The second line restores Bea after each hit. At 28 damage or more a time, her 500 HP would
    // otherwise be gone within 18 hits.
    Run({Line(10500, {kOneHero, Bea, 100, 200, 100, 10, 1, 8}), OnHero(10490, Bea, 0, 0)});
    seen.insert(system.GetVariable(8));
  }
  EXPECT_EQ(*seen.begin(), 28);
  EXPECT_EQ(*seen.rbegin(), 83);
  // Extreme arguments do not overflow (the sanitizer build would stop here): the damage stops at
  // what a variable holds; a spread that wide may as well heal.
  Run({Line(10500, {kOneHero, Cyd, INT_MAX, INT_MIN, INT_MIN, 0, 1, 9}),
       Line(10500, {kOneHero, Alex, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 0, 0})});
  // Cyd's line has no variance, so its outcome is certain and can be checked. Alex's line has the
  // widest variance and merely has to run without overflowing.
  EXPECT_FALSE(H(Cyd).IsAlive());
  EXPECT_EQ(system.GetVariable(9), 9999999);
}

TEST_F(PartyCommands, EquippingChoosesTheSlotByTypeAndTheSecondHandForASecondWeapon) {
  struct Case {
    const char* what;
    int32_t hero;
    std::vector<int32_t> equip;  // in order
    int32_t slot0, slot1;
  };
  // Slot 1 takes a shield or Bea's second weapon. A two-handed weapon needs it empty, so the great
  // sword as third weapon sends both the sword and the dagger back.
  const Case cases[] = {
      {"one weapon", Alex, {Sword}, Sword, 0},
      {"a second weapon replaces the first for one-weapon heroes", Alex, {Sword, Dagger}, Dagger, 0},
      {"a shield goes into slot 1", Alex, {Sword, Shield}, Sword, Shield},
      {"a second weapon goes into the free second hand", Bea, {Sword, Dagger}, Sword, Dagger},
      {"a third replaces the first", Bea, {Sword, Dagger, GreatSword}, GreatSword, 0},
      {"a one-handed weapon after a two-handed one takes slot 0", Bea, {GreatSword, Sword}, Sword, 0},
      {"a two-handed weapon never goes into the second hand", Bea, {Sword, GreatSword}, GreatSword, 0},
  };
  for (const Case& c : cases) {
    // Clears the slots, so each case begins with bare hands.
    heroes.Reset();
    for (int32_t item : {Sword, Dagger, GreatSword, Shield}) party.AddItems(item, 1);
    std::vector<TKesOwnedScriptLine> lines;
    for (int32_t item : c.equip) lines.push_back(OnHero(10450, c.hero, 0, item));
    Run(lines);
    EXPECT_EQ(H(c.hero).EquipmentAt(0), c.slot0) << c.what;
    EXPECT_EQ(H(c.hero).EquipmentAt(1), c.slot1) << c.what;
    // Puts the worn items back into the inventory before the next reset, which would otherwise
    // drop them together with the slots.
    for (int s = 0; s < 5; ++s) Run({Line(10450, {kOneHero, c.hero, 1, s})});
  }
  // Unequip slot 5 empties every slot, the items going back to the inventory.
  heroes.Reset();
  party.AddItems(Cap, 1);
  // Swords are still in stock from the cases above, but there is just one cap, so wearing it
  // brings the count to 0.
  Run({OnHero(10450, Alex, 0, Sword), OnHero(10450, Alex, 0, Cap)});
  EXPECT_EQ(party.ItemCount(Cap), 0);
  EXPECT_EQ(H(Alex).EquipmentAt(3), Cap);
  Run({Line(10450, {kOneHero, Alex, 1, 5})});
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(H(Alex).EquipmentAt(slot), 0) << slot;
  EXPECT_EQ(party.ItemCount(Cap), 1);
}

TEST_F(PartyCommands, ClassChangeKeepsTheLevelAndTeachesTheClassSkills) {
  // Fire is on no list of the class: it is taught first so that the change has a skill to take
  // away.
  Run({OnHero(10410, Alex, 0, 55), OnHero(10440, Alex, 0, Fire)});
  ASSERT_EQ(H(Alex).Level, 3);
  messages.clear();
  // Level mode 0, skill mode 1 (the new class's only), stat mode 3 (bonuses zeroed), messages on.
  Run({Line(1008, {kOneHero, Alex, kMage, 0, 1, 3, 1})});
  EXPECT_EQ(H(Alex).ClassId, kMage);
  EXPECT_EQ(H(Alex).Level, 3);
  // The class curve replaces the hero's own, 30 instead of 500, while the level stays at 3.
  EXPECT_EQ(H(Alex).MaxHp(), 30);
  EXPECT_EQ(H(Alex).SkillCount(), 2);
  EXPECT_TRUE(H(Alex).HasSkill(Bolt) && H(Alex).HasSkill(Ice));
  EXPECT_FALSE(H(Alex).HasSkill(Fire));
  // The level line appears even though the level is unchanged. The skills follow in the order of
  // their learning levels: skill 3 from level 1, then skill 2 from level 3.
  EXPECT_EQ(messages, (std::vector<std::string>{"Alex  Lv\0013\001up!", "Skill3 learned", "Skill2 learned", ""}));
}

TEST_F(PartyCommands, BattleCommandsAreAddedOnceAndRemovedWithTheGapClosed) {
  const auto commands = [this] {
    const auto& c = H(Alex).BattleCommands;
    return std::vector<int32_t>(c.begin(), c.end());
  };
  // Command 3 is new and goes in; command 2 is already held and must not appear twice.
  Run({Line(1009, {kOneHero, Alex, 3, 1}), Line(1009, {kOneHero, Alex, 2, 1})});
  EXPECT_TRUE(H(Alex).BattleCommandsSet);
  // After the first change the list has an entry 0 behind the named commands. Added commands go in
  // front of it, and removals move it forward.
  EXPECT_EQ(commands(), (std::vector<int32_t>{1, 2, 3, 0, -1, -1, -1}));
  Run({Line(1009, {kOneHero, Alex, 1, 0})});
  EXPECT_EQ(commands(), (std::vector<int32_t>{2, 3, 0, -1, -1, -1, -1}));
  Run({Line(1009, {kOneHero, Alex, 5, 1}), Line(1009, {kOneHero, Alex, -2, 1}), Line(1009, {kOneHero, Alex, 4, 0})});
  EXPECT_EQ(commands(), (std::vector<int32_t>{2, 3, 0, -1, -1, -1, -1})) << "5 and -2 name no command; 4 is not held";
  // Removing id 0 clears all the named commands and leaves the entry 0 standing alone.
  Run({Line(1009, {kOneHero, Alex, 0, 0})});
  EXPECT_EQ(commands(), (std::vector<int32_t>{0, -1, -1, -1, -1, -1, -1}));
  EXPECT_FALSE(H(Bea).BattleCommandsSet);
}

TEST_F(PartyCommands, NamesTitlesAndTheLeadersSpriteFollowTheCommands) {
  // A face set whose third face is filled, for Bea's face sheet to be reloaded from.
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes that run side by side out of each other's
  // folder.
  const fs::path folder = fs::temp_directory_path() / ("party-commands-" + std::to_string(::getpid()));
  fs::create_directories(folder / "FaceSet");
  TCobaltBitmap faces;
  // Faces are 48 × 48, four to a row, so the third one, index 2, covers columns 96 to 143 of the
  // first 48 rows.
  faces.SetFormat(8, 192, 96);
  faces.palette[1] = {255, 255, 255, 0};
  for (int y = 0; y < 48; ++y)
    for (int x = 96; x < 144; ++x) faces.Row(y)[x] = 1;
  cobalt_image::WriteFileBytes((folder / "FaceSet" / "Faces.png").string(), cobalt_image::WritePng(faces));
  // The startup settings outlive this test, so the folder is remembered here and put back before
  // the temporary one is deleted.
  const std::string savedFolder = kes::Startup().programFolder;
  kes::Startup().programFolder = folder.string() + "/";
  // Draws the face at party position 1, which is Bea's, on a new board and probes one pixel inside
  // it: nonzero means that the filled face was drawn.
  const auto faceShown = [this] {
    TCobaltBoard board;
    board.SetSize(48, 48);
    party.DrawFace(board, 1, 0, 0);
    return board.Row(20)[20] != 0;
  };
  EXPECT_FALSE(faceShown());

  Run({Line(10610, {Alex}, "Alexa"), Line(10620, {Alex}, "Knight"), Line(10630, {Alex, 3, 1}, "Other"),
       Line(10640, {Bea, 2}, "Faces")});
  EXPECT_EQ(H(Alex).GetName(), "Alexa");
  EXPECT_EQ(H(Alex).GetTitle(), "Knight");
  // Alex leads, so changing his sprite also changes the figure on the map at once.
  EXPECT_EQ(hero.SpriteName, "Other");
  EXPECT_EQ(hero.SpriteIndex, 3);
  EXPECT_EQ(H(Alex).CharSetTransparency(), 3);
  EXPECT_EQ(H(Bea).FaceName(), "Faces");
  EXPECT_EQ(H(Bea).FaceIndex(), 2);
  EXPECT_TRUE(faceShown()) << "Bea's position took the new face";
  kes::Startup().programFolder = savedFolder;
  fs::remove_all(folder);
  // Back to the database's name: the hero reads through to it again.
  Run({Line(10610, {Alex}, "Alex")});
  // The record is renamed behind the hero's back. Seeing "Alec" proves that setting the database's
  // own name stored no separate one.
  db.Actors.ById(Alex).Name = "Alec";
  EXPECT_EQ(H(Alex).GetName(), "Alec");
}

TEST_F(PartyCommands, MembershipChangesMoveTheLeadersSpriteAndThePages) {
  TKesEventItem& data = file.Events.Append();
  // Page 1 has no condition and so always qualifies. Of the pages whose conditions hold, the one
  // with the highest number is shown.
  data.Pages.SetCount(3);
  data.Pages.ById(2).Condition.Flags = TKesEventCondition::Item;
  data.Pages.ById(2).Condition.ItemId = Cap;
  data.Pages.ById(3).Condition.Flags = TKesEventCondition::Actor;
  data.Pages.ById(3).Condition.ActorId = Cyd;
  TKesgEventItem& e = map.Events.Append(data.Id);
  e.SetUp(data);
  EXPECT_EQ(e.PageId(), 1);
  system.SetVariable(3, Cyd);
  // Cyd by the id variable 3 holds, and Alex leaves: Bea leads.
  Run({Line(10330, {0, 1, 3}), Line(10330, {1, 0, Alex})});
  EXPECT_EQ(party.Members(), (std::vector<int32_t>{Bea, Cyd}));
  EXPECT_EQ(hero.SpriteName, "BeaSet");
  // No refresh is called here: the membership command itself has to make the event choose its page
  // again.
  EXPECT_EQ(e.PageId(), 3);
  Run({Line(10330, {1, 0, Cyd}), Line(10320, {0, 0, Cap, 0, 1})});
  EXPECT_EQ(e.PageId(), 2);
  // A cap worn still counts as held.
  Run({OnHero(10450, Bea, 0, Cap)});
  EXPECT_EQ(party.ItemCount(Cap), 0);
  // The condition is asked directly: the inventory count is 0 by now, so it can hold only by
  // looking at what Bea wears.
  EXPECT_TRUE(TKesgEventItem::ConditionsHold(data.Pages.ById(2).Condition));
}

TEST_F(PartyCommands, VariableOperandsReadItemsAndHeroes) {
  party.AddItems(Sword, 3);
  party.AddItems(Cap, 2);
  // Sets up distinct answers: both of Bea's hands take a sword, leaving 1 of 3 in stock; 21
  // experience makes Alex level 2; 50 - 8 leaves him 42 SP.
  Run({OnHero(10450, Alex, 0, Cap), OnHero(10450, Bea, 0, Sword), OnHero(10450, Bea, 0, Sword),
       OnHero(10410, Alex, 0, 21), OnHero(10470, Alex, 1, 8)});
  struct Case {
    int32_t kind, value, what, result;
  };
  // For items (kind 4), `what` 0 counts the stock and 1 the worn ones. For heroes (kind 5), 10 to
  // 14 read equipment slots 0 to 4, so 13 is slot 3, the cap. Anything outside the known questions
  // reads as 0.
  const Case cases[] = {
      {4, Sword, 0, 1}, {4, Sword, 1, 2}, {4, Cap, 0, 1}, {4, Cap, 1, 1}, {4, Potion, 0, 0}, {4, 999, 0, 0},
      {4, Sword, 2, 0}, {5, Alex, 0, 2},  {5, Alex, 1, 21}, {5, Alex, 2, 500}, {5, Alex, 3, 42}, {5, Alex, 4, 500},
      {5, Alex, 5, 50}, {5, Bea, 6, 40},  {5, Alex, 7, 80}, {5, Alex, 8, 40}, {5, Alex, 9, 10}, {5, Bea, 10, Sword},
      {5, Bea, 11, Sword}, {5, Alex, 13, Cap}, {5, Alex, 14, 0}, {5, Alex, 15, 0}, {5, Alex, -1, 0},
  };
  for (const Case& c : cases) {
    // Starts from -1, so an expected 0 shows that the command wrote 0 and did not merely leave the
    // variable alone.
    system.SetVariable(1, -1);
    Run({Line(10220, {0, 1, 0, 0, c.kind, c.value, c.what})});
    EXPECT_EQ(system.GetVariable(1), c.result) << "kind " << c.kind << " of " << c.value << ", " << c.what;
  }
}

TEST_F(PartyCommands, BranchesAskAboutItemsAndHeroes) {
  party.AddItems(Potion, 1);
  party.AddItems(Cap, 1);
  // Leaves Bea exactly on the limits the cases probe: 20 experience is just level 2, and 500 - 100
  // = 400 HP passes "at least 400" but fails 401.
  Run({OnHero(10450, Bea, 0, Cap), OnHero(10440, Bea, 0, Ice), OnHero(10410, Bea, 0, 20),
       Line(10480, {kOneHero, Bea, 0, 2}), OnHero(10460, Bea, 1, 100)});
  struct Case {
    const char* what;
    std::vector<int32_t> args;
    std::string text;
    bool holds;
  };
  // Item 0 needs its own case: empty slots hold 0, so a plain comparison with the slots would
  // report it as worn.
  const Case cases[] = {
      {"item held", {4, Potion, 0}, "", true},
      {"item worn counts as held", {4, Cap, 0}, "", true},
      {"item not held", {4, Sword, 0}, "", false},
      {"item 'has not'", {4, Sword, 1}, "", true},
      {"item past the list", {4, 999, 0}, "", false},
      {"in the party", {5, Bea, 0}, "", true},
      {"not in the party", {5, Cyd, 0}, "", false},
      {"name equals", {5, Bea, 1}, "Bea", true},
      {"name differs", {5, Bea, 1}, "bea", false},
      {"level at least 2", {5, Bea, 2, 2}, "", true},
      {"level at least 3", {5, Bea, 2, 3}, "", false},
      {"HP at least 400", {5, Bea, 3, 400}, "", true},
      {"HP at least 401", {5, Bea, 3, 401}, "", false},
      {"knows the skill", {5, Bea, 4, Ice}, "", true},
      {"does not know it", {5, Bea, 4, Fire}, "", false},
      {"wears the item", {5, Bea, 5, Cap}, "", true},
      {"does not wear it", {5, Bea, 5, Sword}, "", false},
      {"item 0 is no item worn", {5, Bea, 5, 0}, "", false},
      {"has the condition", {5, Bea, 6, 2}, "", true},
      {"has not", {5, Bea, 6, 1}, "", false},
      {"a condition past the list", {5, Bea, 6, 999}, "", false},
      {"an unknown question", {5, Bea, 7, 0}, "", false},
  };
  for (const Case& c : cases) {
    system.SetVariable(1, 0);
    // The middle line is the branch body at nesting level 1. It sets variable 1 to 1 and runs only
    // when the condition holds; 22011 closes the branch.
    Run({Line(12010, c.args, c.text), {10220, 1, {}, {0, 1, 0, 0, 0, 1}}, Line(22011, {})});
    EXPECT_EQ(system.GetVariable(1), c.holds ? 1 : 0) << c.what;
  }
}

// The field scene over a board that stays black, so the fade into the game-over scene takes no frames.
struct GameOver : PartyCommands {
  // Declared before `draw`, which takes it as a constructor argument: members are built in the
  // order of their declaration.
  TestHost host;
  TCobaltDraw draw{host};
  QuietField field;

  void SetUp() override {
    // The base fixture goes first, so that the database, heroes and party are in place before the
    // scene is installed.
    PartyCommands::SetUp();
    draw.Initialize();
    draw.Board().SetBrightness(0);
    Kes().draw = &draw;
    Kes().scenes[sceneField] = &field;
  }
};

TEST_F(GameOver, ThePartyDyingOnTheFieldEndsTheGame) {
  Run({OnHero(10460, Alex, 1, 9999, {1})});
  EXPECT_EQ(system.SceneId, sceneField) << "Bea still stands";
  Run({Line(10460, {kParty, 0, 1, 0, 9999, 0})});
  EXPECT_EQ(system.SceneId, sceneField) << "damage that may not kill leaves 1 HP";
  EXPECT_EQ(H(Bea).Hp, 1);
  // Cyd, dead outside the party, counts for nothing; the last member's death does.
  Run({OnHero(10460, Cyd, 1, 9999, {1}), OnHero(10460, Bea, 1, 9999, {1})});
  EXPECT_EQ(system.SceneId, sceneGameOver);
}

TEST_F(GameOver, ADeadPartyThatLosesItsLastLivingMemberEndsTheGame) {
  Run({OnHero(10460, Alex, 1, 9999, {1}), Line(10330, {0, 0, Cyd})});
  EXPECT_EQ(system.SceneId, sceneField);
  // Leaves Alex, who is dead, and Cyd. Once Cyd goes too, no blow has fallen, so removing a member
  // must itself check for a dead party.
  Run({Line(10330, {1, 0, Bea})});
  EXPECT_EQ(system.SceneId, sceneField) << "Cyd lives";
  Run({Line(10330, {1, 0, Cyd})});
  EXPECT_EQ(system.SceneId, sceneGameOver);
}

TEST_F(GameOver, AnEmptyPartyIsNoDeadParty) {
  // With no members, "everyone is dead" would be true for want of anyone alive, so the empty party
  // has to be told apart. The last line runs a whole-party command with no targets.
  Run({Line(10330, {1, 0, Alex}), Line(10330, {1, 0, Bea}), Line(10490, {kParty})});
  EXPECT_EQ(system.SceneId, sceneField);
}

}  // namespace
