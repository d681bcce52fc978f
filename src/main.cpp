// player: plays a game folder, in a window or headless.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/PlayerApp.h"
#include "app/UserSettings.h"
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
  const std::string settingsPath = platform::UserSettingsPath();
  if (options.help) {
    std::fputs(kes::UsageText(kes::UserSettingsHelp(settingsPath)).c_str(), stdout);
    return 0;
  }

  // The user's settings: a line that cannot be used is reported and left out, never fatal.
  const kes::TUserSettings user = kes::LoadUserSettings(settingsPath);
  for (const std::string& problem : user.problems)
    std::fprintf(stderr, "player: %s %s (ignored)\n", settingsPath.c_str(), problem.c_str());
  options.fullScreen = user.fullScreen;
  options.keyMap = user.keyMap;
  // A recording names its seed, so the seed is fixed before anything else: the clock's when none is given.
  if (!options.seed) options.seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());

  // Everything the options name is checked before a window opens or the game starts.
  kes::TAutomatedHost::Config automation;
  try {
    automation = kes::PrepareAutomation(options);
  } catch (const kes::EInputScriptError& e) {
    std::fprintf(stderr, "player: %s\n", e.what());
    return 2;
  } catch (const kes::EUsageError& e) {
    std::fprintf(stderr, "player: %s\n", e.what());
    return 2;
  }

  std::unique_ptr<platform::Host> host;
  try {
    if (options.headless) {
      host = std::make_unique<platform::HeadlessHost>();
    } else {
      platform::SdlHostConfig config;
      if (user.windowScale) config.windowScale = *user.windowScale;
      host = platform::CreateSdlHost(config);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "player: %s\n", e.what());
    return 1;
  }
  auto settings = platform::CreateUserSettingsStore();
  kes::TAutomatedHost automated(*host, std::move(automation));
  return kes::RunPlayer(options, automated, *settings, ExecutableFolder(argv[0]));
}
