#pragma once
// The generic chunk records. A record never reads or writes itself: it only answers, for a chunk
// id, which field that is (TCatalogVarData), and the base classes here do all reading, writing,
// resetting and copying from those answers.
//
// Object encoding: chunks (id, payload length, payload) in ascending id order, then a 0 byte.
// List encoding: item count, then per item its id and its object encoding.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/ChunkStream.h"
#include "data/DataError.h"

static_assert(std::endian::native == std::endian::little,
              "fixed-size fields are copied as little-endian memory images");

class TCatalog;
class TCatalogBaseItem;

enum class TVarKind : uint8_t {
  Integer = 0,     // int32_t, one variable-length integer
  FixedBytes = 1,  // `size` bytes inside the record; read only when the chunk length matches
  ByteArray = 2,   // std::vector<uint8_t>; the chunk length decides the size
  String = 3,      // std::string
  List = 4,        // owned TCatalog
  Object = 5,      // owned TCatalogBaseItem
  Boolean = 6,     // bool, one byte on disk
  Real = 7,        // double, 8 bytes
  None = 8,        // not a field of this record
};

// How the player-data dump shows a byte array (the runtime never looks at this).
enum class TBlockFormat : uint8_t { Raw, Script, Route, Words };

struct TCatalogVarData {
  TVarKind kind = TVarKind::None;
  const char* name = "";
  void* storage = nullptr;
  int32_t size = 0;
  int32_t intDefault = 0;
  bool boolDefault = false;
  double realDefault = 0;
  bool skipWhenEmpty = false;
  const char* resetText = "";  // what a reset puts into a string; writing only looks at skipWhenEmpty
  TBlockFormat format = TBlockFormat::Raw;
  // Set by the reader before it asks (the payload length of the chunk at hand); -1 otherwise.
  int64_t payloadLength = -1;

  void Integer(const char* n, int32_t& field, int32_t def);
  void Bytes(const char* n, void* field, int32_t byteSize);
  void Array(const char* n, std::vector<uint8_t>& field, TBlockFormat f = TBlockFormat::Raw);
  void String(const char* n, std::string& field, bool skipEmpty, const char* resetValue = "");
  void List(const char* n, TCatalog& field);
  void Object(const char* n, TCatalogBaseItem& field);
  void Boolean(const char* n, bool& field, bool def);
  void Real(const char* n, double& field, double def);
};

// One field of a record class as reading and resetting need it: the description with the field's
// place given relative to the record instead of as an address, so one table serves every instance.
struct TCatalogField {
  uint16_t id = 0;
  TVarKind kind = TVarKind::None;
  int32_t size = 0;
  ptrdiff_t offset = 0;  // from the record's TCatalogBaseItem subobject
  int32_t intDefault = 0;
  bool boolDefault = false;
  double realDefault = 0;
  const char* resetText = "";
  size_t resetLength = 0;
};

// The fields of one record class in ascending id order, and a slot per id (0 = not a field,
// otherwise index + 1) so reading finds a chunk's field without asking the record.
struct TCatalogLayout {
  std::vector<TCatalogField> fields;
  std::vector<uint16_t> slots;
  // The same fields grouped by kind for resetting: a loop per kind instead of a branch per field,
  // which a record of dozens of mixed fields would mispredict at nearly every step.
  template <class T>
  struct TValue {
    ptrdiff_t offset;
    T value;
  };
  std::vector<TValue<int32_t>> integers;
  std::vector<TValue<bool>> booleans;
  std::vector<TValue<double>> reals;
  std::vector<TValue<int32_t>> fixedBytes;  // value = size
  std::vector<const TCatalogField*> texts;
  std::vector<ptrdiff_t> arrays, lists, objects;

  const TCatalogField* Find(uint32_t id) const {
    return id < slots.size() && slots[id] ? &fields[slots[id] - 1] : nullptr;
  }
};

// Stores one chunk payload into the described field (kinds 0-3 and 6-7 directly, 4 and 5 by
// letting the nested record read itself). Shared by the reader and the dump tool.
void ReadVarField(const TCatalogVarData& d, TChunkReader& payload);

class TCatalogBaseItem {
 public:
  TCatalogBaseItem() = default;
  TCatalogBaseItem(const TCatalogBaseItem&) = delete;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = delete;
  virtual ~TCatalogBaseItem() = default;

