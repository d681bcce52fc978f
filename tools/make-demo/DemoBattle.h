#pragma once
// The demo game's battles: the pictures a battle shows (the heroes' battler sheets, two enemies, a
// backdrop, the strike and spell effects, the gauges and digits of the second system graphic, and
// the game-over picture), all drawn by code, and the records that put them to use.

#include <cstdint>
#include <filesystem>

#include "gfx/CobaltBitmap.h"

class TKesDatabase;

namespace demo_battle {

inline constexpr int32_t kFieldTroop = 1, kScriptedTroop = 2;

// Picture names, each in the folder of its kind.
inline constexpr const char* kBackdrop = "ForestEdge";
inline constexpr const char* kGameOver = "Nightfall";
inline constexpr const char* kBattleSkin = "Lantern";
inline constexpr const char* kEffects = "Strikes";
inline constexpr const char* kSlime = "Mossling";
inline constexpr const char* kBeast = "Thornback";
inline constexpr const char* kBattlers[2] = {"Aldo", "Brina"};

// Rows of a battler sheet, one per motion, three 48 x 48 cells each.
enum BattlerRow : int {
  Standing, RightStrike, LeftStrike, Casting, Fallen, Hurt, Weakened, Guarding, SteppingOut, SteppingBack,
  Cheering, UsingItem, kBattlerRows
};
inline constexpr int kBattlerCell = 48;

// Cells of the effect sheet (96 x 96, five to a row): the slash, then the fire burst.
inline constexpr int kSlashCell = 0, kBurstCell = 5, kEffectCell = 96;

TCobaltBitmap GameOverPicture();  // 320 x 240
TCobaltBitmap BattleSkin();       // 80 x 96
// hero 0 is Aldo, 1 Brina: the looks of sprites 0 and 1 of the hero set.
TCobaltBitmap BattlerSheet(int hero);
TCobaltBitmap SlimePicture();
TCobaltBitmap BeastPicture();
TCobaltBitmap BackdropPicture();  // 320 x 240
TCobaltBitmap EffectSheet();      // 480 x 192

// Every picture above as a PNG file in its folder of `folder`.
void WritePictures(const std::filesystem::path& folder);

// The battle records of the demo over what demo_game::BuildDemo made: the battle layout and
// commands, the battle words, the heroes' battler sets, stats, commands and Brina's spells, the
// potion (added only when the items hold none), the two enemies, the troops, the animations, the
// backdrop of terrain 1 and the battle test's party.
void Describe(TKesDatabase& db);

}  // namespace demo_battle
