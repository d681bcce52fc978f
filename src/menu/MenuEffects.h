#pragma once
// What an item or a skill used from the menu does to one party member. Each returns whether it
// changed anything, since only a use that did something is paid for.

class TKesgPlayerItem;
class TKesItemItem;
class TKesSkillItem;

namespace kes_menu {

// Medicine: hit and spell points by rate and amount, the conditions it cures, and a member it
// brings back from 0 HP healed by the same amount. Nothing for a member the item does not allow,
// or a living one when the item only revives.
bool ApplyMedicine(const TKesItemItem& item, TKesgPlayerItem& member);
// A skill cast by `user` outside battle: its effect as healing of HP or SP, and the conditions of
// its set cured (or, inverted, inflicted); a member it cures of death gets up with the effect.
bool ApplySkill(const TKesgPlayerItem& user, const TKesSkillItem& skill, TKesgPlayerItem& member);

}  // namespace kes_menu
