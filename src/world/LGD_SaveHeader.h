#pragma once
// TKesgSaveHeader: the first section of a save file, small enough to read on its own. The title
// asks it whether any save exists, and the save and load screen lists the slots from it.

#include <string>

#include "data/Catalog.h"

class TKesgSaveHeader : public TCatalogBaseItem {
 public:
  TKesgSaveHeader() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  // Reset, then what the slot list shows of the game as it stands: `saveTime` (days since
  // 30 December 1899), the leader's name, level and HP, and each member's face.
  void Fill(double saveTime);
  // The local time now in the same days-since-1899 reckoning.
  static double Now();

  // Face of party member `position` (0..3); the empty name and 0 for any other position.
  const std::string& FaceName(int position) const;
  int32_t FaceIndex(int position) const;

  // When the save was written, as days since 30 December 1899 (the fraction is the time of day);
  // 0 means never.
  double SaveTime = 0;
  std::string LeaderName;
  int32_t LeaderLevel = 0;
  int32_t LeaderHp = 0;
  std::string FaceNames[4];
  int32_t FaceIndexes[4] = {};
};
