/*
 * Keeps named strings in a text file or, without a place for one, in a map that lasts as long as
 * its object. A write to the file takes in the lines, changes or appends one and replaces the
 * whole file, while a read parses the lines into a map and looks the name up there. Both take a
 * line's key from the same helper, so they agree on which lines hold values.
 */
#include "platform/SettingsStore.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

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

  // The first copy of a key takes the new value and later copies become comments: writing 5 to "a"
  // turns "a=1", "b=2", "a=3" into "a=5", "b=2", "#a=3".
  void Write(const std::string& name, const std::string& value) override {
    std::vector<std::string> lines;
    {
      // A missing file gives no lines, so the first write starts a new one. The block closes the
      // stream before the file is replaced.
      std::ifstream in(file_, std::ios::binary);
      std::string line;
      while (std::getline(in, line)) lines.push_back(line);
    }
    bool replaced = false;
    for (std::string& line : lines) {
      if (KeyOf(line) != name) continue;
      if (!replaced) line = name + '=' + value;
      else line = "#" + line;  // a later copy would hide the new value from a reader that takes the last
      replaced = true;
    }
    if (!replaced) lines.push_back(name + '=' + value);
    std::error_code ec;
    // With an error code the call does not throw when the folder cannot be made.
    fs::create_directories(file_.parent_path(), ec);
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    // An unwritable home is no error: the value simply is not remembered.
    base::WriteFileAtomically(file_, text);
  }

 private:
  // The key of a "key=value" line; empty for comments and lines without '='.
  static std::string KeyOf(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first '=' splits the line, so "a=b=c" has the key "a" and the value "b=c".
    const auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) return {};
    return line.substr(0, eq);
  }

  std::map<std::string, std::string> Load() const {
    std::map<std::string, std::string> values;
    std::ifstream in(file_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::string key = KeyOf(line);
      // A later copy of a key overwrites an earlier one.
      if (!key.empty()) values[key] = line.substr(key.size() + 1);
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

std::string UserSettingsPath() {
  fs::path base;
  // A variable set to an empty string counts as unset.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".config";
  else return {};
  return (base / "lanternfox-skyloom" / "settings").string();
}

std::unique_ptr<SettingsStore> CreateUserSettingsStore() {
  const std::string path = UserSettingsPath();
  if (path.empty()) return CreateMemorySettingsStore();
  return std::make_unique<FileSettingsStore>(path);
}

std::unique_ptr<SettingsStore> CreateMemorySettingsStore() { return std::make_unique<MemorySettingsStore>(); }

}  // namespace platform
