/*
 * Settles one code page name for the game's text. A given option wins over the ini value, and
 * either of them goes through the alias table. Only when both are empty are the strings of the
 * whole database gathered and handed to the detector, whose answer is returned as it comes, so the
 * database must be loaded by then.
 */
#include "app/CodePage.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "data/LD_Database.h"
#include "gfx/CodePageDetect.h"

namespace kes {
namespace {

// Declared ahead because the two overloads call each other: a list visits its records, and a
// record visits the lists and objects inside it.
void CollectStrings(TCatalogBaseItem& record, std::vector<std::string_view>& out);

void CollectStrings(TCatalog& list, std::vector<std::string_view>& out) {
  for (size_t i = 0; i < list.Count(); ++i) CollectStrings(*list.ItemAt(i), out);
}

// Every text field of a record and of the records inside it, through the field descriptions.
void CollectStrings(TCatalogBaseItem& record, std::vector<std::string_view>& out) {
  for (uint16_t id : record.ChunkIds()) {
    TCatalogVarData d;
    record.Describe(id, d, false);
    switch (d.kind) {
      case TVarKind::String: {
        const auto& text = *static_cast<std::string*>(d.storage);
        // The view points into the record's own string, so the database must stay unchanged until
        // detection is done.
        if (!text.empty()) out.push_back(text);
        break;
      }
      case TVarKind::List: CollectStrings(*static_cast<TCatalog*>(d.storage), out); break;
      case TVarKind::Object: CollectStrings(*static_cast<TCatalogBaseItem*>(d.storage), out); break;
      default: break;
    }
  }
}

}  // namespace

std::string NormaliseCodePageName(const std::string& name) {
  std::string upper = name;
  // The unsigned char parameter keeps bytes from 0x80 up from reaching toupper as negative values.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper == "932" || upper == "CP932" || upper == "SHIFT_JIS" || upper == "SHIFT-JIS" || upper == "SJIS")
    return "CP932";
  if (upper == "1252" || upper == "CP1252" || upper == "WINDOWS-1252") return "WINDOWS-1252";
  if (upper == "1251" || upper == "CP1251" || upper == "WINDOWS-1251") return "WINDOWS-1251";
  return upper;
}

std::string ChooseCodePage(const std::string& option, const std::string& iniValue, TKesDatabase& database) {
  if (!option.empty()) return NormaliseCodePageName(option);
  if (!iniValue.empty()) return NormaliseCodePageName(iniValue);
  std::vector<std::string_view> texts;
  for (auto& section : database.Sections()) {
    if (section.list) CollectStrings(*section.list, texts);
    if (section.object) CollectStrings(*section.object, texts);
  }
  return DetectCodePage(texts);
}

}  // namespace kes
