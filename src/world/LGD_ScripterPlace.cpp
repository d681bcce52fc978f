// The interpreter's commands on places: teleports, memorized positions, boarding, placing and
// swapping characters, what lies on a cell, erasing and showing the screen, and the view's pan.
#include <utility>

#include "data/DataError.h"
#include "data/LD_ChipSet.h"
#include "data/LD_EventScript.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltDraw.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LS_Field.h"

namespace {

bool WaitFlag(int32_t value) { return (value & 0xFF) != 0; }

TKesgParty* Hero() { return dynamic_cast<TKesgParty*>(Kes().hero); }
TKesFieldScene* Field() { return dynamic_cast<TKesFieldScene*>(Kes().scenes[sceneField]); }

int32_t Variable(int32_t id) { return Kes().system ? Kes().system->GetVariable(id) : 0; }
void SetVariable(int32_t id, int32_t value) {
  if (TKesgSystem* system = Kes().system) system->SetVariable(id, value);
}

// A coordinate argument: the value itself, or the value of the variable it names.
int32_t Coordinate(const TKesEventScriptLine& line, int index, bool byVariables) {
  return byVariables ? Variable(line.Arg(index)) : line.Arg(index);
}

// Command directions count 1 up to 4 left; anything else leaves the character as it is.
bool SetCommandDirection(TKesgCharacter& who, int32_t direction) {
  if (direction < 1 || direction > 4) return false;
  who.Direction = static_cast<uint8_t>(direction - 1);
  return true;
}

}  // namespace

void TKesgBaseScripter::PlaceCommand(const TKesEventScriptLine& line) {
  switch (line.Code) {
    case 10810:
    case 10830: {
      const bool memorized = line.Code == 10830;
      const int32_t mapId = memorized ? Variable(line.Arg(0)) : line.Arg(0);
      const int32_t x = memorized ? Variable(line.Arg(1)) : line.Arg(1);
      const int32_t y = memorized ? Variable(line.Arg(2)) : line.Arg(2);
      TKesFieldScene* field = Field();
      if (!field) return;
      field->RequestTeleport(mapId, x, y, line.Arg(3));
      // A parallel script only leaves the request; the field carries it out at the end of its frame.
      if (dynamic_cast<const TKesgRegularScripter*>(this)) return;
      const int32_t oldMap = Kes().hero ? Kes().hero->MapId : 0;
      field->ExecuteTeleport();
      // The script goes on, but its frames no longer belong to events of the map left behind.
      if (mapId != oldMap)
        for (size_t i = 0; i < CallStack.Count(); ++i) CallStack.ById(static_cast<int32_t>(i) + 1).EventId = 0;
      return;
    }
    case 10820:
      if (const TKesgCharacter* hero = Kes().hero) {
        SetVariable(line.Arg(0), hero->MapId);
        SetVariable(line.Arg(1), hero->X);
        SetVariable(line.Arg(2), hero->Y);
      }
      return;
    case 10840:
      if (TKesgParty* hero = Hero()) hero->BoardOrLeave();
      return;
    case 10850: {
      const int32_t kind = line.Arg(0);
      if (kind < 0 || kind > 2) return;
      TKesgCharacter* who = Kes().vehicles[kind];
      // The vehicle the hero rides goes where the hero goes, so the hero is the one placed.
      if (const TKesgParty* hero = Hero(); hero && hero->VehicleKind == kind + 1) who = Kes().hero;
      if (!who) return;
      const bool byVariables = line.Arg(1) != 0;
      who->SetPosition(Coordinate(line, 2, byVariables), Coordinate(line, 3, byVariables),
                       Coordinate(line, 4, byVariables));
      if (!byVariables && line.ArgCount() >= 6) {
        SetCommandDirection(*who, line.Arg(5));
        who->UpdateFacing();
      }
      return;
    }
    case 10860: {
      TKesgCharacter& event = EventById(line.Arg(0));
      const bool byVariables = line.Arg(1) != 0;
      event.SetPosition(0, Coordinate(line, 2, byVariables), Coordinate(line, 3, byVariables));
      if (!byVariables && line.ArgCount() >= 5 && SetCommandDirection(event, line.Arg(4))) event.UpdateFacing();
      return;
    }
    case 10870: {
      TKesgCharacter& first = EventById(line.Arg(0));
      TKesgCharacter& second = EventById(line.Arg(1));
      const std::pair<int32_t, int32_t> a{first.X, first.Y}, b{second.X, second.Y};
      first.SetPosition(0, b.first, b.second);
      second.SetPosition(0, a.first, a.second);
      return;
    }
    case 10910:
    case 10920: {
      const TKesgMap* map = Kes().gameMap;
      if (!map) return;
      const bool byVariables = line.Arg(0) != 0;
      const int32_t x = Coordinate(line, 1, byVariables), y = Coordinate(line, 2, byVariables);
      if (line.Code == 10920) SetVariable(line.Arg(3), map->EventIdAt(x, y));
      else SetVariable(line.Arg(3), map->ChipSet ? map->ChipSet->TerrainOf(map->LowerTileAt(x, y)) : 0);
      return;
    }
    case 11010:
    case 11020: {
      if (TKesMessageWindow* window = Kes().messageWindow) window->Dispose();
      TKesFieldScene* field = Field();
      if (!field) return;
      const bool erase = line.Code == 11010;
      if (erase && Kes().draw && Kes().draw->Board().Brightness() == 0) return;
      int type = line.Arg(0);
      if (type < 0 && Kes().system)
        type = Kes().system->GetTransition(erase ? TKesSystem::TeleportErase : TKesSystem::TeleportShow);
      if (erase) field->EraseScreen(type);
      else field->ShowScreen(type);
      return;
    }
    case 11060: {
      TKesgParty* hero = Hero();
      if (!hero) return;
      switch (line.Arg(0)) {
        case 0: hero->CameraFollow = false; return;
        case 1: hero->CameraFollow = true; return;
        case 2: hero->ScrollView(line.Arg(1), line.Arg(2), line.Arg(3)); break;
        case 3: hero->ReturnView(line.Arg(3)); break;
        default: return;
      }
      if (WaitFlag(line.Arg(4))) WaitFrames = hero->PanFramesLeft();
      return;
    }
    default: return;
  }
}

TKesgCharacter& TKesgBaseScripter::EventById(int32_t id) const {
  if (id == kThisEventId) id = CallStack.Empty() ? 0 : TopFrame().EventId;
  if (!Kes().gameMap) throw EKesMissingData(kes_message::kEvent);
  return Kes().gameMap->Events.ItemById(id);
}
