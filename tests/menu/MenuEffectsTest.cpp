// What medicine and skills used from the menu do to one member, and when they count as used.
#include <functional>

#include "menu/MenuEffects.h"
#include "MenuTestSupport.h"

namespace {

// Condition ids start at 1 but their flags are indexed from 0, so poison, id 2, is flag 1.
constexpr int kDeath = 1, kPoison = 2;

class MenuEffects : public menu_test::MenuTest {
 protected:
  MenuEffects() {
    db.Conditions.GetOrCreate(kDeath).Name = "Down";
    TKesStatusItem& poison = db.Conditions.GetOrCreate(kPoison);
    poison.Name = "Poison";
    poison.Type = 1;
    party.AddMember(kSecond);
  }

  // A fresh member at `hp` of 100 and `sp` of 40; 0 HP is a fallen member.
  TKesgPlayerItem& Member(int32_t id, int32_t hp, int32_t sp, bool poisoned = false) {
    // Recovery comes first to clear what an earlier case left on this hero; the HP, SP and poison
    // set afterwards then stand. The reference is to the shared hero, not a copy, so a later call
    // for the same id changes it too.
    TKesgPlayerItem& m = Hero(id);
    m.FullRecovery();
    // A fall goes through Damage with the member's full HP instead of writing 0 into Hp.
    if (hp == 0) m.Damage(m.Hp, true);
    else m.Hp = hp;
    m.Sp = sp;
    if (poisoned) m.AddCondition(kPoison);
    return m;
  }
  // Fills one flag per condition, with room for ids 1 and 2 only; a higher id would write past the
  // end. {kPoison} gives the flags 0, 1.
  static void Cures(std::vector<uint8_t>& set, int32_t& count, std::initializer_list<int> conditions) {
    count = 2;
    set.assign(2, 0);
    for (int c : conditions) set[c - 1] = 1;
  }
};

TEST_F(MenuEffects, MedicineHealsCuresAndRevivesOnlyWhenItDoesSomething) {
  struct Case {
    const char* name;
    std::function<void(TKesItemItem&)> item;
    int32_t actor, hp, sp;
    bool poisoned, used;
    int32_t hpAfter, spAfter;
    bool poisonedAfter;
  };
  // With maxima of 100 HP and 40 SP, the first row gives 50 + 10 + 5 = 65 HP and the spell point
  // row 10 + 10 + 2 = 22 SP. A row with used set to false also expects HP and SP to stay as they
  // were.
  const Case cases[] = {
      {"rate and amount", [](TKesItemItem& i) { i.HpPercent = 10, i.HpAmount = 5; }, kHero, 50, 40, false, true, 65, 40, false},
      {"at full HP nothing rises", [](TKesItemItem& i) { i.HpAmount = 30; }, kHero, 100, 40, false, false, 100, 40, false},
      {"spell points", [](TKesItemItem& i) { i.SpPercent = 25, i.SpAmount = 2; }, kHero, 100, 10, false, true, 100, 22, false},
      {"cures only what is not held",
       [](TKesItemItem& i) { Cures(i.Conditions, i.ConditionCount, {kPoison}); }, kHero, 80, 40, false, false, 80, 40, false},
      {"cures what is held",
       [](TKesItemItem& i) { Cures(i.Conditions, i.ConditionCount, {kPoison}); }, kHero, 80, 40, true, true, 80, 40, false},
      {"revives at half",
       [](TKesItemItem& i) {
         i.OnlyRevives = true, i.HpPercent = 50;
         Cures(i.Conditions, i.ConditionCount, {kDeath});
       },
       kHero, 0, 40, false, true, 50, 40, false},
      {"revive-only on the living",
       [](TKesItemItem& i) {
         // The same item that lifts a fallen member from 0 to 50 leaves one at 20 HP alone, even
         // though there is room to heal.
         i.OnlyRevives = true, i.HpPercent = 50;
         Cures(i.Conditions, i.ConditionCount, {kDeath});
       },
       kHero, 20, 40, false, false, 20, 40, false},
      {"a hero the item does not allow",
       [](TKesItemItem& i) {
         // The first flag, 0, bars kHero, who stays at 20; the second, 1, admits kSecond in the
         // next row, who rises to 50.
         i.HpAmount = 30, i.ActorSetCount = 2;
         i.ActorSet = {0, 1};
       },
       kHero, 20, 40, false, false, 20, 40, false},
      {"the hero it allows",
       [](TKesItemItem& i) {
         i.HpAmount = 30, i.ActorSetCount = 2;
         i.ActorSet = {0, 1};
       },
       kSecond, 20, 40, false, true, 50, 40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row so that settings from one case don't leak into the next.
    TKesItemItem medicine(50);
    medicine.Type = TKesItemItem::Medicine;
    c.item(medicine);
    TKesgPlayerItem& member = Member(c.actor, c.hp, c.sp, c.poisoned);
    EXPECT_EQ(kes_menu::ApplyMedicine(medicine, member), c.used);
    EXPECT_EQ(member.Hp, c.hpAfter);
    EXPECT_EQ(member.Sp, c.spAfter);
    EXPECT_EQ(member.HoldsCondition(kPoison), c.poisonedAfter);
  }
}

TEST_F(MenuEffects, SkillsHealCureAndInflictOnAlliesOutsideBattle) {
  TKesSkillItem heal(1);
  // Zero variance and zero magical rate make the effect exactly Power, so the results can be
  // compared as fixed numbers.
  heal.Scope = 4, heal.AffectsHp = true, heal.Power = 30, heal.Variance = 0, heal.MagicalRate = 0;
  TKesgPlayerItem& caster = Member(kHero, 100, 40);
  // Over the whole party the spell counts when anyone gained.
  TKesgPlayerItem& wounded = Member(kSecond, 40, 40);
  // The caster is already at 100 of 100 and gains nothing, so the call reports false; the wounded
  // member goes from 40 to 70.
  EXPECT_FALSE(kes_menu::ApplySkill(caster, heal, caster));
  EXPECT_TRUE(kes_menu::ApplySkill(caster, heal, wounded));
  EXPECT_EQ(wounded.Hp, 70);

  // Curing death brings the member up with the effect as hit points...
  TKesSkillItem raise(2);
  raise.Scope = 3, raise.AffectsHp = true, raise.Power = 30, raise.Variance = 0, raise.MagicalRate = 0;
  Cures(raise.Conditions, raise.ConditionCount, {kDeath});
  TKesgPlayerItem& fallen = Member(kSecond, 0, 40);
  EXPECT_TRUE(kes_menu::ApplySkill(caster, raise, fallen));
  EXPECT_EQ(fallen.Hp, 30);
  // ... or, for a spell that does not heal, as a percentage of the maximum.
  raise.AffectsHp = false;
  raise.Power = 25;
  // Fells the hero again after the first revival. The result can be ignored because fallen already
  // refers to this member, who then returns with 25 percent of 100.
  Member(kSecond, 0, 40);
  EXPECT_TRUE(kes_menu::ApplySkill(caster, raise, fallen));
  EXPECT_EQ(fallen.Hp, 25);

  // Inverted, the set is inflicted on a member who does not hold it already.
  TKesSkillItem curse(3);
  curse.Scope = 3, curse.Inversion = 1, curse.Variance = 0;
  Cures(curse.Conditions, curse.ConditionCount, {kPoison});
  TKesgPlayerItem& target = Member(kSecond, 100, 40);
  EXPECT_TRUE(kes_menu::ApplySkill(caster, curse, target));
  EXPECT_TRUE(target.HoldsCondition(kPoison));
  // The poison from the first cast is still there, so a second one changes nothing and doesn't
  // count as used.
  EXPECT_FALSE(kes_menu::ApplySkill(caster, curse, target));
}

}  // namespace
