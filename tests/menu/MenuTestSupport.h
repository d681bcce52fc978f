#pragma once
// What the menu screen tests share: a small party with its database and inventory in memory, the
// index-coded test skin on a window host, the logical input of a test host, the four menu sounds
// as wave files played through the real front end, and a check that reads a text back from a
// window's contents.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/Harmony.h"
#include "audio/WavePlayer.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "input/MultiInput.h"
#include "menu/KesMenuEvent.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/InputFrame.h"
#include "support/TestHost.h"
#include "ui/WindowTestHost.h"
#include "world/LGD_System.h"

namespace menu_test {

namespace fs = std::filesystem;
using platform::HostKey;

// Whether the window's contents show `text` in colour `color` at (x, y): the same text drawn alone
// with the same skin on an empty sheet must match it pixel for pixel over the text's cells. A text
// of spaces checks that nothing is drawn there.
inline testing::AssertionResult ShowsText(TKesWindow& window, TKesSystemGraphic& skin, int x, int y,
                                          std::string_view text, int color) {
  TCobaltSheet& actual = window.ContentsSheet();
  TCobaltSheet expected;
  expected.SetSize(actual.Width(), actual.Height());
  expected.FillArea(expected.BoundsRect(), 0);
  skin.DrawText(expected, x, y, text, color);
  const int right = std::min(actual.Width(), x + 6 * static_cast<int>(text.size()));
  const int bottom = std::min(actual.Height(), y + 16);
  int differing = 0;
  for (int py = y; py < bottom; ++py)
    for (int px = x; px < right; ++px) differing += actual.Row(py)[px] != expected.Row(py)[px];
  if (differing == 0) return testing::AssertionSuccess();
  // What is there instead: the colour of the first text pixel tells a colour mistake from a text one.
  int found = -1;
  for (int py = y; py < bottom && found < 0; ++py)
    for (int px = x; px < right && found < 0; ++px)
      if (actual.Row(py)[px] != 0) found = actual.Row(py)[px];
  return testing::AssertionFailure() << differing << " pixels differ from \"" << text << "\" in colour " << color
                                     << " at (" << x << ", " << y << "); first text pixel there: " << found;
}

class MenuTest : public testing::Test {
 protected:
  enum : int32_t { Sword = 1, Axe, Club, Dagger, Buckler, Mail, Helm, Ring, CursedHelm, Greataxe };
  enum : int { AttackRow = 0, DefenseRow, SpiritRow, AgilityRow };
  static constexpr int32_t kHero = 1, kSecond = 2;
  static constexpr int kStat = 20;

  MenuTest() {
    fs::remove_all(folder);
    fs::create_directories(folder / "Sound");
    const auto wave = audio_test::PcmWaveFile(1, 22050, 16, std::vector<int16_t>(22050 * 10, 1000));
    for (const char* name : {"Cursor", "Decide", "Cancel", "Buzz"})
      cobalt_image::WriteFileBytes((folder / "Sound" / (std::string(name) + ".wav")).string(), wave);
    kes::Startup().programFolder = folder.string() + "/";
    services.clock = [this] { return engine.NowMs(); };
    HarmonyCreate(engine);
    HarmonyInitWave();

    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().input = &input;
    system = std::make_unique<TKesgSystem>();
    Kes().system = system.get();
    Kes().sceneId = [this] { return host.scene; };

    db.System.Sound[TKesSystem::CursorSound].Name = "Cursor";
    db.System.Sound[TKesSystem::DecisionSound].Name = "Decide";
    db.System.Sound[TKesSystem::CancelSound].Name = "Cancel";
    db.System.Sound[TKesSystem::BuzzerSound].Name = "Buzz";
    const std::pair<int, const char*> words[] = {
        {TKesVocabulary::Attack, "Atk"},      {TKesVocabulary::Defense, "Def"},   {TKesVocabulary::Spirit, "Spi"},
        {TKesVocabulary::Agility, "Agi"},     {TKesVocabulary::Weapon, "Weapon"}, {TKesVocabulary::Shield, "Shield"},
        {TKesVocabulary::Armor, "Armor"},     {TKesVocabulary::Helmet, "Helmet"}, {TKesVocabulary::Accessory, "Other"},
        {TKesVocabulary::Level, "Level"},     {TKesVocabulary::HitPoints, "HP"},  {TKesVocabulary::SpellPoints, "SP"},
        {TKesVocabulary::Experience, "Exp"},  {TKesVocabulary::Normal, "Normal"}};
    for (const auto& [id, text] : words) db.Vocabulary.Set(id, text);

    Item(Sword, TKesItemItem::Weapon, "Sword", "A plain blade").AttackBonus = 10;
    Item(Axe, TKesItemItem::Weapon, "Axe", "Two hands").AttackBonus = 25;
    db.Items.Find(Axe)->TwoHanded = 1;
    Item(Club, TKesItemItem::Weapon, "Club", "Blunt").AttackBonus = 5;
    TKesItemItem& dagger = Item(Dagger, TKesItemItem::Weapon, "Dagger", "Quick");
    dagger.AttackBonus = 10;
    dagger.AgilityBonus = 3;
    Item(Buckler, TKesItemItem::Shield, "Buckler", "Small").DefenseBonus = 8;
    Item(Mail, TKesItemItem::Armor, "Mail", "Rings of iron").DefenseBonus = 12;
    Item(Helm, TKesItemItem::Helmet, "Helm", "A cap").DefenseBonus = 3;
    Item(Ring, TKesItemItem::Accessory, "Ring", "Clear mind").SpiritBonus = 4;
    TKesItemItem& cursed = Item(CursedHelm, TKesItemItem::Helmet, "Skull", "Will not come off");
    cursed.DefenseBonus = 6;
    cursed.Cursed = true;
    TKesItemItem& greataxe = Item(Greataxe, TKesItemItem::Weapon, "Greataxe", "Bites its bearer");
    greataxe.AttackBonus = 40;
    greataxe.TwoHanded = 1;
    greataxe.Cursed = true;

    Actor(kHero, "Alex", {Sword, Buckler, Mail, 0, 0});
    Actor(kSecond, "Bea", {Club, 0, 0, 0, 0});
    heroes.Reset();
    party.AddMember(kHero);
    for (int32_t id : {Axe, Club, Dagger, Buckler, Helm, Ring}) party.AddItems(id, 1);
    party.AddItems(Club, 1);
  }
  ~MenuTest() override {
    HarmonyFree();
    fs::remove_all(folder);
  }

