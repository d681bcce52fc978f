/*
 * Keeps the database's system settings as plain fields that start from Reset and are visited by
 * chunk id through Describe. The party and menu lists are held as raw byte blocks with a separate
 * count beside each, and the list accessors let callers work with whole ids instead. The slot
 * enums number the entries of the music, sound and transition arrays. The battle-test party is a
 * nested list of catalog items, each with its own chunks.
 */
#pragma once
// System settings of the database: vehicles, pictures, initial party, menu, music and sounds,
// transitions, the battle-test party.

#include <array>

#include "data/LD_Music.h"

class TKesTestPlayerItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // Slots 0..4: weapon, shield, armor, helmet, accessory.
  int32_t Equipment(int slot) const { return slot >= 0 && slot < 5 ? Equip[slot] : 0; }

  int32_t ActorId = 1;
  int32_t Level = 1;
  // Value-initialised, so all five slots start at 0, which is also what Equipment gives for a slot
  // outside the range.
  std::array<int32_t, 5> Equip{};
};

class TKesTestPlayer : public TKesList<TKesTestPlayerItem> {
 public:
  TKesTestPlayer() : TKesList(kes_message::kHero) {}
};

class TKesSystem : public TCatalogBaseItem {
 public:
  enum MusicSlot { TitleMusic, BattleMusic, VictoryMusic, InnMusic, Vehicle1Music, Vehicle2Music, Vehicle3Music, GameOverMusic };
  enum SoundSlot { CursorSound, DecisionSound, CancelSound, BuzzerSound, BattleStartSound, EscapeSound,
                   EnemyAttackSound, EnemyDamagedSound, AllyDamagedSound, EvasionSound, EnemyDefeatedSound, ItemUsedSound };
  enum TransitionSlot { TeleportErase, TeleportShow, BattleStartErase, BattleStartShow, BattleEndErase, BattleEndShow };

  TKesSystem() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Write(TChunkWriter& w) override;

  // 0 outside 0..count-1.
  int32_t InitialPartyMember(int i) const;
  void SetInitialParty(const std::vector<int32_t>& actorIds);
  int32_t MenuCommand(int i) const;
  void SetMenuCommands(const std::vector<int32_t>& codes);

  int32_t Unused10 = 0;
  std::array<std::string, 3> VehicleGraphic;
  std::array<int32_t, 3> VehicleIndex{};
  std::string TitlePicture, GameOverPicture, SystemGraphic, System2Graphic;
  int32_t PartySize = 0;
  // Two bytes per member, low byte first: actor 258 is stored as 2, 1, and three members take six
  // bytes.
  std::vector<uint8_t> PartyBlock;  // 16-bit little-endian actor ids
  int32_t MenuCommandCount = 0;
  std::vector<uint8_t> MenuBlock;   // 16-bit little-endian command codes
  // One entry per MusicSlot, so BattleMusic is Music[1]; a slot added to the enum needs the array
  // grown with it.
  std::array<TKesMusic, 8> Music;
  std::array<TKesSound, 12> Sound;
  std::array<uint8_t, 6> Transition{};
  int32_t WindowTiled = 0;
  int32_t MessageFont = 0;
  int32_t Unused81 = 0;
  uint8_t Unused82 = 0;
  std::string TestBackdrop;
  TKesTestPlayer TestParty;
  int32_t SaveCounter = 0;
  int32_t Unused94 = 0, Unused95 = 0, Unused96 = 0, ClassBasedUsability = 0, Unused98 = 0;
  int32_t ShowFrame = 0;
  std::string FramePicture;
  bool BattleRows = false;
};
