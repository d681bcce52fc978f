// Dumps data files as JSON for people: chunks keyed "id name" (unknown ones "id ?", shown as hex
// bytes), command blocks and move routes decoded, so a reader sees the file as the runtime takes it.
#include "data/DataDump.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/CodePage.h"
#include "data/DataFile.h"
#include "data/GameText.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

using Json = nlohmann::ordered_json;

Json HexBytes(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    if (!s.empty()) s += ' ';
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

Json Words(std::span<const uint8_t> block) {
  Json words = Json::array();
  // Low byte first, so 0x34 0x12 gives 4660. Testing i + 1 leaves out an odd last byte and also
  // holds for an empty block, where size() - 1 would wrap.
  for (size_t i = 0; i + 1 < block.size(); i += 2) words.push_back(block[i] | block[i + 1] << 8);
  return words;
}

// Walks a file into JSON. Every piece of game text passes through Text(), which decodes it and,
// when asked, keeps the raw bytes for guessing the code page.
class TDumper {
 public:
  TDumper(const platform::TextCodec* codec, std::vector<std::string>* rawTexts,
          std::span<const TDumpSection> saveSections = {})
      : codec_(codec), raw_(rawTexts), saveSections_(saveSections) {}

  Json File(std::span<const uint8_t> bytes, std::string_view fileName) {
    TChunkReader r(bytes);
    // Identification uses a reader of its own, so r still stands at the start and the header is
    // read again below.
    const DataFileKind kind = IdentifyDataFile(bytes, fileName);
    std::string header = r.ReadString();
    Json j = Json::object();
    j["header"] = Text(header);
    if (kind == DataFileKind::Database) {
      j["kind"] = "database";
      // Serves as a set of field descriptions: List creates loose items from its catalogs and
      // never adds them to it.
      TKesDatabase db;
      auto sections = db.Sections();
      Json out = Json::object();
      while (!r.AtEnd()) {
        uint32_t id = r.ReadVarUint();
        uint32_t length = r.ReadVarUint();
        TChunkReader body = r.Take(length);
        // The range test comes before the cast, so a huge id cannot turn into a negative int; such
        // a section is shown as unknown.
        auto* s = id <= 999 ? db.FindSection(sections, int(id)) : nullptr;
        const std::string key = std::to_string(id) + " " + (s ? s->name : "?");
        if (!s) out[key] = HexBytes(body.Bytes(0, length));
        else if (s->list) out[key] = List(body, *s->list);
        else out[key] = Object(body, *s->object);
      }
      j["sections"] = std::move(out);
    } else if (kind == DataFileKind::MapTree) {
      j["kind"] = "map tree";
      TKesMapTree tree;
      // A map tree has no section lengths to resynchronise on. Each part must be consumed exactly,
      // in this order, for the next one to start at the right byte.
      j["entries"] = List(r, tree);
      // Each order entry takes at least one byte, which bounds the count.
      uint32_t count = r.ReadCount(1);
      Json order = Json::array();
      for (uint32_t i = 0; i < count; ++i) order.push_back(r.ReadVarInt());
      j["order"] = std::move(order);
      j["selected"] = r.ReadVarInt();
      j["start"] = Object(r, tree.Start);
    } else if (kind == DataFileKind::Map) {
      j["kind"] = "map";
      TKesMap map;
      j["map"] = Object(r, map);
    } else if (kind == DataFileKind::Save) {
      j["kind"] = "save";
      Json out = Json::object();
      while (!r.AtEnd()) {
        uint32_t id = r.ReadVarUint();
        uint32_t length = r.ReadVarUint();
        TChunkReader body = r.Take(length);
        // Compared as unsigned, so an id beyond the int range matches no section instead of
        // wrapping to a negative one.
        const auto s = std::find_if(saveSections_.begin(), saveSections_.end(),
                                    [id](const TDumpSection& section) { return uint32_t(section.id) == id; });
        const std::string key = std::to_string(id) + " " + (s != saveSections_.end() ? s->name : "?");
        // A section handed in must have its list or its object set: the object is dereferenced
        // whenever the list is null.
        if (s == saveSections_.end()) out[key] = HexBytes(body.Bytes(0, length));
        else if (s->list) out[key] = List(body, *s->list);
        else out[key] = Object(body, *s->object);
      }
      j["sections"] = std::move(out);
    } else {
      // Reached when the header is readable but not recognised; an unreadable one has already
      // raised in ReadString above.
      throw EKesReadError(kes_message::kBadHeader);
    }
    return j;
  }

 private:
  Json Text(std::string_view text) {
    // Copied before decoding, so the collected bytes do not depend on the codec and outlive the
    // view passed in.
    if (raw_) raw_->emplace_back(text);
    return GameTextToUtf8(text, codec_);
  }

  Json List(TChunkReader& r, TCatalog& proto) {
    // An item takes at least two bytes, one for its id and one for the 0 that ends its chunks.
    uint32_t count = r.ReadCount(2);
    Json j = Json::object();
    for (uint32_t i = 0; i < count; ++i) {
      int32_t id = r.ReadVarInt();
      auto item = proto.CreateItem(id);
      // Keyed by id, so an id that occurs twice keeps its first place but shows the later content.
      j[std::to_string(id)] = Object(r, *item);
    }
    return j;
  }

  Json Script(std::span<const uint8_t> block) {
    TKesEventScriptList list;
    list.Parse(block);
    Json j = Json::array();
    for (size_t i = 0; i < list.Count(); ++i) {
      const TKesEventScriptLine line = list.Line(i);
      Json l = Json::object();
      l["code"] = line.Code;
      l["indent"] = line.Indent;
      l["text"] = Text(line.Text);
      l["args"] = std::vector<int32_t>(line.Args.begin(), line.Args.end());
      j.push_back(std::move(l));
    }
    return j;
  }

  Json Route(std::span<const uint8_t> block) {
    Json j = Json::array();
    for (const auto& c : ParseMoveRoute(block)) {
      Json command = Json::object();
      command["code"] = c.Code;
      // Codes 32 to 35 show the first argument and 35 shows all three; other codes show none,
      // whatever the parsed command holds.
      if (c.Code >= 32 && c.Code <= 35) {
        Json args = Json::array();
        args.push_back(c.Args[0]);
        if (c.Code == 35) args.push_back(c.Args[1]), args.push_back(c.Args[2]);
        command["args"] = std::move(args);
      }
      if (c.Code == 34 || c.Code == 35) command["text"] = Text(c.Text);
      j.push_back(std::move(command));
    }
    return j;
  }

  // Walks one record's chunks up to the 0 id and leaves r just behind it, where the caller's next
  // item or part begins. The record mainly supplies descriptions; only integers and fixed-size
  // bytes are stored into it, while nested lists and objects come back here with their own
  // descriptions.
  Json Object(TChunkReader& r, TCatalogBaseItem& proto) {
    proto.Reset();
    Json j = Json::object();
    for (;;) {
      uint32_t id = r.ReadVarUint();
      if (id == 0) break;
      uint32_t length = r.ReadVarUint();
      TChunkReader payload = r.Take(length);
      // A view of the underlying data counted from the payload's start, so it still covers the
      // whole chunk after payload has been read from.
      auto bytes = payload.Bytes(0, length);
      TCatalogVarData d;
      // Must be set before Describe, because some records choose their description by the payload
      // length.
      d.payloadLength = length;
      // For ids above 999 the record is not asked, so d keeps kind None and the key ends in "?".
      if (id <= 999) proto.Describe(int(id), d, true);
      const std::string key = std::to_string(id) + " " + (d.kind == TVarKind::None ? "?" : d.name);
      bool sized = d.kind == TVarKind::FixedBytes || d.kind == TVarKind::Boolean || d.kind == TVarKind::Real;
      // A 3-byte chunk for a 4-byte field is shown as three hex pairs. This test also comes before
      // the cases that index the bytes by the described size.
      if (d.kind == TVarKind::None || (sized && length != uint32_t(d.size))) {
        j[key] = HexBytes(bytes);  // unknown, or a length the runtime ignores
        continue;
      }
      switch (d.kind) {
        case TVarKind::Integer:
          // Stored first and then read back, so the number shown is the one the shared field
          // reader produces.
          ReadVarField(d, payload);
          j[key] = *static_cast<int32_t*>(d.storage);
          break;
        case TVarKind::FixedBytes:
          ReadVarField(d, payload);
          if (d.size == 1) j[key] = bytes[0];
          else if (d.format == TBlockFormat::Words) j[key] = Words(bytes);
          else j[key] = HexBytes(bytes);
          break;
        case TVarKind::Boolean: j[key] = bytes[0] != 0; break;
        case TVarKind::Real: {
          double v;
          payload.ReadBytes(&v, 8);
          j[key] = v;
          break;
        }
        case TVarKind::String:
          // The chunk length is the text length; there is no inner count as in the header string.
          j[key] = Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
          break;
        case TVarKind::ByteArray:
          if (d.format == TBlockFormat::Script) j[key] = Script(bytes);
          else if (d.format == TBlockFormat::Route) j[key] = Route(bytes);
          else if (d.format == TBlockFormat::Words) j[key] = Words(bytes);
          else j[key] = HexBytes(bytes);
          break;
        // The nested list or object reads from this payload only. Bytes it leaves over do not
        // shift the parent, which Take has already moved past the chunk.
        case TVarKind::List: j[key] = List(payload, *static_cast<TCatalog*>(d.storage)); break;
        case TVarKind::Object: j[key] = Object(payload, *static_cast<TCatalogBaseItem*>(d.storage)); break;
        case TVarKind::None: break;
      }
    }
    return j;
  }

  const platform::TextCodec* codec_;
  // Null unless texts are being collected for the code page guess.
  std::vector<std::string>* raw_;
  std::span<const TDumpSection> saveSections_;
};

// Layout for reading rather than for machines: records one field per line, but arrays of numbers
// (a map layer is thousands of them) and small records inside lists (a command, a move) on one line
// each, so a command list reads like a listing.
bool IsScalar(const Json& v) { return !v.is_structured(); }

// An array fits when it holds scalars only. An object fits only as a direct array element, with
// values that are scalars or such arrays: {"code": 1, "args": [2, 3]} takes one line inside a
// script array but is spread out as a field's value.
bool FitsOnOneLine(const Json& v, bool inArray) {
  if (v.is_array()) return std::all_of(v.begin(), v.end(), IsScalar);
  return inArray &&
         std::all_of(v.begin(), v.end(), [](const Json& c) { return IsScalar(c) || FitsOnOneLine(c, false); });
}

void Write(const Json& v, bool inArray, int depth, std::string& out) {
  if (IsScalar(v)) {
    out += v.dump();
    return;
  }
  const char open = v.is_array() ? '[' : '{', close = v.is_array() ? ']' : '}';
  out += open;
  if (v.empty()) {
    out += close;
    return;
  }
  const bool oneLine = FitsOnOneLine(v, inArray);
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += oneLine ? ", " : ",";
    first = false;
    // Two spaces per level: at depth 1 the children are indented by four and the closing bracket
    // by two.
    if (!oneLine) out.append("\n").append(size_t(depth + 1) * 2, ' ');
    // Dumping the key as a JSON string quotes and escapes it. Array iterators have no key, hence
    // the test.
    if (v.is_object()) out += Json(it.key()).dump() + ": ";
    Write(*it, v.is_array(), depth + 1, out);
  }
  if (!oneLine) out.append("\n").append(size_t(depth) * 2, ' ');
  out += close;
}

}  // namespace

