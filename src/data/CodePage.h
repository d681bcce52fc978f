#pragma once
// Which code page a game's text is in: a name the user gives (the player's and the dump tool's
// --encoding, the ini's "Encoding" key), else a guess from the database's own texts: Shift-JIS
// (CP932) when they hold together as double-byte text and read like Japanese, else Windows-1252.

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TCatalogBaseItem;
class TKesDatabase;

// "932", "cp932", "Shift_JIS" and the like become "CP932"; "1252"/"cp1252" become "WINDOWS-1252";
// other names are passed on upper-cased.
std::string NormaliseCodePageName(const std::string& name);

// Returns "CP932" or "WINDOWS-1252".
std::string DetectCodePage(std::span<const std::string_view> texts);

// Every non-empty text field of a record and of the records inside it.
void CollectTexts(TCatalogBaseItem& record, std::vector<std::string_view>& out);
std::vector<std::string_view> DatabaseTexts(TKesDatabase& database);

// The option, else the ini value, else the guess from the database.
std::string ChooseCodePage(const std::string& option, const std::string& iniValue, TKesDatabase& database);
