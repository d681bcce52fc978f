/*
 * Answers each question a window asks by looking up the running game's objects through Kes() at
 * the time of the call, so it keeps no state of its own. A missing object gives a neutral answer:
 * no key, no sound, false, 0 or an empty word. The skin is the exception, since a reference has no
 * empty form: the system state must exist before a window asks for it.
 */
#include "world/KesGameWindowHost.h"

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "platform/TextCodec.h"
#include "world/LGD_System.h"

TKesSystemGraphic& TKesGameWindowHost::SystemGraphic() { return Kes().system->Graphic(); }

bool TKesGameWindowHost::Repeated(TKesWindowKey key) {
  const TMultiInput* input = Kes().input;
  if (!input) return false;
  switch (key) {
    case TKesWindowKey::Down: return input->IsRepeated(btnDown);
    case TKesWindowKey::Left: return input->IsRepeated(btnLeft);
    case TKesWindowKey::Right: return input->IsRepeated(btnRight);
    case TKesWindowKey::Up: return input->IsRepeated(btnUp);
  }
  // Reached only by a value outside the four enumerators.
  return false;
}

void TKesGameWindowHost::PlayCursorSound() {
  if (TKesgSystem* system = Kes().system) system->PlaySound(system->GetSound(TKesSystem::CursorSound));
}

bool TKesGameWindowHost::MessageTransparent() {
  const TKesgSystem* system = Kes().system;
  return system && system->MessageTransparent != 0;
}

int TKesGameWindowHost::SceneId() {
  const TKesgSystem* system = Kes().system;
  return system ? system->SceneId : 0;
}

bool TKesGameWindowHost::SmallWindowLayout() {
  const TKesDatabase* db = Kes().database;
  return db && db->Battle.SmallWindows == 1;
}

bool TKesGameWindowHost::TranslucentWindowLayout() {
  const TKesDatabase* db = Kes().database;
  return db && db->Battle.TranslucentWindows;
}

// Without a codec each byte counts as a character of its own.
bool TKesGameWindowHost::IsLeadByte(uint8_t byte) { return Kes().codec && Kes().codec->IsLeadByte(byte); }

int TKesGameWindowHost::PartyGold() { return Kes().partyInfo ? Kes().partyInfo->Gold() : 0; }

std::string TKesGameWindowHost::CurrencyWord() {
  const TKesDatabase* db = Kes().database;
  return db ? db->Vocabulary.Get(TKesVocabulary::Currency) : std::string();
}
