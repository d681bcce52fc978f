// player: plays a game folder, in a window or headless.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlayerApp.h"
#include "platform/HeadlessHost.h"
#include "platform/SdlHost.h"
#include "platform/SettingsStore.h"

namespace {
std::string ExecutableFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}
}  // namespace

int main(int argc, char** argv) {
  kes::TLaunchOptions options;
  try {
    options = kes::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const kes::EUsageError& e) {
    std::fprintf(stderr, "player: %s; %s\n", e.what(), kes::UsageLine().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(kes::UsageText().c_str(), stdout);
    return 0;
  }

  std::unique_ptr<platform::Host> host;
  try {
    if (options.headless) {
      platform::HeadlessHost::Config config;
      if (!options.inputFile.empty()) config.script = platform::InputScript::Load(options.inputFile);
      config.frames = options.frames;
      for (const auto& shot : options.screenshots) config.screenshots.push_back({shot.frame, shot.file});
      host = std::make_unique<platform::HeadlessHost>(std::move(config));
    } else {
      platform::SdlHostConfig config;
      config.frames = options.frames;
      host = platform::CreateSdlHost(config);
    }
  } catch (const platform::EInputScriptError& e) {
    std::fprintf(stderr, "player: %s\n", e.what());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "player: %s\n", e.what());
    return 1;
  }
  auto settings = platform::CreateUserSettingsStore();
  return kes::RunPlayer(options, *host, *settings, ExecutableFolder(argv[0]));
}
