/*
 * Resets, reads, writes and copies records as streams of chunks, driven by Describe, which names
 * the kind, storage and default behind each chunk id. ScanLayout condenses those answers into a
 * table of field offsets, so that Reset and ReadChunks can work without asking again; a record
 * that has no layout is asked field by field. A record is a run of id, length and payload ended by
 * id 0, while a TCatalog is a count followed by items, each an id and a record. Nested lists and
 * objects recurse through the same code.
 */
#include "data/Catalog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

// Like the setters below, this stores the address of the live field and not a copy, so a
// description must not be used after its record is gone.
void TCatalogVarData::Integer(const char* n, int32_t& field, int32_t def) {
  kind = TVarKind::Integer, name = n, storage = &field, size = 0, intDefault = def;
}
void TCatalogVarData::Bytes(const char* n, void* field, int32_t byteSize) {
  kind = TVarKind::FixedBytes, name = n, storage = field, size = byteSize, intDefault = INT_MAX;
}
void TCatalogVarData::Array(const char* n, std::vector<uint8_t>& field, TBlockFormat f) {
  kind = TVarKind::ByteArray, name = n, storage = &field, size = static_cast<int32_t>(field.size());
  intDefault = INT_MAX, format = f;
}
void TCatalogVarData::String(const char* n, std::string& field, bool skipEmpty, const char* resetValue) {
  kind = TVarKind::String, name = n, storage = &field, size = 0, skipWhenEmpty = skipEmpty, resetText = resetValue;
}
void TCatalogVarData::List(const char* n, TCatalog& field) {
  kind = TVarKind::List, name = n, storage = &field, size = 0, intDefault = INT_MAX;
}
// The parameter type makes storage the address of the TCatalogBaseItem part of the field, which is
// the type ReadInto and ResetValue cast it back to.
void TCatalogVarData::Object(const char* n, TCatalogBaseItem& field) {
  kind = TVarKind::Object, name = n, storage = &field, size = 0, intDefault = INT_MAX;
}
void TCatalogVarData::Boolean(const char* n, bool& field, bool def) {
  kind = TVarKind::Boolean, name = n, storage = &field, size = 1, boolDefault = def;
}
void TCatalogVarData::Real(const char* n, double& field, double def) {
  kind = TVarKind::Real, name = n, storage = &field, size = 8, realDefault = def;
}

namespace {

void ReadInto(TVarKind kind, int32_t size, void* storage, TChunkReader& payload) {
  const auto length = payload.Size();
  switch (kind) {
    case TVarKind::Integer:
      // An empty integer chunk carries no value; the field keeps its default.
      if (length) *static_cast<int32_t*>(storage) = payload.ReadVarInt();
      break;
    case TVarKind::FixedBytes:
    case TVarKind::Real:
      // A payload of any other length is ignored and the field keeps the value it had, which after
      // Reset is its default.
      if (length == static_cast<size_t>(size)) payload.ReadBytes(storage, length);
      break;
    case TVarKind::Boolean:
      // The byte goes through a uint8_t because a bool may not hold a raw value such as 2; any
      // nonzero byte counts as true.
      if (length == 1) {
        uint8_t b;
        payload.ReadBytes(&b, 1);
        *static_cast<bool*>(storage) = b != 0;
      }
      break;
    case TVarKind::ByteArray: {
      auto& block = *static_cast<std::vector<uint8_t>*>(storage);
      block.resize(length);
      payload.ReadBytes(block.data(), length);
      break;
    }
    case TVarKind::String: {
      auto& text = *static_cast<std::string*>(storage);
      text.resize(length);
      payload.ReadBytes(text.data(), length);
      break;
    }
    case TVarKind::List: static_cast<TCatalog*>(storage)->Read(payload); break;
    case TVarKind::Object: static_cast<TCatalogBaseItem*>(storage)->Read(payload); break;
    case TVarKind::None: break;
  }
}

void ResetValue(const TCatalogField& f, void* storage) {
  switch (f.kind) {
    case TVarKind::Integer: *static_cast<int32_t*>(storage) = f.intDefault; break;
    case TVarKind::FixedBytes:
      if (f.size > 0) std::memset(storage, 0, f.size);
      break;
    case TVarKind::ByteArray: static_cast<std::vector<uint8_t>*>(storage)->clear(); break;
    case TVarKind::String: static_cast<std::string*>(storage)->assign(f.resetText, f.resetLength); break;
    case TVarKind::List: static_cast<TCatalog*>(storage)->Clear(); break;
    case TVarKind::Object: static_cast<TCatalogBaseItem*>(storage)->Reset(); break;
    case TVarKind::Boolean: *static_cast<bool*>(storage) = f.boolDefault; break;
    case TVarKind::Real: *static_cast<double*>(storage) = f.realDefault; break;
    case TVarKind::None: break;
  }
}

// Copies all but the storage address, which belongs to one object; ScanLayout fills in an offset
// instead.
TCatalogField FieldOf(uint16_t id, const TCatalogVarData& d) {
  TCatalogField f;
  f.id = id;
  f.kind = d.kind;
  f.size = d.size;
  f.intDefault = d.intDefault;
  f.boolDefault = d.boolDefault;
  f.realDefault = d.realDefault;
  f.resetText = d.resetText;
  // Runs for every kind, not just strings, so resetText must never be null.
  f.resetLength = std::strlen(d.resetText);
  return f;
}

}  // namespace

