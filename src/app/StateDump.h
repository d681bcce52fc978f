#pragma once
// The JSON state dump of a run: what tests and bug reports look at. Keys are only ever added.

#include <cstdint>
#include <string>

namespace kes {

struct TDumpContext {
  long slot = 0;                 // frame slots run
  const std::string* error = nullptr;  // the message that ended the run, or none
};

std::string StateDumpJson(const TDumpContext& context);
// Written to a temporary file and renamed into place. Returns false when the file cannot be written.
bool WriteStateDump(const std::string& path, const TDumpContext& context);

// JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);

}  // namespace kes
