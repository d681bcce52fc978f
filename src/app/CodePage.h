#pragma once
// Which code page the game's text is in: the --encoding option, else the ini's "Encoding" key,
// else a guess from the database's own texts.

#include <string>

class TKesDatabase;

namespace kes {

// "932", "cp932", "Shift_JIS" and the like become "CP932"; "1252"/"cp1252" become "WINDOWS-1252";
// other names are passed on upper-cased.
std::string NormaliseCodePageName(const std::string& name);

std::string ChooseCodePage(const std::string& option, const std::string& iniValue, TKesDatabase& database);

}  // namespace kes
