/*
 * Turns the argument list into a TLaunchOptions by looking each "--" word up in one table, whose
 * entries carry a small function that checks the value and stores it. Words without the two dashes
 * are kept in order as game arguments. Any bad name, missing value or value out of range throws
 * EUsageError, so a caller gets either a complete result or none. The same table prints the option
 * list of the help text, while the usage line is written out by hand and has to be kept in step
 * with it.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <functional>

namespace kes {
namespace {

// The whole text must be one number: "12x" stops at the x and throws, as do an empty text, a
// leading space or plus sign, and a value too large for T. A minus sign is accepted for signed
// types only, so the callers check their own lower limits.
template <typename T>
T ParseNumber(const std::string& option, const std::string& text) {
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty())
    throw EUsageError(option + ": \"" + text + "\" is not a number");
  return value;
}

struct TOption {
  const char* name;
  const char* argument;  // nullptr for a flag
  const char* help;
  std::function<void(TLaunchOptions&, const std::string&)> apply;
};

// Built on the first call and kept for the life of the program, so pointers to its entries stay
// valid.
const std::vector<TOption>& Options() {
  static const std::vector<TOption> options = {
      {"--game", "DIR", "the game folder (default: the player's own folder when it holds the database, else the current folder)",
       [](TLaunchOptions& o, const std::string& v) { o.gameFolder = v; }},
      {"--headless", nullptr, "no window and no audio device; a virtual clock that never falls behind",
       [](TLaunchOptions& o, const std::string&) { o.headless = true; }},
      {"--input", "FILE", "scripted input: lines \"N BUTTONS\" or \"N-M BUTTONS\" (frame slots), buttons joined by +",
       [](TLaunchOptions& o, const std::string& v) { o.inputFile = v; }},
      {"--frames", "N", "end the run after N frame slots (writes the dump, exit code 0)",
       [](TLaunchOptions& o, const std::string& v) {
         o.frames = ParseNumber<long>("--frames", v);
         if (*o.frames < 1) throw EUsageError("--frames: must be at least 1");
       }},
      {"--dump-state", "FILE", "at the end write the game state as JSON",
       [](TLaunchOptions& o, const std::string& v) { o.dumpStateFile = v; }},
      {"--record", "FILE",
       "write this run's input, frame slot by frame slot, as an --input script headed by its seed; "
       "player --headless --seed S --input FILE replays the run",
       [](TLaunchOptions& o, const std::string& v) { o.recordFile = v; }},
      {"--screenshot", "N:FILE", "write the board as a PNG when the N-th Wait is entered (repeatable)",
       [](TLaunchOptions& o, const std::string& v) {
         // Splits at the first colon, so the file name may hold more of them: "30:C:/a.png" gives
         // wait 30 and file "C:/a.png". "30:" is refused here, and ":a.png" by ParseNumber, which
         // gets an empty text.
         const auto colon = v.find(':');
         if (colon == std::string::npos || colon + 1 == v.size())
           throw EUsageError("--screenshot: expected N:FILE, got \"" + v + "\"");
         const long wait = ParseNumber<long>("--screenshot", v.substr(0, colon));
         if (wait < 1) throw EUsageError("--screenshot: N must be at least 1");
         o.screenshots.push_back({wait, v.substr(colon + 1)});
       }},
      {"--save", "N:SLOT", "save the game to slot SLOT (1-15) when the N-th Wait is entered (repeatable)",
       [](TLaunchOptions& o, const std::string& v) {
         const auto colon = v.find(':');
         if (colon == std::string::npos || colon + 1 == v.size())
           throw EUsageError("--save: expected N:SLOT, got \"" + v + "\"");
         const long wait = ParseNumber<long>("--save", v.substr(0, colon));
         // All that follows the first colon must be the slot number, so "5:3" is wait 5 and slot
         // 3, while "5:3:2" throws.
         const int slot = ParseNumber<int>("--save", v.substr(colon + 1));
         if (wait < 1) throw EUsageError("--save: N must be at least 1");
         if (slot < 1 || slot > 15) throw EUsageError("--save: SLOT must be 1 to 15");
         o.saves.push_back({wait, slot});
       }},
      {"--load", "SLOT", "start from the save in slot SLOT (1-15) instead of the title",
       [](TLaunchOptions& o, const std::string& v) {
         o.loadSlot = ParseNumber<int>("--load", v);
         if (*o.loadSlot < 1 || *o.loadSlot > 15) throw EUsageError("--load: SLOT must be 1 to 15");
       }},
      {"--seed", "N", "seed of the random generator (default: the clock)",
       [](TLaunchOptions& o, const std::string& v) { o.seed = ParseNumber<uint64_t>("--seed", v); }},
      {"--view-map", "N", "show map N as the field draws it instead of playing (arrow keys scroll)",
       [](TLaunchOptions& o, const std::string& v) {
         o.viewMap = ParseNumber<int>("--view-map", v);
         if (*o.viewMap < 1) throw EUsageError("--view-map: N must be at least 1");
       }},
      {"--encoding", "NAME", "code page of the game's text (default: the ini setting, else detected)",
       [](TLaunchOptions& o, const std::string& v) { o.encoding = v; }},
      {"--soundfont", "FILE", "General MIDI SoundFont for MIDI music",
       [](TLaunchOptions& o, const std::string& v) { o.soundFont = v; }},
      {"--help", nullptr, "show this help", [](TLaunchOptions& o, const std::string&) { o.help = true; }},
  };
  return options;
}

}  // namespace

std::string UsageLine() {
  return "usage: player [--game DIR] [--headless] [--input FILE] [--frames N] [--dump-state FILE] "
         "[--record FILE] [--screenshot N:FILE] [--save N:SLOT] [--load SLOT] [--seed N] [--view-map N] [--encoding NAME] [--soundfont FILE] [GAME ARGUMENTS...]";
}

std::string UsageText(const std::string& settingsHelp) {
  std::string text = UsageLine() + "\n\nOptions:\n";
  for (const TOption& o : Options()) {
    std::string head = std::string("  ") + o.name + (o.argument ? std::string(" ") + o.argument : "");
    // Help texts start at column 22, or one space after a longer head: "  --game DIR" has 12
    // characters and gets 10 spaces.
    head.resize(std::max<size_t>(head.size() + 1, 22), ' ');
    text += head + o.help + "\n";
  }
  text +=
      "\nGame arguments: 1 \"BattleTest\" or \"DIZERIVA\" (test play), 2 \"HideTitle\", 3 \"Window\", "
      "4-7 battle test.\n";
  return text + settingsHelp;
}

TLaunchOptions ParseCommandLine(const std::vector<std::string>& args) {
  TLaunchOptions result;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A single dash does not make an option, so "-x" goes to the game. A bare "--" does count as
    // one and ends as an unknown option.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      result.arguments.push_back(arg);
      continue;
    }
    std::string name = arg, value;
    bool inlineValue = false;
    // Only the first equals sign separates, so "--game=a=b" gives the value "a=b". "--game="
    // counts as an empty value given inline and does not take the next word.
    if (const auto eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      inlineValue = true;
    }
    const TOption* option = nullptr;
    for (const TOption& o : Options())
      if (name == o.name) option = &o;
    if (!option) throw EUsageError("unknown option " + name);
    if (option->argument && !inlineValue) {
      if (i + 1 >= args.size()) throw EUsageError(name + " needs " + option->argument);
      // Steps over the next word so that the loop does not read it again. It is taken as the value
      // even when it starts with "--".
      value = args[++i];
    } else if (!option->argument && inlineValue) {
      throw EUsageError(name + " takes no value");
    }
    // Runs in command line order: a repeated single option keeps its last value, while screenshots
    // and saves add up.
    option->apply(result, value);
  }
  return result;
}

}  // namespace kes
