/*
 * Reads and writes the whole database, using one table of sections that ties each file id to the
 * member holding its data. Loading checks the header and hands each section's bytes to its list or
 * object; saving walks the same table in order. Parse does not reset anything itself, so its
 * callers decide whether earlier content is cleared first.
 */
#include "data/LD_Database.h"

#include "data/DataFile.h"
#include "data/RankArray.h"

// The limit is -1 without a database, because 0 would be a real count.
void TrimConditionsAndAttributes(const TKesDatabase* database, std::vector<uint8_t>& conditions,
                                 int32_t& conditionCount, uint8_t conditionFill, std::vector<uint8_t>& attributes,
                                 int32_t& attributeCount, uint8_t attributeFill) {
  TrimRanks(conditions, conditionCount, conditionFill, database ? int64_t(database->Conditions.Count()) : -1);
  TrimRanks(attributes, attributeCount, attributeFill, database ? int64_t(database->Attributes.Count()) : -1);
}

// Each entry sets exactly one of list and object. The pointers lead into this database, so the
// table must not outlive it.
std::vector<TKesDatabase::Section> TKesDatabase::Sections() {
  return {
      {11, "actors", &Actors, nullptr},        {12, "skills", &Skills, nullptr},
      {13, "items", &Items, nullptr},          {14, "enemies", &Enemies, nullptr},
      {15, "troops", &Troops, nullptr},        {16, "terrain", &Terrain, nullptr},
      {17, "attributes", &Attributes, nullptr}, {18, "conditions", &Conditions, nullptr},
      {19, "animations", &Animations, nullptr}, {20, "tilesets", &Tilesets, nullptr},
      {21, "vocabulary", nullptr, &Vocabulary}, {22, "system", nullptr, &System},
      {23, "switches", &Switches, nullptr},    {24, "variables", &Variables, nullptr},
      {25, "commonEvents", &CommonEvents, nullptr}, {29, "battle", nullptr, &Battle},
      {30, "classes", &Classes, nullptr},      {32, "battlerSets", &BattlerSets, nullptr},
  };
}

// The result points into the given vector and is valid only while that vector is alive and
// unchanged; an unknown id gives null.
TKesDatabase::Section* TKesDatabase::FindSection(std::vector<Section>& sections, int id) {
  for (auto& s : sections)
    if (s.id == id) return &s;
  return nullptr;
}

void TKesDatabase::Reset() {
  for (auto& s : Sections()) {
    if (s.list) s.list->SetCount(1);
    if (s.object) s.object->Reset();
  }
  // Forgets the last file, since the members no longer hold its content and the next load of it
  // must not skip the reset.
  loadedSize_ = 0;
  loadedTime_ = {};
}

void TKesDatabase::LoadFromFile(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = ReadDataFile(path);
  std::error_code ec;
  auto time = std::filesystem::last_write_time(path, ec);
  // A time that cannot be read counts as a change. Reset has to come before the two assignments
  // because it clears both fields.
  if (ec || bytes.size() != loadedSize_ || time != loadedTime_) {
    Reset();
    loadedSize_ = bytes.size();
    loadedTime_ = time;
  }
  try {
    Parse(bytes);
  } catch (...) {
    // A half-read database is never taken for the unchanged file next time.
    loadedSize_ = 0;
    loadedTime_ = {};
    throw;
  }
}

void TKesDatabase::LoadFromBuffer(std::span<const uint8_t> bytes) {
  Reset();
  Parse(bytes);
}

void TKesDatabase::Parse(std::span<const uint8_t> bytes) {
  TChunkReader r(bytes);
  CheckHeader(r, kHeader);
  auto sections = Sections();
  while (!r.AtEnd()) {
    uint32_t id = r.ReadVarUint();
    uint32_t length = r.ReadVarUint();
    // Taking the whole body first leaves the reader at the next section id, even when this section
    // is unknown or its body is not read to the end.
    TChunkReader body = r.Take(length);
    // The limit also keeps the cast to int in range.
    Section* s = id <= 999 ? FindSection(sections, static_cast<int>(id)) : nullptr;
    if (!s) continue;
    if (s->list) s->list->Read(body);
    if (s->object) s->object->Read(body);
  }
}

std::vector<uint8_t> TKesDatabase::WriteToBuffer() {
  std::vector<uint8_t> out;
  TChunkWriter w(out, this);
  w.WriteString(kHeader);
  std::vector<uint8_t> body;
  for (auto& s : Sections()) {
    // The length goes in front of the body, so each body is built in its own buffer before
    // anything of the section is written.
    body.clear();
    TChunkWriter b(body, this);
    if (s.list) s.list->Write(b);
    if (s.object) s.object->Write(b);
    w.WriteVarUint(s.id);
    w.WriteVarUint(static_cast<uint32_t>(body.size()));
    w.WriteBlock(body);
  }
  return out;
}

void TKesDatabase::SaveToFile(const std::filesystem::path& path) {
  ++System.SaveCounter;
  WriteDataFile(path, WriteToBuffer());
}
