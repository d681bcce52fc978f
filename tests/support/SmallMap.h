#pragma once
// The ground most world tests stand on: a fresh runtime object holding a database with one open
// tileset, a map file of the given size, the run-time map over it and the system state. A fixture
// derives from it beside ::testing::Test and adds what it needs.

#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

struct TSmallMap {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesMap file;
  TKesgMap map;
  TKesgSystem system;

  explicit TSmallMap(int width = 20, int height = 15) {
    TKesChipSetItem& tiles = db.Tilesets.GetOrCreate(1);
    tiles.Reset();
    Kes().database = &db;
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().system = &system;
    file.SetSize(width, height);
    map.ChipSet = &tiles;
  }
};
