/*
 * Carries one run of the player from its launch options to an exit code. PrepareAutomation turns
 * the options into a host configuration and rejects unusable paths early; RunPlayer then fills the
 * global startup settings, checks for the asset package, drives the main form until it ends, and
 * reports errors. Startup settings and the read guard must be in place before game files are
 * looked up, and the state dump is written while the form still exists.
 */
#include "app/PlayerApp.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <new>

#include "app/FormKesGameMain.h"
#include "base/FileAccess.h"
#include "game/GameFiles.h"
#include "game/GameFolders.h"
#include "app/IniFile.h"
#include "app/StateDump.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "game/KesRuntime.h"
#include "world/LGD_SaveData.h"

namespace kes {
namespace fs = std::filesystem;

// Tests the dynamic type, so any class derived from bad_alloc gets the fixed text as well.
std::string FailureMessage(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Insufficient memory.";
  return error.what();
}

std::string ChooseGameFolder(const TLaunchOptions& options, const std::string& executableFolder) {
  std::string folder = options.gameFolder;
  if (folder.empty()) {
    const std::string own = WithTrailingSeparator(executableFolder);
    // The executable's folder counts only if the database file is found in it; otherwise the
    // current folder is used, whether or not it holds a game.
    folder = !ResolveGamePath(own, kDatabaseFileName).empty() ? own : fs::current_path().string();
  }
  std::error_code ec;
  // The error_code overload does not throw when the path cannot be made absolute; the folder is
  // then used as given. Normalising works on the text alone: /games/old/../demo becomes
  // /games/demo/ without symbolic links being resolved.
  const fs::path absolute = fs::absolute(folder, ec);
  return WithTrailingSeparator(ec ? folder : absolute.lexically_normal().string());
}

TAutomatedHost::Config PrepareAutomation(const TLaunchOptions& options) {
  std::error_code ec;
  if (!options.gameFolder.empty() && !fs::is_directory(options.gameFolder, ec))
    throw EUsageError("no game folder " + options.gameFolder);
  // An empty reason means the path can be written. The option's name goes into the message so the
  // user sees which argument to change.
  auto checkOutput = [](const char* option, const std::string& path) {
    const std::string reason = CannotWriteReason(path);
    if (!reason.empty()) throw EUsageError(std::string(option) + ": cannot write " + path + ": " + reason);
  };
  if (!options.dumpStateFile.empty()) checkOutput("--dump-state", options.dumpStateFile);
  TAutomatedHost::Config config;
  for (const TScreenshotRequest& shot : options.screenshots) checkOutput("--screenshot", shot.file);
  config.screenshots = options.screenshots;
  config.saves = options.saves;
  // Looks up the save data when a save is requested, not now, because none need exist while the
  // options are still being checked.
  config.saveGame = [](int slot) {
    return Kes().saveData ? Kes().saveData->Save(slot) : std::string("there is no game to save yet");
  };
  config.frames = options.frames;
  config.keyMap = options.keyMap;
  if (!options.inputFile.empty()) config.script = InputScript::Load(options.inputFile, options.keyMap);
  if (!options.recordFile.empty()) {
    checkOutput("--record", options.recordFile);
    // The replay command is meant to be pasted into a shell as it stands.
    const auto quoted = [](const std::string& word) {
      // Words made up only of these characters go in bare. Others, the empty word included, are
      // put in single quotes, with each inner quote written as '\'': it's becomes 'it'\''s'.
      if (!word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_./-+=:,") ==
                               std::string::npos)
        return word;
      std::string q = "'";
      for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
      return q + "'";
    };
    std::string header = "Input recorded by player --record. Replay it with\n  player --headless";
    if (!options.gameFolder.empty()) header += " --game " + quoted(options.gameFolder);
    // Without a seed the header would name 0, which is why the caller has to settle the seed
    // beforehand.
    header += " --seed " + std::to_string(options.seed.value_or(0)) + " --input " + quoted(options.recordFile);
    for (const std::string& argument : options.arguments) header += " " + quoted(argument);
    try {
      config.recorder = std::make_shared<TInputRecorder>(options.recordFile, header);
    } catch (const std::runtime_error& e) {
      // Turned into a usage error so that a recording that cannot be opened is reported like the
      // other bad options.
      throw EUsageError(std::string("--record: ") + e.what());
    }
  }
  // Read on demand, since RunPlayer resets the startup settings and a title copied here would not
  // follow.
  config.gameTitle = [] { return Startup().gameTitle; };
  return config;
}

int RunPlayer(const TLaunchOptions& options, TAutomatedHost& host, platform::SettingsStore& settings,
              const std::string& executableFolder) {
  TStartupSettings& startup = Startup();
  // Starts from defaults, so nothing from an earlier run in the same process carries over.
  startup = TStartupSettings();
  startup.programFolder = ChooseGameFolder(options, executableFolder);
  // Zero stands for no slot; the title scene loads directly only for a nonzero value.
  startup.loadSlot = options.loadSlot.value_or(0);
  // A folder that does not exist counts as not read-only; only an existing directory without write
  // permission sets the flag.
  startup.readOnlyInstallation = !fs::is_directory(startup.programFolder) ? false
                                 : access(startup.programFolder.c_str(), W_OK) != 0;
  SetSettingsStore(&settings);
  // Names in game data are hostile input: nothing outside the game's folders is ever opened.
  const base::ScopedReadGuard guard(IsGameReadablePath);

  // Without the shared asset package, only a game that carries all its assets can run.
  const TIniFile ini(FindGameFile(kIniFileName));
  // Either condition is enough to go on: the game's ini declares the full package, or a package
  // folder is known. Failing both, the run ends after the message with exit code 0.
  if (!ini.ReadBool(kIniSection, "FullPackageFlag", false) && GetPackageFolder().empty()) {
    host.ShowMessageBox("Mythwright", "The Mythwright Runtime Package is not present or not registered.");
    return 0;
  }

  TFormKesGameMain form(host, options);
  int exitCode = 0;
  std::string error;
  try {
    form.FormCreate();
    form.FormShow();
    // The game runs inside this call. ECobaltDrawAbort is the ordinary way out and leaves the exit
    // code at 0, while other standard exceptions become an error text and code 1.
    form.Draw().RunIdleDriver();
  } catch (const ECobaltDrawAbort&) {
    form.FormCloseQuery();
  } catch (const std::exception& e) {
    error = FailureMessage(e);
    exitCode = 1;
  }
  if (exitCode != 0) host.ShowMessageBox(startup.gameTitle, error);
  // A failure noted by the host makes the exit code 1 even if the game itself ended normally.
  if (!host.Failure().empty()) {
    std::fprintf(stderr, "player: %s\n", host.Failure().c_str());
    exitCode = 1;
  }
  if (!options.dumpStateFile.empty()) {
    TDumpContext context;
    // An exception in FormCreate can arrive before the draw object exists, so the slot count falls
    // back to 0.
    context.slot = form.DrawCreated() ? form.Draw().SlotsRun() : 0;
    // A host failure alone sets the exit code but leaves the error text empty, and the dump then
    // shows a null error.
    context.error = exitCode != 0 && !error.empty() ? &error : nullptr;
    if (!WriteStateDump(options.dumpStateFile, context)) {
      const std::string reason = CannotWriteReason(options.dumpStateFile);
      std::fprintf(stderr, "player: cannot write the state dump %s%s\n", options.dumpStateFile.c_str(),
                   reason.empty() ? "" : (": " + reason).c_str());
      exitCode = 1;
    }
  }
  // Comes after the dump, which still takes its slot count from the form's draw object.
  form.FormDestroy();
  SetSettingsStore(nullptr);
  return exitCode;
}

}  // namespace kes