void ReadVarField(const TCatalogVarData& d, TChunkReader& payload) { ReadInto(d.kind, d.size, d.storage, payload); }

// ---- TCatalogBaseItem --------------------------------------------------------------------------

std::vector<uint16_t> TCatalogBaseItem::ScanChunkIds() {
  std::vector<uint16_t> ids;
  // Id 0 is left out because it ends a record. The ascending order matters: ScanLayout takes the
  // last field's id as the largest, and WriteChunks writes in this order.
  for (int id = 1; id <= 999; ++id) {
    TCatalogVarData d;
    Describe(id, d, true);
    if (d.kind != TVarKind::None) ids.push_back(static_cast<uint16_t>(id));
  }
  return ids;
}

const std::vector<uint16_t>& TCatalogBaseItem::ChunkIds() {
  // An empty list means not scanned yet, so a record without fields is scanned again at each call.
  if (scanned_.empty()) scanned_ = ScanChunkIds();
  return scanned_;
}

// Returns null when offsets cannot stand in for Describe: a field lies outside the object, or two
// ids share one. objectSize must be the size of the complete object, not of a base class.
std::unique_ptr<const TCatalogLayout> TCatalogBaseItem::ScanLayout(size_t objectSize) {
  auto layout = std::make_unique<TCatalogLayout>();
  // Offsets are measured from this base part, since Reset and ReadChunks add them to their own
  // this pointer. The start of the complete object, used for the range check, may lie elsewhere,
  // so an offset can be negative.
  auto* base = reinterpret_cast<char*>(this);
  auto* begin = static_cast<char*>(dynamic_cast<void*>(this));
  for (uint16_t id : ChunkIds()) {
    TCatalogVarData d;
    Describe(id, d, true);
    auto* at = static_cast<char*>(d.storage);
    // Compared as addresses, not pointers into one array: the field may lie anywhere.
    auto address = reinterpret_cast<uintptr_t>(at);
    if (address < reinterpret_cast<uintptr_t>(begin) || address >= reinterpret_cast<uintptr_t>(begin) + objectSize)
      return nullptr;
    TCatalogField f = FieldOf(id, d);
    f.offset = static_cast<ptrdiff_t>(address - reinterpret_cast<uintptr_t>(base));
    layout->fields.push_back(f);
  }
  // Maps an id to its index in fields plus one, with 0 for an id that has no field. For ids 1, 2
  // and 5 there are six slots, and slot 5 holds 3.
  layout->slots.assign(layout->fields.empty() ? 0 : layout->fields.back().id + 1u, 0);
  for (size_t i = 0; i < layout->fields.size(); ++i)
    layout->slots[layout->fields[i].id] = static_cast<uint16_t>(i + 1);
  // Resetting by kind changes the order of the resets, which only matters when two ids share a
  // field; such a record is asked field by field.
  std::vector<ptrdiff_t> offsets;
  for (const TCatalogField& f : layout->fields) offsets.push_back(f.offset);
  std::sort(offsets.begin(), offsets.end());
  if (std::adjacent_find(offsets.begin(), offsets.end()) != offsets.end()) return nullptr;
  for (const TCatalogField& f : layout->fields) {
    switch (f.kind) {
      case TVarKind::Integer: layout->integers.push_back({f.offset, f.intDefault}); break;
      case TVarKind::Boolean: layout->booleans.push_back({f.offset, f.boolDefault}); break;
      case TVarKind::Real: layout->reals.push_back({f.offset, f.realDefault}); break;
      case TVarKind::FixedBytes:
        if (f.size > 0) layout->fixedBytes.push_back({f.offset, f.size});
        break;
      // Points into layout->fields, so nothing may be added to that vector from here on.
      case TVarKind::String: layout->texts.push_back(&f); break;
      case TVarKind::ByteArray: layout->arrays.push_back(f.offset); break;
      case TVarKind::List: layout->lists.push_back(f.offset); break;
      case TVarKind::Object: layout->objects.push_back(f.offset); break;
      case TVarKind::None: break;
    }
  }
  return layout;
}

