/*
 * Reads and writes the map tree: the header, the list of entries, the display order, the selected
 * id and the start positions, in that sequence. Apart from the entries and start positions, these
 * parts are bare numbers without chunk ids, so reader and writer must agree on the order exactly.
 * The display order holds ids that are looked up among the entries, which therefore have to be
 * read first.
 */
#include "data/LD_MapTree.h"

#include "data/DataFile.h"

void TKesMapTreeItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.Integer("parent", ParentId, 0); break;
    case 3: d.Integer("depth", Depth, 0); break;
    case 4: d.Bytes("type", &Type, 1); break;
    case 5: d.Integer("viewX", ViewX, 0); break;
    case 6: d.Integer("viewY", ViewY, 0); break;
    case 7: d.Boolean("expanded", Expanded, false); break;
    case 11: d.Bytes("musicSetting", &MusicSetting, 1); break;
    case 12: d.Object("music", Music); break;
    case 21: d.Bytes("backdropSetting", &BackdropSetting, 1); break;
    case 22: d.String("backdropName", BackdropName, true); break;
    case 31: d.Bytes("teleport", &Teleport, 1); break;
    case 32: d.Bytes("escape", &Escape, 1); break;
    case 33: d.Bytes("save", &Save, 1); break;
    case 41: d.List("encounters", Encounters); break;
    case 44: d.Integer("encounterRate", EncounterRate, 25); break;
    // Four int32_t values go as one block of 16 bytes, in the order left, top, right, bottom.
    case 51: d.Bytes("area", Area.data(), sizeof Area); break;
  }
}

void TKesMapStartPosition::Describe(int id, TCatalogVarData& d, bool) {
  static const char* names[4][3] = {{"partyMap", "partyX", "partyY"},
                                    {"vehicle1Map", "vehicle1X", "vehicle1Y"},
                                    {"vehicle2Map", "vehicle2X", "vehicle2Y"},
                                    {"vehicle3Map", "vehicle3X", "vehicle3Y"}};
  // The tens digit picks the party or a vehicle and the units digit the field: id 23 gives kind 2,
  // field 2, which is vehicle2Y. Id 10 gives field -1 and is ignored.
  int kind = id / 10, field = id % 10 - 1;
  if (kind <= 3 && field >= 0 && field <= 2 && id <= 33) d.Integer(names[kind][field], Positions[kind][field], 0);
}

void TKesMapTree::LoadFromFile(const std::filesystem::path& path) { LoadFromBuffer(ReadDataFile(path)); }

void TKesMapTree::LoadFromBuffer(std::span<const uint8_t> bytes) {
  TChunkReader r(bytes);
  CheckHeader(r, kHeader);
  Read(r);
  // Without this, a second load into the same object would append to the old order.
  Order.clear();
  uint32_t count = r.ReadCount(1);
  // Going through ById checks that the entry exists; an id with none raises the map message
  // instead of entering Order.
  for (uint32_t i = 0; i < count; ++i) Order.push_back(ById(r.ReadVarInt()).Id);
  SelectedId = r.ReadVarInt();
  Start.Read(r);
}

std::vector<uint8_t> TKesMapTree::WriteToBuffer() {
  std::vector<uint8_t> out;
  TChunkWriter w(out);
  w.WriteString(kHeader);
  Write(w);
  // The count goes ahead of the ids because LoadFromBuffer uses it to know how many to read.
  w.WriteVarUint(static_cast<uint32_t>(Order.size()));
  for (int32_t id : Order) w.WriteVarInt(id);
  w.WriteVarInt(SelectedId);
  Start.Write(w);
  return out;
}

void TKesMapTree::SaveToFile(const std::filesystem::path& path) { WriteDataFile(path, WriteToBuffer()); }