  virtual void Describe(int id, TCatalogVarData& d, bool reading) = 0;
  // Every described field to its default; records adjust the fields whose reset value differs.
  virtual void Reset();
  virtual void Read(TChunkReader& r);
  virtual void Write(TChunkWriter& w);
  // Copy by value through the encoding.
  void Assign(TCatalogBaseItem& source);

  std::vector<uint8_t> ToBytes(const TKesDatabase* database = nullptr);
  void FromBytes(std::span<const uint8_t> bytes);

  // The ids this record describes, ascending. Records cache them per class (KES_CHUNK_IDS).
  virtual const std::vector<uint16_t>& ChunkIds();
  // The class's field table for reading and resetting, or null when the record must be asked
  // field by field (its description depends on the chunk at hand, or a field lies outside it).
  virtual const TCatalogLayout* Layout() { return nullptr; }

 protected:
  void ReadChunks(TChunkReader& r);
  void WriteChunks(TChunkWriter& w);
  std::vector<uint16_t> ScanChunkIds();
  // Builds the table from this instance's descriptions; null when a field's storage lies outside
  // the `objectSize` bytes of the most derived object.
  std::unique_ptr<const TCatalogLayout> ScanLayout(size_t objectSize);

 private:
  std::vector<uint16_t> scanned_;
};

// Every concrete record class states this once; its chunk ids and its field table are then found
// once per class. A record whose description depends on the chunk being read (its payload length)
// states KES_DESCRIBED_CHUNK_IDS instead and is asked for every field.
#define KES_DESCRIBED_CHUNK_IDS()                                \
  const std::vector<uint16_t>& ChunkIds() override {             \
    static const std::vector<uint16_t> ids = ScanChunkIds();     \
    return ids;                                                  \
  }
#define KES_CHUNK_IDS()                                          \
  KES_DESCRIBED_CHUNK_IDS()                                      \
  const TCatalogLayout* Layout() override {                      \
    static const auto layout = ScanLayout(sizeof(*this));        \
    return layout.get();                                         \
  }

class TCatalogItem : public TCatalogBaseItem {
 public:
  explicit TCatalogItem(int32_t id) : Id(id) {}
  int32_t Id;
  std::string Name;  // chunk 1 of the records that have a name
};

// An owning list of items kept sorted by ascending id.
class TCatalog {
 public:
  TCatalog() = default;
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;
  virtual ~TCatalog() = default;

  // The virtual constructor of the item class; the new item is not reset.
  virtual std::unique_ptr<TCatalogItem> NewItem(int32_t id) const = 0;
  std::unique_ptr<TCatalogItem> CreateItem(int32_t id) const;

  virtual void Read(TChunkReader& r);
  virtual void Write(TChunkWriter& w);
  void Assign(TCatalog& source);

  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  TCatalogItem* ItemAt(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
  TCatalogItem* FindItem(int32_t id) const;
  TCatalogItem& GetOrCreateItem(int32_t id);
  TCatalogItem& AppendItem();
  void Delete(int32_t id);
  void SetCount(int32_t n);

 protected:
  std::vector<std::unique_ptr<TCatalogItem>> items_;
};

// A list of one item class with the lookups that raise the catalog's "does not exist" message.
template <class TItem>
class TKesList : public TCatalog {
 public:
  explicit TKesList(const char* missingMessage) : missing_(missingMessage) {}

  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override { return std::make_unique<TItem>(id); }

  TItem* Find(int32_t id) const { return static_cast<TItem*>(FindItem(id)); }
  TItem& ById(int32_t id) const {
    if (TItem* item = Find(id)) return *item;
    throw EKesMissingData(missing_);
  }
  TItem& ByIndex(int64_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) throw EKesMissingData(missing_);
    return static_cast<TItem&>(*items_[index]);
  }
  TItem& operator[](size_t index) const { return static_cast<TItem&>(*items_[index]); }
  TItem& GetOrCreate(int32_t id) { return static_cast<TItem&>(GetOrCreateItem(id)); }
  TItem& Append() { return static_cast<TItem&>(AppendItem()); }
  const char* MissingMessage() const { return missing_; }

 private:
  const char* missing_;
};