  TKesItemItem& Item(int32_t id, uint8_t type, const std::string& name, const std::string& description) {
    TKesItemItem& item = db.Items.GetOrCreate(id);
    item.Type = type, item.Name = name, item.Description = description;
    return item;
  }
  TKesPlayerItem& Actor(int32_t id, const std::string& name, std::array<uint16_t, 5> equipment) {
    TKesPlayerItem& record = db.Actors.GetOrCreate(id);
    record.Name = name;
    for (int level = 1; level <= 99; ++level) {
      record.SetStat(0, level, 100), record.SetStat(1, level, 40);
      for (int k = 2; k < 6; ++k) record.SetStat(k, level, kStat);
    }
    record.Equipment = equipment;
    return record;
  }
  TKesgPlayerItem& Hero(int32_t id = kHero) { return heroes.ActorById(id); }

  // One frame with these keys down, then the screen's step; the window host repeats what the input
  // repeats.
  template <class TScreen>
  TKesMenuEvent Frame(TScreen& screen, std::initializer_list<HostKey> keys = {}) {
    InputFrame(machine, input, keys);
    host.keys.clear();
    const std::pair<int, TKesWindowKey> arrows[] = {{btnDown, TKesWindowKey::Down},
                                                    {btnLeft, TKesWindowKey::Left},
                                                    {btnRight, TKesWindowKey::Right},
                                                    {btnUp, TKesWindowKey::Up}};
    for (const auto& [button, key] : arrows)
      if (input.IsRepeated(button)) host.keys.insert(key);
    return screen.Step();
  }
  // A key pressed for a frame and let go the next; the event of the frame it went down.
  template <class TScreen>
  TKesMenuEvent Press(TScreen& screen, HostKey key) {
    const TKesMenuEvent event = Frame(screen, {key});
    Frame(screen);
    return event;
  }

  // The menu sounds started since the last call (the names of their files), in slot order; they
  // are stopped, so the next call sees only new ones.
  static std::vector<std::string> Sounds() {
    std::vector<std::string> names;
    audio::TWavePlayer* wave = audio::Harmony()->Wave();
    for (int i = 0; i < wave->SlotCount(); ++i)
      if (wave->Slot(i).IsWavePlaying()) names.push_back(fs::path(wave->Slot(i).FileName()).stem().string());
    HarmonyStopSounds();
    return names;
  }
  using Names = std::vector<std::string>;

  testing::AssertionResult Shows(TKesWindow& window, int x, int y, std::string_view text, int color = 0) {
    return ShowsText(window, host.graphic, x, y, text, color);
  }

  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("menu-screens-" + std::to_string(::getpid()));
  audio_test::RecordingServices services;
  audio::AudioEngine engine{services};
  window_test::Host host;
  TestHost machine;
  TMultiInput input{machine};
  TKesDatabase db;
  std::unique_ptr<TKesgSystem> system;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
};

}  // namespace menu_test