// Puts every described field back to its default, in tight loops by kind if there is a layout and
// through Describe otherwise. Both paths must give the same result, so a new kind needs handling
// here, in ScanLayout and in ResetValue.
void TCatalogBaseItem::Reset() {
  if (const TCatalogLayout* layout = Layout()) {
    auto* base = reinterpret_cast<char*>(this);
    for (const auto& v : layout->integers) *reinterpret_cast<int32_t*>(base + v.offset) = v.value;
    for (const auto& v : layout->booleans) *reinterpret_cast<bool*>(base + v.offset) = v.value;
    for (const auto& v : layout->reals) *reinterpret_cast<double*>(base + v.offset) = v.value;
    for (const auto& v : layout->fixedBytes) std::memset(base + v.offset, 0, v.value);
    for (const TCatalogField* f : layout->texts)
      reinterpret_cast<std::string*>(base + f->offset)->assign(f->resetText, f->resetLength);
    for (ptrdiff_t at : layout->arrays) reinterpret_cast<std::vector<uint8_t>*>(base + at)->clear();
    for (ptrdiff_t at : layout->lists) reinterpret_cast<TCatalog*>(base + at)->Clear();
    for (ptrdiff_t at : layout->objects) reinterpret_cast<TCatalogBaseItem*>(base + at)->Reset();
    return;
  }
  for (uint16_t id : ChunkIds()) {
    TCatalogVarData d;
    Describe(id, d, true);
    ResetValue(FieldOf(id, d), d.storage);
  }
}

// Reads chunks until id 0 without resetting first, so fields that have no chunk keep their present
// values. A chunk that comes twice is applied twice, and the later one wins if it is accepted.
void TCatalogBaseItem::ReadChunks(TChunkReader& r) {
  const TCatalogLayout* layout = Layout();
  for (;;) {
    uint32_t id = r.ReadVarUint();
    if (id == 0) return;
    uint32_t length = r.ReadVarUint();
    // The payload is cut off before the id is looked up, so an unknown chunk is passed over whole,
    // and a field that reads less than its payload cannot shift the next id.
    TChunkReader payload = r.Take(length);
    if (layout) {
      if (const TCatalogField* f = layout->Find(id))
        ReadInto(f->kind, f->size, reinterpret_cast<char*>(this) + f->offset, payload);
      continue;
    }
    TCatalogVarData d;
    d.payloadLength = length;
    // An id above 999 leaves the kind at None, and ReadInto then drops the payload.
    if (id <= 999) Describe(static_cast<int>(id), d, true);
    ReadVarField(d, payload);
  }
}

void TCatalogBaseItem::Read(TChunkReader& r) {
  // Needed because WriteChunks leaves out values equal to their default; without it a reused
  // record would keep old values for them.
  Reset();
  ReadChunks(r);
}

