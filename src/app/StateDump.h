#pragma once
// The JSON state dump of a run: what tests and bug reports look at. Keys are only ever added.

#include <cstdint>
#include <string>
#include <string_view>

namespace kes {

struct TDumpContext {
  long slot = 0;                 // frame slots run
  const std::string* error = nullptr;  // the message that ended the run, or none
};

std::string StateDumpJson(const TDumpContext& context);
// Written to a temporary file and renamed into place. Returns false when the file cannot be written.
bool WriteStateDump(const std::string& path, const TDumpContext& context);

// Game text (bytes in the game's code page) as the dump shows it: UTF-8 through the run's code page,
// or escaped bytes where it does not decode.
std::string DumpText(std::string_view gameText);

}  // namespace kes
