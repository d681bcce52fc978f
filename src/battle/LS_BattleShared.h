/*
 * Inline shortcuts over the Kes() runtime that give battle code its members, enemies, commands,
 * words and button states by plain position or id. The lookups answer an absent runtime object
 * with null, zero, false or an empty string. System() and Input() dereference at once, so their
 * objects must exist before the call.
 */
#pragma once
// What the battle scene's files share: the party and troop by position, the input of the frame,
// the system's sounds and words.

#include <string>

#include "data/LD_Battle.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_System.h"

namespace kes_battle {

using Act = TKesgUnitActItem;

inline TKesgSystem& System() { return *Kes().system; }
inline TMultiInput& Input() { return *Kes().input; }
inline bool Pressed(int button) { return Kes().input && Kes().input->IsPressed(button); }
inline bool Held(int button) { return Kes().input && Kes().input->IsHeld(button); }
inline void FlushInput() {
  if (Kes().input) Kes().input->Flush();
}
inline void Play(TKesSystem::SoundSlot slot) {
  if (TKesgSystem* system = Kes().system) system->PlaySound(system->GetSound(slot));
}

// The fallback is static because the function returns a reference, which would dangle if it named
// a local string.
inline const std::string& Term(int id) {
  static const std::string none;
  return Kes().database ? Kes().database->Vocabulary.Get(id) : none;
}

inline TKesgPartyInfo* Party() { return Kes().partyInfo; }
inline int MemberCount() { return Party() ? Party()->MemberCount() : 0; }
// Positions count from 0. A missing party has zero members, so the range check also keeps Party()
// from being dereferenced when null.
inline TKesgPlayerItem* Member(int position) {
  return position >= 0 && position < MemberCount() ? Party()->MemberAt(position) : nullptr;
}
inline int EnemyCount() { return Kes().monsters ? Kes().monsters->Size() : 0; }
inline TKesgMonsterItem* Enemy(int position) {
  return position >= 0 && position < EnemyCount() ? &Kes().monsters->EnemyAt(position) : nullptr;
}

inline bool ActsAutomatically(const TKesgPlayerItem& actor) {
  return actor.AutoThisBattle || actor.AttacksEnemiesAtRandom() || actor.AttacksAlliesAtRandom();
}

inline const TKesBattleCMDItem* Command(int32_t id) {
  return Kes().database ? Kes().database->Battle.Commands.Find(id) : nullptr;
}

}  // namespace kes_battle