// Writes the fields in ascending id order without the closing 0, which Write adds. Integers, reals
// and booleans at their default are left out, since Read restores them through Reset.
void TCatalogBaseItem::WriteChunks(TChunkWriter& w) {
  for (uint16_t id : ChunkIds()) {
    TCatalogVarData d;
    Describe(id, d, false);
    switch (d.kind) {
      case TVarKind::Integer: {
        int32_t v = *static_cast<int32_t*>(d.storage);
        if (v == d.intDefault) continue;
        w.WriteVarUint(id);
        w.WriteVarUint(VarUintSize(static_cast<uint32_t>(v)));
        w.WriteVarInt(v);
        break;
      }
      case TVarKind::FixedBytes:
      case TVarKind::Real:
        // Only a real is compared with its default; fixed bytes are written even when all are
        // zero.
        if (d.kind == TVarKind::Real && *static_cast<double*>(d.storage) == d.realDefault) continue;
        w.WriteVarUint(id);
        w.WriteVarUint(d.size);
        w.WriteBytes(d.storage, d.size);
        break;
      case TVarKind::Boolean: {
        bool v = *static_cast<bool*>(d.storage);
        if (v == d.boolDefault) continue;
        w.WriteVarUint(id);
        w.WriteVarUint(1);
        uint8_t b = v ? 1 : 0;
        w.WriteBytes(&b, 1);
        break;
      }
      case TVarKind::ByteArray: {
        auto& block = *static_cast<std::vector<uint8_t>*>(d.storage);
        w.WriteVarUint(id);
        w.WriteVarUint(static_cast<uint32_t>(block.size()));
        w.WriteBlock(block);
        break;
      }
      case TVarKind::String: {
        auto& text = *static_cast<std::string*>(d.storage);
        // Without skipWhenEmpty an empty text is still written as a chunk, otherwise reading would
        // leave resetText in its place.
        if (d.skipWhenEmpty && text.empty()) continue;
        w.WriteVarUint(id);
        w.WriteString(text);
        break;
      }
      case TVarKind::List:
      case TVarKind::Object: {
        // The length stands before the payload but is known only once the nested data is written,
        // hence the separate buffer. The nested writer gets the same database as the outer one.
        std::vector<uint8_t> scratch;
        TChunkWriter nested(scratch, w.Database());
        if (d.kind == TVarKind::List)
          static_cast<TCatalog*>(d.storage)->Write(nested);
        else
          static_cast<TCatalogBaseItem*>(d.storage)->Write(nested);
        w.WriteVarUint(id);
        w.WriteVarUint(static_cast<uint32_t>(scratch.size()));
        w.WriteBlock(scratch);
        break;
      }
      case TVarKind::None: continue;
    }
  }
}

void TCatalogBaseItem::Write(TChunkWriter& w) {
  WriteChunks(w);
  w.WriteVarUint(0);
}

std::vector<uint8_t> TCatalogBaseItem::ToBytes(const TKesDatabase* database) {
  std::vector<uint8_t> out;
  TChunkWriter w(out, database);
  Write(w);
  return out;
}

void TCatalogBaseItem::FromBytes(std::span<const uint8_t> bytes) {
  TChunkReader r(bytes);
  Read(r);
}

// Copies by writing the source to bytes and reading them back, so only what Describe names is
// carried over. The temporary bytes live until the end of the statement, which covers the span
// FromBytes reads from.
void TCatalogBaseItem::Assign(TCatalogBaseItem& source) {
  if (&source == this) return;
  FromBytes(source.ToBytes());
}

// ---- TCatalog ----------------------------------------------------------------------------------

std::unique_ptr<TCatalogItem> TCatalog::CreateItem(int32_t id) const {
  // Read calls NewItem directly instead of this helper, because the item's own Read already resets
  // it.
  auto item = NewItem(id);
  item->Reset();
  return item;
}

// Relies on the items being in ascending id order, and returns null for an id that is not there.
TCatalogItem* TCatalog::FindItem(int32_t id) const {
  if (items_.empty() || id > items_.back()->Id) return nullptr;
  // Ids are usually contiguous from 1, so the item sits at id - 1.
  int64_t guess = int64_t{id} - 1;
  // The id is checked because gaps shift the items: with ids 1, 2 and 5, id 5 guesses index 4,
  // past the end, and the binary search finds it at index 2. The 64-bit guess keeps the
  // subtraction from overflowing at the lowest id.
  if (guess >= 0 && guess < static_cast<int64_t>(items_.size()) && items_[guess]->Id == id) return items_[guess].get();
  auto it = std::lower_bound(items_.begin(), items_.end(), id, [](const auto& item, int32_t v) { return item->Id < v; });
  return it != items_.end() && (*it)->Id == id ? it->get() : nullptr;
}

