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

// The pictures the recipes name, as PNG files in ChipSet/, CharSet/ and Panorama/ of the folder.
void WritePictures(const std::filesystem::path& folder);

// The whole demo: two actors, the village tileset, the village (map 1) with three villagers, and
// the party's start in the village square.
void BuildDemo(TGameBuilder& game);

// Map `mapId`, 20 x 15, all in one screen: the three waters, terrain blocks with their edges, a
// villager under a tree's crown, and the sky showing through at the top. Uses tileset 1 as
// BuildDemo or BuildShowcaseGame describe it.
TKesMap& AddShowcase(TGameBuilder& game, int32_t mapId);

// A game whose only map is the showcase, with the party on it.
void BuildShowcaseGame(TGameBuilder& game);

}  // namespace demo_game
