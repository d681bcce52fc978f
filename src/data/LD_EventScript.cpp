#include "data/LD_EventScript.h"

#include "data/DataError.h"

namespace {

// Reads one variable-length integer, or returns false when the bytes end inside it. Runs longer
// than five bytes are accepted and keep the low 32 bits, as the stream reader does.
inline bool ReadVar(const uint8_t*& p, const uint8_t* end, uint32_t& value) {
  if (p < end && *p < 0x80) {
    value = *p++;
    return true;
  }
  value = 0;
  while (p < end) {
    uint8_t b = *p++;
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Moves past one variable-length integer, or returns false when the bytes end inside it.
inline bool SkipVar(const uint8_t*& p, const uint8_t* end) {
  while (p < end)
    if (!(*p++ & 0x80)) return true;
  return false;
}

void WriteLine(TChunkWriter& w, const TKesEventScriptLine& line) {
  w.WriteVarInt(line.Code);
  w.WriteVarInt(line.Indent);
  w.WriteString(line.Text);
  w.WriteVarUint(static_cast<uint32_t>(line.Args.size()));
  for (int32_t a : line.Args) w.WriteVarInt(a);
}

}  // namespace

void TKesEventScriptList::Parse(std::vector<uint8_t>&& block) {
  if (block.empty()) {
    data_.reset();
    return;
  }
  // First pass: find where the complete lines end and how much room they need, so the second
  // pass fills blocks of the right size without checking a single bound.
  const uint8_t* const begin = block.data();
  const uint8_t* const end = begin + block.size();
  const uint8_t* p = begin;
  const uint8_t* complete = begin;
  const uint8_t* failAt = nullptr;
  size_t lines = 0, args = 0;
  while (p < end) {
    uint32_t length, count;
    if (!SkipVar(p, end) || !SkipVar(p, end) || !ReadVar(p, end, length) || length > static_cast<size_t>(end - p)) {
      failAt = p;
      break;
    }
    p += length;
    if (!ReadVar(p, end, count) || count > static_cast<size_t>(end - p)) {
      failAt = p;
      break;
    }
    bool whole = true;
    for (uint32_t i = 0; i < count && whole; ++i) whole = SkipVar(p, end);
    if (!whole) {
      failAt = p;
      break;
    }
    ++lines;
    args += count;
    complete = p;
  }

  // The second pass, which builds the index, waits until a line is first asked for: most scripts
  // of a database never run in a session.
  auto data = std::make_shared<TData>();
  data->count = lines;
  data->argTotal = args;
  data->indexed = lines == 0;
  if (failAt) {
    // The bytes of the broken line are not part of the list.
    const size_t failOffset = static_cast<size_t>(failAt - begin);
    block.resize(static_cast<size_t>(complete - begin));
    data->bytes = std::move(block);
    data_ = lines ? std::move(data) : nullptr;
    throw EKesReadError(kes_message::kStreamRead, begin + failOffset);
  }
  data->bytes = std::move(block);
  data_ = std::move(data);
}

void TKesEventScriptList::Index() const {
  TData& data = *data_;
  data.lines.resize(data.count);
  data.args.resize(data.argTotal);
  TEntry* entry = data.lines.data();
  int32_t* arg = data.args.data();
  const uint8_t* const begin = data.bytes.data();
  const uint8_t* const end = begin + data.bytes.size();
  // The bytes were checked when they were parsed: every line in them is whole.
  const uint8_t* p = begin;
  while (p < end) {
    uint32_t value;
    ReadVar(p, end, value);
    entry->code = static_cast<int32_t>(value);
    ReadVar(p, end, value);
    entry->indent = static_cast<int32_t>(value);
    ReadVar(p, end, entry->textLength);
    entry->textAt = static_cast<uint32_t>(p - begin);
    p += entry->textLength;
    ReadVar(p, end, entry->argCount);
    entry->argsAt = static_cast<uint32_t>(arg - data.args.data());
    for (uint32_t i = 0; i < entry->argCount; ++i) {
      ReadVar(p, end, value);
      *arg++ = static_cast<int32_t>(value);
    }
    ++entry;
  }
  data.indexed = true;
}

TKesEventScriptList::TData& TKesEventScriptList::Unshared() {
  if (!data_) {
    data_ = std::make_shared<TData>();
    return *data_;
  }
  if (!data_->indexed) Index();
  if (data_.use_count() > 1) data_ = std::make_shared<TData>(*data_);
  return *data_;
}

void TKesEventScriptList::Insert(size_t at, const TKesEventScriptLine& line) {
  // The line may be a view into this very list: its parts are copied before anything grows.
  std::vector<uint8_t> encoded;
  TChunkWriter w(encoded);
  WriteLine(w, line);
  std::vector<int32_t> args(line.Args.begin(), line.Args.end());

  TData& data = Unshared();
  at = std::min(at, data.lines.size());
  TEntry entry{line.Code, line.Indent, 0, static_cast<uint32_t>(line.Text.size()),
               static_cast<uint32_t>(data.args.size()), static_cast<uint32_t>(args.size())};
  // The text sits after the code, the indent and the length in the encoded line.
  entry.textAt = static_cast<uint32_t>(data.bytes.size() + VarUintSize(static_cast<uint32_t>(line.Code)) +
                                       VarUintSize(static_cast<uint32_t>(line.Indent)) +
                                       VarUintSize(entry.textLength));
  if (at != data.lines.size()) data.inOrder = false;
  data.bytes.insert(data.bytes.end(), encoded.begin(), encoded.end());
  data.args.insert(data.args.end(), args.begin(), args.end());
  data.lines.insert(data.lines.begin() + static_cast<ptrdiff_t>(at), entry);
  data.count = data.lines.size();
  data.argTotal = data.args.size();
}

std::vector<uint8_t> TKesEventScriptList::Encode() const {
  if (!data_) return {};
  if (data_->inOrder) return data_->bytes;
  std::vector<uint8_t> out;
  out.reserve(data_->bytes.size());
  TChunkWriter w(out);
  for (size_t i = 0; i < Count(); ++i) {
    WriteLine(w, Line(i));
  }
  return out;
}

std::vector<TKesOwnedScriptLine> TKesEventScriptList::ToOwned() const {
  std::vector<TKesOwnedScriptLine> lines;
  lines.reserve(Count());
  for (size_t i = 0; i < Count(); ++i) lines.push_back(Line(i).ToOwned());
  return lines;
}

bool operator==(const TKesEventScriptList& a, const TKesEventScriptList& b) {
  if (a.data_ == b.data_) return true;
  if (a.Count() != b.Count()) return false;
  for (size_t i = 0; i < a.Count(); ++i)
    if (!(a.Line(i) == b.Line(i))) return false;
  return true;
}

std::vector<TKesMoveRouteItem> ParseMoveRoute(std::span<const uint8_t> block) {
  std::vector<TKesMoveRouteItem> commands;
  TChunkReader r(block);
  while (!r.AtEnd()) {
    TKesMoveRouteItem c;
    c.Code = r.ReadVarInt();
    switch (c.Code) {
      case TKesMoveRouteItem::SwitchOn:
      case TKesMoveRouteItem::SwitchOff: c.Args[0] = r.ReadVarInt(); break;
      case TKesMoveRouteItem::ChangeGraphic:
        c.Text = r.ReadString();
        c.Args[0] = r.ReadVarInt();
        break;
      case TKesMoveRouteItem::PlaySound:
        c.Text = r.ReadString();
        for (auto& a : c.Args) a = r.ReadVarInt();
        break;
    }
    commands.push_back(std::move(c));
  }
  return commands;
}

std::vector<uint8_t> EncodeMoveRoute(const std::vector<TKesMoveRouteItem>& commands) {
  std::vector<uint8_t> out;
  TChunkWriter w(out);
  for (const auto& c : commands) {
    w.WriteVarInt(c.Code);
    switch (c.Code) {
      case TKesMoveRouteItem::SwitchOn:
      case TKesMoveRouteItem::SwitchOff: w.WriteVarInt(c.Args[0]); break;
      case TKesMoveRouteItem::ChangeGraphic:
        w.WriteString(c.Text);
        w.WriteVarInt(c.Args[0]);
        break;
      case TKesMoveRouteItem::PlaySound:
        w.WriteString(c.Text);
        for (int32_t a : c.Args) w.WriteVarInt(a);
        break;
    }
  }
  return out;
}

void TKesMoveRoute::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 11: d.Integer("size", BlockSize, 0); break;
    case 12: d.Array("commands", Block, TBlockFormat::Route); break;
    case 21: d.Boolean("repeat", Repeat, true); break;
    case 22: d.Boolean("skippable", Skippable, false); break;
  }
}

