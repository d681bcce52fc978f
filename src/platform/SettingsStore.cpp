#include "platform/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/AtomicFile.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileSettingsStore : public SettingsStore {
 public:
  explicit FileSettingsStore(fs::path file) : file_(std::move(file)) {}

  std::string Read(const std::string& name) override {
    auto values = Load();
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
  }

  void Write(const std::string& name, const std::string& value) override {
    auto values = Load();
    values[name] = value;
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    std::string text;
    for (const auto& [k, v] : values) text += k + '=' + v + '\n';
    // An unwritable home is no error: the value simply is not remembered.
    base::WriteFileAtomically(file_, text);
  }

 private:
  std::map<std::string, std::string> Load() const {
    std::map<std::string, std::string> values;
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto eq = line.find('=');
      if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
  }

  fs::path file_;
};

class MemorySettingsStore : public SettingsStore {
 public:
  std::string Read(const std::string& name) override {
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
  }
  void Write(const std::string& name, const std::string& value) override { values_[name] = value; }

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace

std::unique_ptr<SettingsStore> CreateUserSettingsStore() {
  fs::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".config";
  } else {
    return CreateMemorySettingsStore();
  }
  return std::make_unique<FileSettingsStore>(base / "lanternfox-skyloom" / "settings");
}

std::unique_ptr<SettingsStore> CreateMemorySettingsStore() { return std::make_unique<MemorySettingsStore>(); }

}  // namespace platform
