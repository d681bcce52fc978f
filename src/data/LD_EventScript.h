#pragma once
// Event command lists and move routes. Both are kept on disk as one packed byte block inside a
// chunk; the records here turn the block into lines right after reading and back before writing.
//
// Command line: code, indent, text, argument count, arguments (all variable-length integers
// except the counted text), lines back to back until the block ends.
// Move command: its code, then arguments for codes 32-35 only.

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "data/Catalog.h"

// A command line as scripts are built: it owns its text and arguments.
struct TKesOwnedScriptLine {
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Args;

  int32_t ArgCount() const { return static_cast<int32_t>(Args.size()); }
  int32_t Arg(int i) const { return i >= 0 && size_t(i) < Args.size() ? Args[i] : 0; }
  bool operator==(const TKesOwnedScriptLine&) const = default;
};

// A command line as a list hands it out: a view into the list's storage, valid while that list
// is neither changed nor destroyed.
struct TKesEventScriptLine {
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string_view Text;
  std::span<const int32_t> Args;

  struct TParts {};  // the parts are named explicitly, so a braced list always builds an owned line
  TKesEventScriptLine() = default;
  TKesEventScriptLine(TParts, int32_t code, int32_t indent, std::string_view text, std::span<const int32_t> args)
      : Code(code), Indent(indent), Text(text), Args(args) {}
  TKesEventScriptLine(const TKesOwnedScriptLine& line)  // NOLINT: an owned line is a line
      : Code(line.Code), Indent(line.Indent), Text(line.Text), Args(line.Args) {}

  int32_t ArgCount() const { return static_cast<int32_t>(Args.size()); }
  int32_t Arg(int i) const { return i >= 0 && size_t(i) < Args.size() ? Args[i] : 0; }
  TKesOwnedScriptLine ToOwned() const { return {Code, Indent, std::string(Text), {Args.begin(), Args.end()}}; }
  friend bool operator==(const TKesEventScriptLine& a, const TKesEventScriptLine& b) {
    return a.Code == b.Code && a.Indent == b.Indent && a.Text == b.Text &&
           std::equal(a.Args.begin(), a.Args.end(), b.Args.begin(), b.Args.end());
  }
};

// The lines of one script. A database or a save holds hundreds of thousands of lines, so a list
// keeps them in three blocks instead of a heap object each: the encoded bytes (the texts are read
// in place), one array of all arguments and a fixed-size index entry per line. Parsing checks
// every line at once but builds the index only when a line is first asked for. Copies share the
// blocks until one of them is changed, which makes starting a script on a page a pointer copy.
class TKesEventScriptList {
 public:
  size_t Count() const { return data_ ? data_->count : 0; }
  TKesEventScriptLine Line(size_t i) const {
    if (!data_->indexed) [[unlikely]]
      Index();
    const TEntry& e = data_->lines[i];
    return {TKesEventScriptLine::TParts{}, e.code, e.indent,
            {reinterpret_cast<const char*>(data_->bytes.data()) + e.textAt, e.textLength},
            {data_->args.data() + e.argsAt, e.argCount}};
  }
  void Append(const TKesEventScriptLine& line) { Insert(Count(), line); }
  void Append(const TKesOwnedScriptLine& line) { Insert(Count(), TKesEventScriptLine(line)); }
  void Insert(size_t at, const TKesEventScriptLine& line);
  void Insert(size_t at, const TKesOwnedScriptLine& line) { Insert(at, TKesEventScriptLine(line)); }
  void Clear() { data_.reset(); }
  // Raises the stream read error when the block ends inside a line; the lines before it stay.
  void Parse(std::span<const uint8_t> block) { Parse(std::vector<uint8_t>(block.begin(), block.end())); }
  void Parse(std::vector<uint8_t>&& block);
  std::vector<uint8_t> Encode() const;
  void Assign(const TKesEventScriptList& other) { data_ = other.data_; }
  // The same shared blocks (a cheap test that can answer "maybe" with false).
  bool SharesWith(const TKesEventScriptList& other) const { return data_ == other.data_; }
  std::vector<TKesOwnedScriptLine> ToOwned() const;
  friend bool operator==(const TKesEventScriptList& a, const TKesEventScriptList& b);

 private:
  struct TEntry {
    int32_t code;
    int32_t indent;
    uint32_t textAt;
    uint32_t textLength;
    uint32_t argsAt;
    uint32_t argCount;
  };
  struct TData {
    std::vector<uint8_t> bytes;  // the encoding, followed by the lines added after parsing
    std::vector<int32_t> args;
    std::vector<TEntry> lines;
    size_t count = 0;     // lines, known before the index is built
    size_t argTotal = 0;  // arguments of all lines, likewise
    bool indexed = true;  // lines and args are filled in
    bool inOrder = true;  // bytes hold exactly the lines in their order
  };
  TData& Unshared();
  void Index() const;

  std::shared_ptr<TData> data_;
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
  std::vector<uint8_t> Block;  // holds the encoded script only while the page is read or written

 protected:
  void DescribeBlock(int sizeId, int blockId, int id, TCatalogVarData& d);
};
