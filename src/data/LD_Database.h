#pragma once
// The database file: a header, then sections (id, length, body) until the end of the file. The
// database owns one catalog per section.

#include <filesystem>

#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Vocabulary.h"

class TKesDatabase;

// Before writing: trims a record's condition and attribute arrays (RankArray.h) after their last
// entry that differs from the fill, and to the database's numbers of conditions and attributes
// when the writer knows the database.
void TrimConditionsAndAttributes(const TKesDatabase* database, std::vector<uint8_t>& conditions,
                                 int32_t& conditionCount, uint8_t conditionFill, std::vector<uint8_t>& attributes,
                                 int32_t& attributeCount, uint8_t attributeFill);

class TKesDatabase {
 public:
  static constexpr const char* kHeader = "DIZERIVAGPD";
  static constexpr const char* kFileName = "Velmar.ldb";

  // A section body: a list or a single object.
  struct Section {
    int id;
    const char* name;
    TCatalog* list;
    TCatalogBaseItem* object;
  };

  TKesDatabase() { Reset(); }
  TKesDatabase(const TKesDatabase&) = delete;
  TKesDatabase& operator=(const TKesDatabase&) = delete;

  // Every list back to one default item with id 1; vocabulary, system and battle layout to defaults.
  void Reset();
  // Skips the reset when the file's size and modification time equal those of the last load, so
  // unchanged battle animations are not parsed again.
  void LoadFromFile(const std::filesystem::path& path);
  void LoadFromBuffer(std::span<const uint8_t> bytes);
  std::vector<uint8_t> WriteToBuffer();
  // Counts one more save of the database (system chunk 91), then writes it.
  void SaveToFile(const std::filesystem::path& path);

  // Sections in ascending id order.
  std::vector<Section> Sections();
  Section* FindSection(std::vector<Section>& sections, int id);

  TKesPlayer Actors;
  TKesJob Classes;
  TKesSkill Skills;
  TKesItem Items;
  TKesMonster Enemies;
  TKesMonGroup Troops;
  TKesGround Terrain;
  TKesAttrib Attributes;
  TKesStatus Conditions;
  TKesAnimation Animations;
  TKesChipSet Tilesets;
  TKesVocabulary Vocabulary;
  TKesSystem System;
  TKesSwitch Switches;
  TKesVariable Variables;
  TKesCommonEvent CommonEvents;
  TKesAnimation2 BattlerSets;
  TKesBattle Battle;

 private:
  void Parse(std::span<const uint8_t> bytes);
  uintmax_t loadedSize_ = 0;
  std::filesystem::file_time_type loadedTime_{};
};
