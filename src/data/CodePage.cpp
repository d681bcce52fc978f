#include "data/CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "data/LD_Database.h"

namespace {

void CollectTexts(TCatalog& list, std::vector<std::string_view>& out) {
  for (size_t i = 0; i < list.Count(); ++i) CollectTexts(*list.ItemAt(i), out);
}

}  // namespace

std::string NormaliseCodePageName(const std::string& name) {
  std::string upper = name;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  if (upper == "932" || upper == "CP932" || upper == "SHIFT_JIS" || upper == "SHIFT-JIS" || upper == "SJIS")
    return "CP932";
  if (upper == "1252" || upper == "CP1252" || upper == "WINDOWS-1252") return "WINDOWS-1252";
  if (upper == "1251" || upper == "CP1251" || upper == "WINDOWS-1251") return "WINDOWS-1251";
  return upper;
}

std::string DetectCodePage(std::span<const std::string_view> texts) {
  int pairs = 0, kanaPairs = 0, highBytes = 0;
  for (std::string_view t : texts) {
    for (size_t i = 0; i < t.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(t[i]);
      if (b < 0x80) continue;
      ++highBytes;
      if (b == 0x80 || b == 0xA0 || b >= 0xFD) return "WINDOWS-1252";  // no such byte in Shift-JIS
      if (b >= 0xA1 && b <= 0xDF) continue;                             // half-width katakana
      const uint8_t trail = i + 1 < t.size() ? static_cast<uint8_t>(t[i + 1]) : 0;
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return "WINDOWS-1252";
      ++pairs;
      // Punctuation, hiragana and katakana: the bulk of any Japanese text, and rare as Windows-1252
      // pairs (a low quotation mark or f-hook followed by a letter).
      if (b >= 0x81 && b <= 0x83) ++kanaPairs;
      ++i;
    }
  }
  if (highBytes == 0) return "CP932";  // plain ASCII reads the same either way
  return kanaPairs > 0 && kanaPairs * 4 >= pairs ? "CP932" : "WINDOWS-1252";
}

// Through the field descriptions, so a text field added to a record is seen without a change here.
void CollectTexts(TCatalogBaseItem& record, std::vector<std::string_view>& out) {
  for (uint16_t id : record.ChunkIds()) {
    TCatalogVarData d;
    record.Describe(id, d, false);
    switch (d.kind) {
      case TVarKind::String: {
        const auto& text = *static_cast<std::string*>(d.storage);
        if (!text.empty()) out.push_back(text);
        break;
      }
      case TVarKind::List: CollectTexts(*static_cast<TCatalog*>(d.storage), out); break;
      case TVarKind::Object: CollectTexts(*static_cast<TCatalogBaseItem*>(d.storage), out); break;
      default: break;
    }
  }
}

std::vector<std::string_view> DatabaseTexts(TKesDatabase& database) {
  std::vector<std::string_view> texts;
  for (auto& section : database.Sections()) {
    if (section.list) CollectTexts(*section.list, texts);
    if (section.object) CollectTexts(*section.object, texts);
  }
  return texts;
}

std::string ChooseCodePage(const std::string& option, const std::string& iniValue, TKesDatabase& database) {
  if (!option.empty()) return NormaliseCodePageName(option);
  if (!iniValue.empty()) return NormaliseCodePageName(iniValue);
  return DetectCodePage(DatabaseTexts(database));
}
