/*
 * Describes the game-wide settings and the battle test party, and converts the starting party and
 * menu commands between lists of numbers and byte blocks. Both blocks hold two bytes per entry,
 * low byte first, beside a separate count. Word reads an entry, Words builds a block, and the
 * setters replace block and count together. Before writing, the counts are derived again from the
 * blocks, so the blocks decide.
 */
#include "data/LD_System.h"

namespace {
int32_t Word(const std::vector<uint8_t>& block, int count, int i) {
  // An entry must lie within both the count and the block; with 5 bytes, index 2 would need byte 5
  // and gives 0, even if the count is 3.
  if (i < 0 || i >= count || size_t(i) * 2 + 1 >= block.size()) return 0;
  // Bytes 5 and 1 give 5 + 256 = 261; the result is never negative.
  return block[i * 2] | block[i * 2 + 1] << 8;
}
std::vector<uint8_t> Words(const std::vector<int32_t>& values) {
  std::vector<uint8_t> block;
  // Keeps the low 16 bits: 261 becomes 5, 1, while -1 becomes 255, 255 and comes back from Word as
  // 65535.
  for (int32_t v : values) block.push_back(uint8_t(v)), block.push_back(uint8_t(v >> 8));
  return block;
}
}  // namespace

void TKesTestPlayerItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Integer("actor", ActorId, 1); break;
    case 2: d.Integer("level", Level, 1); break;
    case 11: case 12: case 13: case 14: case 15: {
      static const char* names[] = {"weapon", "shield", "armor", "helmet", "accessory"};
      d.Integer(names[id - 11], Equip[id - 11], 0);
      break;
    }
  }
}

void TKesSystem::Describe(int id, TCatalogVarData& d, bool) {
  static const char* musicNames[] = {"titleMusic", "battleMusic", "victoryMusic", "innMusic",
                                     "vehicle1Music", "vehicle2Music", "vehicle3Music", "gameOverMusic"};
  static const char* soundNames[] = {"cursorSound", "decisionSound", "cancelSound", "buzzerSound",
                                     "battleStartSound", "escapeSound", "enemyAttackSound", "enemyDamagedSound",
                                     "allyDamagedSound", "evasionSound", "enemyDefeatedSound", "itemUsedSound"};
  static const char* transitionNames[] = {"teleportErase", "teleportShow", "battleStartErase",
                                          "battleStartShow", "battleEndErase", "battleEndShow"};
  // The three runs of consecutive ids are handled by index first: id 33 is victoryMusic, Music[2].
  // Names and arrays must keep the same order, and a run must not overlap a case below.
  if (id >= 31 && id <= 38) return d.Object(musicNames[id - 31], Music[id - 31]);
  if (id >= 41 && id <= 52) return d.Object(soundNames[id - 41], Sound[id - 41]);
  if (id >= 61 && id <= 66) return d.Bytes(transitionNames[id - 61], &Transition[id - 61], 1);
  switch (id) {
    case 10: d.Integer("unused10", Unused10, 2000); break;
    case 11: d.String("vehicle1Graphic", VehicleGraphic[0], true); break;
    case 12: d.String("vehicle2Graphic", VehicleGraphic[1], true); break;
    case 13: d.String("vehicle3Graphic", VehicleGraphic[2], true); break;
    case 14: d.Integer("vehicle1Index", VehicleIndex[0], 0); break;
    case 15: d.Integer("vehicle2Index", VehicleIndex[1], 0); break;
    case 16: d.Integer("vehicle3Index", VehicleIndex[2], 0); break;
    case 17: d.String("titlePicture", TitlePicture, true); break;
    case 18: d.String("gameOverPicture", GameOverPicture, true); break;
    case 19: d.String("systemGraphic", SystemGraphic, true); break;
    case 20: d.String("system2Graphic", System2Graphic, true); break;
    case 21: d.Integer("partySize", PartySize, 1); break;
    case 22: d.Array("party", PartyBlock, TBlockFormat::Words); break;
    case 26: d.Integer("menuCommandCount", MenuCommandCount, 1); break;
    case 27: d.Array("menuCommands", MenuBlock, TBlockFormat::Words); break;
    case 71: d.Integer("windowTiled", WindowTiled, 0); break;
    case 72: d.Integer("messageFont", MessageFont, 0); break;
    case 81: d.Integer("unused81", Unused81, 1); break;
    case 82: d.Bytes("unused82", &Unused82, 1); break;
    case 84: d.String("testBackdrop", TestBackdrop, true); break;
    case 85: d.List("testParty", TestParty); break;
    case 91: d.Integer("saveCounter", SaveCounter, 0); break;
    case 94: d.Integer("unused94", Unused94, 1); break;
    case 95: d.Integer("unused95", Unused95, 0); break;
    case 96: d.Integer("unused96", Unused96, 0); break;
    case 97: d.Integer("classBasedUsability", ClassBasedUsability, 0); break;
    case 98: d.Integer("unused98", Unused98, 0); break;
    case 99: d.Integer("showFrame", ShowFrame, 0); break;
    case 100: d.String("framePicture", FramePicture, true); break;
    case 101: d.Boolean("battleRows", BattleRows, false); break;
  }
}

void TKesSystem::Reset() {
  TCatalogBaseItem::Reset();
  // One entry with value 1, low byte first. It is set after the base Reset because Describe passes
  // no default for the block, and it matches the default PartySize of 1.
  PartyBlock = {1, 0};
  // The one menu entry before any database is read: the item command.
  MenuBlock = {1, 0};
  Unused82 = 1;
}

void TKesSystem::Write(TChunkWriter& w) {
  // The counts are written from the blocks, so a block never falls short of its count.
  PartyBlock.resize(PartyBlock.size() & ~size_t{1});
  // Clearing the lowest bit drops an odd trailing byte: 5 bytes become 4, which makes 2 entries.
  MenuBlock.resize(MenuBlock.size() & ~size_t{1});
  PartySize = static_cast<int32_t>(PartyBlock.size() / 2);
  MenuCommandCount = static_cast<int32_t>(MenuBlock.size() / 2);
  TCatalogBaseItem::Write(w);
}

int32_t TKesSystem::InitialPartyMember(int i) const { return Word(PartyBlock, PartySize, i); }
int32_t TKesSystem::MenuCommand(int i) const { return Word(MenuBlock, MenuCommandCount, i); }

void TKesSystem::SetInitialParty(const std::vector<int32_t>& actorIds) {
  PartyBlock = Words(actorIds);
  // Keeps the count in step with the new block, since Word checks both; an empty list gives 0
  // members.
  PartySize = static_cast<int32_t>(actorIds.size());
}

void TKesSystem::SetMenuCommands(const std::vector<int32_t>& codes) {
  MenuBlock = Words(codes);
  MenuCommandCount = static_cast<int32_t>(codes.size());
}
