#include "app/StateDump.h"

#include <cstdio>

#include "base/AtomicFile.h"
#include "game/KesRuntime.h"
#include "world/LGD_System.h"

namespace kes {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string StateDumpJson(const TDumpContext& context) {
  const TKesgSystem* system = Kes().system;
  std::string json = "{";
  json += "\"scene\":" + std::to_string(system ? system->SceneId : 0);
  json += ",\"frame\":" + std::to_string(system ? system->FrameCount : 0);
  json += ",\"slot\":" + std::to_string(context.slot);
  json += ",\"switches\":[";
  if (system) {
    for (int i = 1; i <= system->SwitchCount(); ++i) json += (i > 1 ? "," : "") + std::string(system->GetSwitch(i) ? "true" : "false");
  }
  json += "],\"variables\":[";
  if (system) {
    for (int i = 1; i <= system->VariableCount(); ++i) json += (i > 1 ? "," : "") + std::to_string(system->GetVariable(i));
  }
  json += "],\"error\":" + (context.error ? JsonString(*context.error) : std::string("null"));
  json += "}\n";
  return json;
}

bool WriteStateDump(const std::string& path, const TDumpContext& context) {
  return static_cast<bool>(base::WriteFileAtomically(path, StateDumpJson(context)));
}

}  // namespace kes
