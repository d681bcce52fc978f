// Dumps data files as JSON for people: chunks keyed "id name" (unknown ones "id ?", shown as hex
// bytes), command blocks and move routes decoded, so a reader sees the file as the runtime takes it.
#include "data/DataDump.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

class TJson {
 public:
  void Key(const std::string& key) {
    Separate();
    out_ += Quoted(key);
    out_ += ": ";
    afterKey_ = true;
  }
  void Open(char bracket) {
    Separate();
    out_ += bracket;
    ++depth_;
    first_ = true;
  }
  void Close(char bracket) {
    --depth_;
    if (!first_) Newline();
    out_ += bracket;
    first_ = false;
  }
  void Raw(const std::string& value) {
    Separate();
    out_ += value;
  }
  void Text(std::string_view text) {
    Separate();
    out_ += Quoted(text);
  }
  void HexBytes(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : bytes) {
      if (!s.empty()) s += ' ';
      s += digits[b >> 4];
      s += digits[b & 15];
    }
    Text(s);
  }
  void Separate() {
    if (afterKey_) {
      afterKey_ = false;
      first_ = false;
      return;
    }
    if (depth_ == 0) return;
    if (!first_) out_ += ',';
    Newline();
    first_ = false;
  }
  void Newline() {
    out_ += '\n';
    out_.append(size_t(depth_) * 2, ' ');
  }
  const std::string& Result() const { return out_; }

  // Game text is in the game's code page: ASCII stays readable, other bytes are kept as \xNN.
  static std::string Quoted(std::string_view text) {
    std::string out_ = "\"";
    for (unsigned char c : text) {
      if (c == '"' || c == '\\') {
        out_ += '\\';
        out_ += char(c);
      } else if (c < 0x20 || c >= 0x7F) {
        char buf[8];
        std::snprintf(buf, sizeof buf, c < 0x20 ? "\\u%04x" : "\\\\x%02x", c);
        out_ += buf;
      } else {
        out_ += char(c);
      }
    }
    out_ += '"';
    return out_;
  }

 private:
  std::string out_;
  int depth_ = 0;
  bool first_ = true, afterKey_ = false;
};

void DumpObject(TJson& j, TChunkReader& r, TCatalogBaseItem& proto);

void DumpList(TJson& j, TChunkReader& r, TCatalog& proto) {
  uint32_t count = r.ReadCount(2);
  j.Open('{');
  for (uint32_t i = 0; i < count; ++i) {
    int32_t id = r.ReadVarInt();
    auto item = proto.CreateItem(id);
    j.Key(std::to_string(id));
    DumpObject(j, r, *item);
  }
  j.Close('}');
}

void DumpScript(TJson& j, std::span<const uint8_t> block) {
  TKesEventScriptList list;
  list.Parse(block);
  j.Open('[');
  for (const auto& line : list.Lines()) {
    std::string args;
    for (int32_t a : line.Args) args += (args.empty() ? "" : ", ") + std::to_string(a);
    j.Open('{');
    j.Key("code"), j.Raw(std::to_string(line.Code));
    j.Key("indent"), j.Raw(std::to_string(line.Indent));
    j.Key("text"), j.Text(line.Text);
    j.Key("args"), j.Raw("[" + args + "]");
    j.Close('}');
  }
  j.Close(']');
}

void DumpRoute(TJson& j, std::span<const uint8_t> block) {
  j.Open('[');
  for (const auto& c : ParseMoveRoute(block)) {
    std::string line = "{\"code\": " + std::to_string(c.Code);
    if (c.Code >= 32 && c.Code <= 35) {
      line += ", \"args\": [" + std::to_string(c.Args[0]);
      if (c.Code == 35) line += ", " + std::to_string(c.Args[1]) + ", " + std::to_string(c.Args[2]);
      line += "]";
    }
    if (c.Code == 34 || c.Code == 35) line += ", \"text\": " + TJson::Quoted(c.Text);
    j.Raw(line + "}");
  }
  j.Close(']');
}

void DumpWords(TJson& j, std::span<const uint8_t> block) {
  std::string s = "[";
  for (size_t i = 0; i + 1 < block.size(); i += 2) s += (i ? ", " : "") + std::to_string(block[i] | block[i + 1] << 8);
  j.Raw(s + "]");
}