TCatalogItem& TCatalog::GetOrCreateItem(int32_t id) {
  if (items_.empty() || items_.back()->Id < id) {
    items_.push_back(CreateItem(id));
    return *items_.back();
  }
  auto it = std::lower_bound(items_.begin(), items_.end(), id, [](const auto& item, int32_t v) { return item->Id < v; });
  // The iterator cannot be the end here, since the last item's id is at least the one sought.
  if ((*it)->Id == id) return **it;
  // Inserting before the first larger id keeps the ascending order. Items are held by pointer, so
  // references to the others stay valid.
  return **items_.insert(it, CreateItem(id));
}

TCatalogItem& TCatalog::AppendItem() {
  int32_t id = items_.empty() ? 1 : items_.back()->Id + 1;
  items_.push_back(CreateItem(id));
  return *items_.back();
}

// Removes the item and lowers every later id by one: deleting 2 from 1, 2, 3, 4 leaves 1, 2, 3. An
// id stored elsewhere for a later item then names its successor, or nothing if it was the last. An
// unknown id changes nothing.
void TCatalog::Delete(int32_t id) {
  auto it = std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->Id == id; });
  if (it == items_.end()) return;
  it = items_.erase(it);
  for (; it != items_.end(); ++it) --(*it)->Id;
}

// Existing items are thrown away, not kept up to n; zero or a negative n leaves the list empty.
void TCatalog::SetCount(int32_t n) {
  Clear();
  items_.reserve(n > 0 ? n : 0);
  for (int32_t id = 1; id <= n; ++id) items_.push_back(CreateItem(id));
}

void TCatalog::Read(TChunkReader& r) {
  Clear();
  try {
    // Every item takes at least two bytes (its id and its terminator).
    uint32_t count = r.ReadCount(2);
    // Capped so that a large count does not claim memory before its items have been read; the
    // vector grows past 4096 if needed.
    items_.reserve(std::min<uint32_t>(count, 4096));
    bool sorted = true;
    for (uint32_t i = 0; i < count; ++i) {
      auto id = r.ReadVarInt();
      auto item = NewItem(id);
      item->Read(r);
      // Equal ids count as unsorted too, so that duplicates reach the clean-up below.
      if (!items_.empty() && items_.back()->Id >= id) sorted = false;
      items_.push_back(std::move(item));
    }
    if (!sorted) {
      // Ids out of order or repeated: the list keeps ascending ids and, for a repeated id, the
      // item read last (which is what reading into the existing item would leave).
      std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->Id < b->Id; });
      std::vector<std::unique_ptr<TCatalogItem>> unique;
      unique.reserve(items_.size());
      for (auto& item : items_) {
        // Ids read as 3, 1, 3 are sorted to 1, 3, 3 with the two 3s in reading order; the second
        // then replaces the first.
        if (!unique.empty() && unique.back()->Id == item->Id)
          unique.back() = std::move(item);
        else
          unique.push_back(std::move(item));
      }
      items_ = std::move(unique);
    }
  } catch (...) {
    // A failed read leaves an empty list instead of a partly filled one, and the caller still gets
    // the exception.
    Clear();
    throw;
  }
}

// The leading count tells Read where the list ends, so no terminator follows the last item.
void TCatalog::Write(TChunkWriter& w) {
  w.WriteVarUint(static_cast<uint32_t>(items_.size()));
  for (auto& item : items_) {
    w.WriteVarInt(item->Id);
    item->Write(w);
  }
}

void TCatalog::Assign(TCatalog& source) {
  if (&source == this) return;
  std::vector<uint8_t> bytes;
  TChunkWriter w(bytes);
  // The source is written out in full before Read clears this list.
  source.Write(w);
  TChunkReader r(bytes);
  Read(r);
}
