/*
 * Turns numbers, points and terms into what the menus show, and reaches the database, the heroes
 * and the system sounds through the shared runtime.
 */
#include "menu/MenuText.h"

#include <cstdio>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "party/LGD_Player.h"
#include "world/LGD_System.h"

namespace kes_menu {

std::string Format(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int HpColor(const TKesgPlayerItem& actor) {
  if (actor.Hp <= 0) return kDownColor;
  // The quarter is a whole-number division: with a maximum of 103, 25 HP gives the low colour and
  // 26 the normal one.
  return actor.Hp <= actor.MaxHp() / 4 ? kLowColor : kNormalColor;
}

int SpColor(const TKesgPlayerItem& actor) {
  return actor.MaxSp() > 0 && actor.Sp <= actor.MaxSp() / 4 ? kLowColor : kNormalColor;
}

std::string ExperienceText(const TKesgPlayerItem& actor) {
  if (actor.Level >= actor.MaxReachableLevel()) return "-------/-------";
  char text[32];
  std::snprintf(text, sizeof text, "%7d/%7d", actor.Exp, actor.ExpForNextLevel());
  return text;
}

// The database must be loaded before this is called, and the text stays owned by the vocabulary.
const std::string& Term(int id) { return Kes().database->Vocabulary.Get(id); }

TKesgPlayerItem& ActorOf(int32_t actorId) { return Kes().player->ActorById(actorId); }

void PlaySystemSound(TKesSystem::SoundSlot slot) {
  if (TKesgSystem* system = Kes().system) system->PlaySound(system->GetSound(slot));
}

}  // namespace kes_menu