// Tests the headers in order and never raises on an unreadable one, so callers can probe arbitrary
// bytes.
DataFileKind IdentifyDataFile(std::span<const uint8_t> bytes, std::string_view fileName) {
  TChunkReader r(bytes);
  std::string header;
  try {
    header = r.ReadString();
  } catch (const EKesReadError&) {
    return DataFileKind::Unknown;
  }
  std::string ext = std::filesystem::path(fileName).extension().string();
  // Lower-casing lets ".LMT" match too. The unsigned char parameter matters because tolower is
  // undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (header == TKesDatabase::kHeader) return DataFileKind::Database;
  // Has to come before the map test, which would otherwise claim the tree by their common header;
  // with another extension the file counts as a map.
  if (header == TKesMapTree::kHeader && ext == ".lmt") return DataFileKind::MapTree;
  if (header == TKesMap::kHeader) return DataFileKind::Map;
  if (header == kSaveFileHeader) return DataFileKind::Save;
  return DataFileKind::Unknown;
}

std::string DumpDataFile(std::span<const uint8_t> bytes, std::string_view fileName, const platform::TextCodec* codec,
                         std::span<const TDumpSection> saveSections) {
  std::string out;
  Write(TDumper(codec, nullptr, saveSections).File(bytes, fileName), false, 0, out);
  return out;
}

std::string GuessDataFileCodePage(std::span<const uint8_t> bytes, std::string_view fileName,
                                  std::span<const TDumpSection> saveSections) {
  std::vector<std::string> raw;
  // The JSON is thrown away; the walk is run for the texts it adds to raw, and its read errors
  // reach the caller.
  TDumper(nullptr, &raw, saveSections).File(bytes, fileName);
  // The views are made only after the walk, since a growing vector would move the strings they
  // point to.
  return DetectCodePage(std::vector<std::string_view>(raw.begin(), raw.end()));
}
