#include "data/LD_EventScript.h"

namespace {

// How many lines the block starts, counted without storing them so the list is allocated once.
// A block that ends inside a line counts it; the parse that follows raises the error.
size_t CountLines(std::span<const uint8_t> block) {
  const uint8_t* p = block.data();
  const uint8_t* const end = p + block.size();
  auto skip = [&] {
    while (p < end && (*p++ & 0x80)) {
    }
  };
  auto read = [&] {
    uint32_t value = 0;
    while (p < end) {
      uint8_t b = *p++;
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) break;
    }
    return value;
  };
  size_t lines = 0;
  while (p < end) {
    ++lines;
    skip();
    skip();
    uint32_t length = read();
    if (length > static_cast<size_t>(end - p)) break;
    p += length;
    for (uint32_t count = read(); count && p < end; --count) skip();
  }
  return lines;
}

}  // namespace

void TKesEventScriptList::Parse(std::span<const uint8_t> block) {
  lines_.clear();
  lines_.reserve(CountLines(block));
  TChunkReader r(block);
  // Each line is filled where it will stay; a line the block ends inside is dropped again.
  try {
    while (!r.AtEnd()) {
      TKesEventScriptLine& line = lines_.emplace_back();
      line.Code = r.ReadVarInt();
      line.Indent = r.ReadVarInt();
      uint32_t length = r.ReadVarUint();
      if (length > r.Remaining()) r.Fail();
      auto text = r.Bytes(r.Position(), r.Position() + length);
      line.Text.assign(reinterpret_cast<const char*>(text.data()), length);
      r.Skip(length);
      uint32_t count = r.ReadCount(1);
      int32_t* args = line.Args.ResizeForOverwrite(count);
      for (uint32_t i = 0; i < count; ++i) args[i] = r.ReadVarInt();
    }
  } catch (...) {
    lines_.pop_back();
    throw;
  }
}

std::vector<uint8_t> TKesEventScriptList::Encode() const {
  std::vector<uint8_t> out;
  TChunkWriter w(out);
  for (const auto& line : lines_) {
    w.WriteVarInt(line.Code);
    w.WriteVarInt(line.Indent);
    w.WriteString(line.Text);
    w.WriteVarUint(static_cast<uint32_t>(line.Args.size()));
    for (int32_t a : line.Args) w.WriteVarInt(a);
  }
  return out;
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

void TKesBaseEventPageItem::Reset() {
  TCatalogItem::Reset();
  Block.assign(4, 0);
  BlockSize = 4;
  Script.Parse(Block);
}

void TKesBaseEventPageItem::Read(TChunkReader& r) {
  TCatalogItem::Read(r);
  Script.Parse(Block);
}

void TKesBaseEventPageItem::Write(TChunkWriter& w) {
  Block = Script.Encode();
  BlockSize = static_cast<int32_t>(Block.size());
  TCatalogItem::Write(w);
}
