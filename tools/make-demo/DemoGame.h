#pragma once
// Recipes of the demo game: the village by the sea that `./run.sh` plays, and a one-screen map
// that shows every kind of tile at once (the field picture of the README is taken from it).

#include <filesystem>

#include "data/GameBuilder.h"

namespace demo_game {

inline constexpr const char* kChipSet = "Village";
inline constexpr const char* kPanorama = "Sky";
inline constexpr const char* kHeroSet = "Hero1";
inline constexpr const char* kPeopleSet = "People1";
inline constexpr const char* kFaceSet = "Villagers";
// Things and animals: the cat, the boat, the chest, the save crystal, the hound.
inline constexpr const char* kObjectSet = "Objects1";

// The pictures the recipes name, as PNG files in ChipSet/, CharSet/ and Panorama/ of the folder.
void WritePictures(const std::filesystem::path& folder);

// The whole demo: two actors, the village tileset, the village (map 1) with three villagers, and
// the party's start in the village square.
void BuildDemo(TGameBuilder& game);

// The demo as `./run.sh` plays it: BuildDemo's village with its people, events, shop, inn and save
// crystal, the elder's house (map 2), the meadows east at dusk (map 3) with their battles, and the
// music and sounds.
void BuildFullDemo(TGameBuilder& game);
// BuildFullDemo written to `folder` with every picture, tune and sound it names.
void WriteFullDemo(const std::filesystem::path& folder);

// Map `mapId`, 20 x 15, all in one screen: the three waters, terrain blocks with their edges, a
// villager under a tree's crown, and the sky showing through at the top. Uses tileset 1 as
// BuildDemo or BuildShowcaseGame describe it.
TKesMap& AddShowcase(TGameBuilder& game, int32_t mapId);

// A game whose only map is the showcase, with the party on it.
void BuildShowcaseGame(TGameBuilder& game);

}  // namespace demo_game
