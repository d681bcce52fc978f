/*
 * Applies one item or one skill to one party member and reports whether anything changed. Both
 * functions give points first, then go through the conditions, and top up a member who came back
 * from 0 HP by losing one. The result is gathered with |=, so a later step without effect does not
 * undo an earlier success.
 */
#include "menu/MenuEffects.h"

#include <algorithm>
#include <cstdint>

#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "party/LGD_Player.h"

namespace kes_menu {

bool ApplyMedicine(const TKesItemItem& item, TKesgPlayerItem& member) {
  if (!member.MayUse(item)) return false;
  if (item.OnlyRevives && member.Hp > 0) return false;
  const bool wasDown = member.Hp == 0;
  bool used = false;
  const int32_t hp = static_cast<int32_t>(int64_t{member.MaxHp()} * item.HpPercent / 100) + item.HpAmount;
  if (item.HpPercent > 0 || item.HpAmount > 0) used |= member.Heal(hp) > 0;
  if (item.SpPercent > 0 || item.SpAmount > 0)
    used |= member.GainSp(static_cast<int32_t>(int64_t{member.MaxSp()} * item.SpPercent / 100) + item.SpAmount) > 0;
  for (int cond = 1; cond <= static_cast<int>(item.Conditions.size()); ++cond)
    if (item.InflictsCondition(cond) && member.HoldsCondition(cond)) {
      member.RemoveCondition(cond);
      used = true;
    }
  // Hp above 0 here means the loop has just brought the member back. An item worth 50 adds 49
  // more, and max keeps an item that heals nothing from passing -1.
  if (wasDown && member.Hp > 0) member.Heal(std::max(0, hp - 1));
  return used;
}

bool ApplySkill(const TKesgPlayerItem& user, const TKesSkillItem& skill, TKesgPlayerItem& member) {
  const int32_t e = user.SkillEffect(skill, member);
  bool used = false;
  if (skill.AffectsHp) used |= member.Heal(e) > 0;
  if (skill.AffectsSp) used |= member.GainSp(e) > 0;
  for (int cond = 1; cond <= static_cast<int>(skill.Conditions.size()); ++cond) {
    if (!skill.InflictsCondition(cond)) continue;
    const bool held = member.HoldsCondition(cond);
    if (skill.Inversion == 0 && held) {
      const bool wasDown = member.Hp == 0;
      member.RemoveCondition(cond);
      used = true;
      // Without AffectsHp the effect counts as a percentage of the maximum: 30 with 200 HP gives
      // 60 - 1 = 59.
      if (wasDown && member.Hp > 0)
        member.Heal(skill.AffectsHp ? e - 1 : static_cast<int32_t>(int64_t{e} * member.MaxHp() / 100) - 1);
    } else if (skill.Inversion != 0 && !held) {
      member.AddCondition(cond);
      used = true;
    }
  }
  return used;
}

}  // namespace kes_menu
