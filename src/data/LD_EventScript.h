#pragma once
// Event command lists and move routes. Both are kept on disk as one packed byte block inside a
// chunk; the records here turn the block into lines right after reading and back before writing.
//
// Command line: code, indent, text, argument count, arguments (all variable-length integers
// except the counted text), lines back to back until the block ends.
// Move command: its code, then arguments for codes 32-35 only.

#include <array>

#include "data/Catalog.h"
#include "data/ScriptArgs.h"

struct TKesEventScriptLine {
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  TKesScriptArgs Args;

  int32_t ArgCount() const { return static_cast<int32_t>(Args.size()); }
  int32_t Arg(int i) const { return i >= 0 && size_t(i) < Args.size() ? Args[i] : 0; }
  void SetArg(int i, int32_t v) { if (i >= 0 && size_t(i) < Args.size()) Args[i] = v; }
  void SetArgCount(int n) { Args.resize(n > 0 ? n : 0); }
  bool operator==(const TKesEventScriptLine&) const = default;
};

class TKesEventScriptList {
 public:
  size_t Count() const { return lines_.size(); }
  const TKesEventScriptLine& Line(size_t i) const { return lines_[i]; }
  TKesEventScriptLine& Line(size_t i) { return lines_[i]; }
  TKesEventScriptLine& Append(TKesEventScriptLine line = {}) { return lines_.emplace_back(std::move(line)); }
  void Insert(size_t at, TKesEventScriptLine line) { lines_.insert(lines_.begin() + at, std::move(line)); }
  void Clear() { lines_.clear(); }
  // Raises the stream read error when the block ends inside a line.
  void Parse(std::span<const uint8_t> block);
  std::vector<uint8_t> Encode() const;
  void Assign(const TKesEventScriptList& other) { lines_ = other.lines_; }
  const std::vector<TKesEventScriptLine>& Lines() const { return lines_; }

 private:
  std::vector<TKesEventScriptLine> lines_;
};

struct TKesMoveRouteItem {
  enum : int32_t { SwitchOn = 32, SwitchOff = 33, ChangeGraphic = 34, PlaySound = 35 };
  TKesMoveRouteItem() = default;
  TKesMoveRouteItem(int32_t code, std::string text = {}, std::array<int32_t, 3> args = {})
      : Code(code), Text(std::move(text)), Args(args) {}
  int32_t Code = 0;
  std::string Text;               // graphic or sound name (codes 34, 35)
  std::array<int32_t, 3> Args{};  // switch id; graphic index; volume, tempo, balance
  bool operator==(const TKesMoveRouteItem&) const = default;
};

class TKesMoveRoute : public TCatalogBaseItem {
 public:
  TKesMoveRoute() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Read(TChunkReader& r) override;
  void Write(TChunkWriter& w) override;

  size_t Count() const { return Commands.size(); }
  TKesMoveRouteItem& Append(TKesMoveRouteItem item) { return Commands.emplace_back(std::move(item)); }
  void Parse();   // Block -> Commands
  void Encode();  // Commands -> Block
  void SetBlock(std::span<const uint8_t> bytes);
  // Same number of commands with the same codes in the same order; arguments are not compared.
  bool SameCodes(const TKesMoveRoute& other) const;

  int32_t BlockSize = 0;
  std::vector<uint8_t> Block;
  bool Repeat = true;
  bool Skippable = false;
  std::vector<TKesMoveRouteItem> Commands;
};

// Decoding helpers shared by the records and the dump tool.
std::vector<TKesMoveRouteItem> ParseMoveRoute(std::span<const uint8_t> block);
std::vector<uint8_t> EncodeMoveRoute(const std::vector<TKesMoveRouteItem>& commands);

// Map event pages, common events and battle event pages: a command list kept as a block whose
// chunk ids each subclass names.
class TKesBaseEventPageItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Reset() override;
  void Read(TChunkReader& r) override;
  void Write(TChunkWriter& w) override;

  TKesEventScriptList Script;
  int32_t BlockSize = 0;
  std::vector<uint8_t> Block;

 protected:
  void DescribeBlock(int sizeId, int blockId, int id, TCatalogVarData& d);
};