void DumpObject(TJson& j, TChunkReader& r, TCatalogBaseItem& proto) {
  proto.Reset();
  j.Open('{');
  for (;;) {
    uint32_t id = r.ReadVarUint();
    if (id == 0) break;
    uint32_t length = r.ReadVarUint();
    TChunkReader payload = r.Take(length);
    auto bytes = payload.Bytes(0, length);
    TCatalogVarData d;
    d.payloadLength = length;
    if (id <= 999) proto.Describe(int(id), d, true);
    j.Key(std::to_string(id) + " " + (d.kind == TVarKind::None ? "?" : d.name));
    bool sized = d.kind == TVarKind::FixedBytes || d.kind == TVarKind::Boolean || d.kind == TVarKind::Real;
    if (d.kind == TVarKind::None || (sized && length != uint32_t(d.size))) {
      j.HexBytes(bytes);  // unknown, or a length the runtime ignores
      continue;
    }
    switch (d.kind) {
      case TVarKind::Integer:
        ReadVarField(d, payload);
        j.Raw(std::to_string(*static_cast<int32_t*>(d.storage)));
        break;
      case TVarKind::FixedBytes:
        ReadVarField(d, payload);
        if (d.size == 1) j.Raw(std::to_string(bytes[0]));
        else if (d.format == TBlockFormat::Words) DumpWords(j, bytes);
        else j.HexBytes(bytes);
        break;
      case TVarKind::Boolean: j.Raw(bytes[0] ? "true" : "false"); break;
      case TVarKind::Real: {
        double v;
        payload.ReadBytes(&v, 8);
        j.Raw(std::to_string(v));
        break;
      }
      case TVarKind::String: j.Text(std::string(bytes.begin(), bytes.end())); break;
      case TVarKind::ByteArray:
        if (d.format == TBlockFormat::Script) DumpScript(j, bytes);
        else if (d.format == TBlockFormat::Route) DumpRoute(j, bytes);
        else if (d.format == TBlockFormat::Words) DumpWords(j, bytes);
        else j.HexBytes(bytes);
        break;
      case TVarKind::List: DumpList(j, payload, *static_cast<TCatalog*>(d.storage)); break;
      case TVarKind::Object: DumpObject(j, payload, *static_cast<TCatalogBaseItem*>(d.storage)); break;
      case TVarKind::None: break;
    }
  }
  j.Close('}');
}

}  // namespace

DataFileKind IdentifyDataFile(std::span<const uint8_t> bytes, std::string_view fileName) {
  TChunkReader r(bytes);
  std::string header;
  try {
    header = r.ReadString();
  } catch (const EKesReadError&) {
    return DataFileKind::Unknown;
  }
  std::string ext = std::filesystem::path(fileName).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (header == TKesDatabase::kHeader) return DataFileKind::Database;
  if (header == TKesMapTree::kHeader && ext == ".lmt") return DataFileKind::MapTree;
  if (header == TKesMap::kHeader) return DataFileKind::Map;
  return DataFileKind::Unknown;
}

std::string DumpDataFile(std::span<const uint8_t> bytes, std::string_view fileName) {
  const DataFileKind kind = IdentifyDataFile(bytes, fileName);
  TChunkReader r(bytes);
  std::string header = r.ReadString();
  TJson j;
  j.Open('{');
  j.Key("header"), j.Text(header);
  if (kind == DataFileKind::Database) {
    j.Key("kind"), j.Text("database");
    TKesDatabase db;
    auto sections = db.Sections();
    j.Key("sections"), j.Open('{');
    while (!r.AtEnd()) {
      uint32_t id = r.ReadVarUint();
      uint32_t length = r.ReadVarUint();
      TChunkReader body = r.Take(length);
      auto* s = id <= 999 ? db.FindSection(sections, int(id)) : nullptr;
      j.Key(std::to_string(id) + " " + (s ? s->name : "?"));
      if (!s) j.HexBytes(body.Bytes(0, length));
      else if (s->list) DumpList(j, body, *s->list);
      else DumpObject(j, body, *s->object);
    }
    j.Close('}');
  } else if (kind == DataFileKind::MapTree) {
    j.Key("kind"), j.Text("map tree");
    TKesMapTree tree;
    j.Key("entries"), DumpList(j, r, tree);
    uint32_t count = r.ReadCount(1);
    std::string order = "[";
    for (uint32_t i = 0; i < count; ++i) order += (i ? ", " : "") + std::to_string(r.ReadVarInt());
    j.Key("order"), j.Raw(order + "]");
    j.Key("selected"), j.Raw(std::to_string(r.ReadVarInt()));
    j.Key("start"), DumpObject(j, r, tree.Start);
  } else if (kind == DataFileKind::Map) {
    j.Key("kind"), j.Text("map");
    TKesMap map;
    j.Key("map"), DumpObject(j, r, map);
  } else {
    throw EKesReadError(kes_message::kBadHeader);
  }
  j.Close('}');
  return j.Result();
}