void TKesMoveRoute::Reset() {
  TCatalogBaseItem::Reset();
  Commands.clear();
}

void TKesMoveRoute::Parse() { Commands = ParseMoveRoute(Block); }

void TKesMoveRoute::Encode() {
  Block = EncodeMoveRoute(Commands);
  BlockSize = static_cast<int32_t>(Block.size());
}

void TKesMoveRoute::SetBlock(std::span<const uint8_t> bytes) {
  Block.assign(bytes.begin(), bytes.end());
  BlockSize = static_cast<int32_t>(Block.size());
  Parse();
}

void TKesMoveRoute::Read(TChunkReader& r) {
  TCatalogBaseItem::Read(r);
  Parse();
}

void TKesMoveRoute::Write(TChunkWriter& w) {
  Encode();
  TCatalogBaseItem::Write(w);
}

bool TKesMoveRoute::SameCodes(const TKesMoveRoute& other) const {
  if (Commands.size() != other.Commands.size()) return false;
  for (size_t i = 0; i < Commands.size(); ++i)
    if (Commands[i].Code != other.Commands[i].Code) return false;
  return true;
}

void TKesBaseEventPageItem::DescribeBlock(int sizeId, int blockId, int id, TCatalogVarData& d) {
  if (id == sizeId) d.Integer("size", BlockSize, 0);
  if (id == blockId) d.Array("commands", Block, TBlockFormat::Script);
}

namespace {

// A new page holds the single end line; every new page shares the one parsed copy of it.
const TKesEventScriptList& EndOnlyScript() {
  static const TKesEventScriptList script = [] {
    TKesEventScriptList list;
    list.Parse(std::vector<uint8_t>(4, 0));
    return list;
  }();
  return script;
}

}  // namespace

void TKesBaseEventPageItem::Reset() {
  TCatalogItem::Reset();
  Block.clear();
  BlockSize = 4;
  Script.Assign(EndOnlyScript());
}

void TKesBaseEventPageItem::Read(TChunkReader& r) {
  Reset();
  Block.assign(4, 0);  // what a page without a commands chunk holds
  ReadChunks(r);
  // The list keeps the bytes themselves; the block is made again when the page is written.
  if (Block.size() == 4 && Block == std::vector<uint8_t>(4, 0))
    Script.Assign(EndOnlyScript());
  else
    Script.Parse(std::move(Block));
  Block.clear();
}

void TKesBaseEventPageItem::Write(TChunkWriter& w) {
  Block = Script.Encode();
  BlockSize = static_cast<int32_t>(Block.size());
  TCatalogItem::Write(w);
}
