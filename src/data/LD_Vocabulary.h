#pragma once
// Every interface text of the game. Each text is one string chunk of the vocabulary object; the
// shop and inn message sets are runs of those chunks, picked by set number.

#include <array>

#include "data/Catalog.h"

class TKesVocabulary : public TCatalogBaseItem {
 public:
  // Chunk ids of the texts the runtime shows.
  enum Text : int {
    FirstStrike = 2, EscapeFailed = 4, Victory = 5, Defeat = 6, ExperienceGained = 7, GoldGainedBefore = 8,
    GoldGainedAfter = 9, ItemFound = 10, LevelUp = 36, SkillLearned = 37, BattleStart = 38, Miss = 39,
    Possessed = 92, Equipped = 93, Currency = 95,
    Fight = 101, AutoBattle = 102, Escape = 103,
    ItemCommand = 106, SkillCommand = 107, EquipmentCommand = 108, SaveCommand = 110, EndGameCommand = 112,
    NewGame = 114, Continue = 115, Shutdown = 117,
    StatusCommand = 118, RowCommand = 119, OrderCommand = 120, WaitModeOn = 121, WaitModeOff = 122,
    Level = 123, HitPoints = 124, SpellPoints = 125, Normal = 126, Experience = 127, LevelShort = 128,
    HitPointsShort = 129, SpellPointsShort = 130, SpellPointCost = 131, Attack = 132, Defense = 133,
    Spirit = 134, Agility = 135, Weapon = 136, Shield = 137, Armor = 138, Helmet = 139, Accessory = 140,
    SavePrompt = 146, LoadPrompt = 147, FileLabel = 148, EndGameQuestion = 151, Yes = 152, No = 153,
  };
  // Position of a text inside a shop message set.
  enum ShopText : int { ShopGreeting, ShopGreetingAgain, ShopBuy, ShopSell, ShopLeave, ShopBuyWhich,
                        ShopBuyHowMany, ShopBought, ShopSellWhich, ShopSellHowMany, ShopSold };
  // Position of a text inside an inn message set.
  enum InnText : int { InnBeforePrice, InnAfterPrice, InnQuestion, InnStay, InnCancel };

  static constexpr int kLastId = 153;

  TKesVocabulary() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  // Empty for ids that are no texts.
  const std::string& Get(int id) const { return id > 0 && id <= kLastId ? Texts[id] : Texts[0]; }
  void Set(int id, std::string text) { if (id > 0 && id <= kLastId) Texts[id] = std::move(text); }
  // set 0..2; an unknown set or position gives the empty text.
  const std::string& Shop(int set, ShopText which) const;
  void SetShop(int set, ShopText which, std::string text);
  // set 0..1.
  const std::string& Inn(int set, InnText which) const;
  void SetInn(int set, InnText which, std::string text);

  static bool IsText(int id);
  std::array<std::string, kLastId + 1> Texts;  // by chunk id; [0] stays empty
};
