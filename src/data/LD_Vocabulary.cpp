/*
 * Maps chunk ids to interface texts, all held in one array indexed by the id itself. IsText
 * decides which ids are texts, and Describe uses it before touching the array. The shop and inn
 * accessors turn a set number and a position into an id by adding the position to the set's first
 * id. A bad set or position makes a getter fall back to entry 0 and a setter do nothing.
 */
#include "data/LD_Vocabulary.h"


namespace {
// Names for the dump; ids not listed here but accepted by IsText show as "text".
const char* TextName(int id) {
  switch (id) {
    case 2: return "firstStrike";
    case 4: return "escapeFailed";
    case 5: return "victory";
    case 6: return "defeat";
    case 7: return "experienceGained";
    case 8: return "goldGainedBefore";
    case 9: return "goldGainedAfter";
    case 10: return "itemFound";
    case 36: return "levelUp";
    case 37: return "skillLearned";
    case 38: return "battleStart";
    case 39: return "miss";
    case 92: return "possessed";
    case 93: return "equipped";
    case 95: return "currency";
    case 101: return "fight";
    case 102: return "autoBattle";
    case 103: return "escape";
    case 106: return "item";
    case 107: return "skill";
    case 108: return "equipment";
    case 110: return "save";
    case 112: return "endGame";
    case 114: return "newGame";
    case 115: return "continue";
    case 117: return "shutdown";
    case 118: return "status";
    case 119: return "row";
    case 120: return "order";
    case 121: return "waitModeOn";
    case 122: return "waitModeOff";
    case 123: return "level";
    case 124: return "hitPoints";
    case 125: return "spellPoints";
    case 126: return "normal";
    case 127: return "experience";
    case 128: return "levelShort";
    case 129: return "hitPointsShort";
    case 130: return "spellPointsShort";
    case 131: return "spellPointCost";
    case 132: return "attack";
    case 133: return "defense";
    case 134: return "spirit";
    case 135: return "agility";
    case 136: return "weapon";
    case 137: return "shield";
    case 138: return "armor";
    case 139: return "helmet";
    case 140: return "accessory";
    case 146: return "savePrompt";
    case 147: return "loadPrompt";
    case 148: return "fileLabel";
    case 151: return "endGameQuestion";
    case 152: return "yes";
    case 153: return "no";
  }
  // Eleven ids in each of the three shop sets share this one name.
  if ((id >= 41 && id <= 51) || (id >= 54 && id <= 64) || (id >= 67 && id <= 77)) return "shopText";
  if (id >= 80 && id <= 89) return "innText";
  return "text";
}

// First chunk id of each set, to which the enum position is added: ShopBought is 7, so in set 1 it
// is chunk 54 + 7 = 61.
constexpr int kShopFirst[] = {41, 54, 67};
constexpr int kInnFirst[] = {80, 85};
}  // namespace

// The gaps matter: 3, 40, 52 and 53 are refused, while 11..35 pass although TextName has no
// special name for them. The highest id accepted is 153, equal to kLastId, so an accepted id is a
// valid index into Texts.
bool TKesVocabulary::IsText(int id) {
  if (id == 2 || (id >= 4 && id <= 39)) return true;
  if ((id >= 41 && id <= 51) || (id >= 54 && id <= 64) || (id >= 67 && id <= 77)) return true;
  if (id >= 80 && id <= 89) return true;
  if (id == 92 || id == 93 || id == 95) return true;
  if (id >= 101 && id <= 108) return true;
  if (id == 110 || id == 112 || id == 114 || id == 115) return true;
  if (id >= 117 && id <= 140) return true;
  return id == 146 || id == 147 || id == 148 || id == 151 || id == 152 || id == 153;
}

void TKesVocabulary::Describe(int id, TCatalogVarData& d, bool) {
  if (IsText(id)) d.String(TextName(id), Texts[id], false);
}

// The result refers into Texts, so a later SetShop on the same text shows through it.
const std::string& TKesVocabulary::Shop(int set, ShopText which) const {
  if (set < 0 || set > 2 || which < ShopGreeting || which > ShopSold) return Texts[0];
  return Texts[kShopFirst[set] + which];
}

void TKesVocabulary::SetShop(int set, ShopText which, std::string text) {
  // The check also keeps entry 0 unwritten, which the getters rely on as their empty fallback.
  if (set >= 0 && set <= 2 && which >= ShopGreeting && which <= ShopSold) Texts[kShopFirst[set] + which] = std::move(text);
}

const std::string& TKesVocabulary::Inn(int set, InnText which) const {
  if (set < 0 || set > 1 || which < InnBeforePrice || which > InnCancel) return Texts[0];
  // Five texts a set: InnCancel is 4, so in set 1 it is 85 + 4 = 89.
  return Texts[kInnFirst[set] + which];
}

void TKesVocabulary::SetInn(int set, InnText which, std::string text) {
  if (set >= 0 && set <= 1 && which >= InnBeforePrice && which <= InnCancel) Texts[kInnFirst[set] + which] = std::move(text);
}
