// The interpreter's commands on the world around the party: the system's vehicle graphics, music,
// sounds, skin and transitions; the hero's visibility, character flashes and move routes; music and
// sound effects; the map's tileset, panorama, encounter rate and tiles; the teleport and escape
// destinations and the permissions.
#include <algorithm>
#include <vector>

#include "audio/Harmony.h"
#include "data/LD_EventScript.h"
#include "data/LD_Music.h"
#include "game/KesRuntime.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace {

// The flag arguments of waiting commands count by their low byte.
bool WaitFlag(int32_t value) { return (value & 0xFF) != 0; }

// The four numbers stand side by side from index first: the system music command passes 1 because
// argument 0 is its slot, the play command passes 0.
void MusicFrom(const TKesEventScriptLine& line, int first, TKesMusic& music) {
  music.Name = line.Text;
  music.FadeIn = line.Arg(first);
  music.Volume = line.Arg(first + 1);
  music.Tempo = line.Arg(first + 2);
  music.Balance = line.Arg(first + 3);
}

}  // namespace

// The system may be null, so the cases that use it check it themselves; the others go on without
// it. An unknown code does nothing.
void TKesgBaseScripter::WorldCommand(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  switch (line.Code) {
    case 10650: {
      const int32_t which = line.Arg(0);
      // The id comes straight from the script and indexes the vehicle array, so the range is
      // checked before the lookup.
      if (which < 0 || which > 2) return;
      if (TKesgShip* vehicle = Kes().vehicles[which]) vehicle->SetGraphic(std::string(line.Text), line.Arg(1));
      return;
    }
    case 10660: {
      const int32_t which = line.Arg(0);
      // The script counts its slots from 0 and the system's from BattleMusic, so 0 sets
      // BattleMusic itself and 6 the slot six places after it.
      if (!system || which < 0 || which > 6) return;
      TKesMusic music;
      MusicFrom(line, 1, music);
      system->SetMusic(static_cast<TKesSystem::MusicSlot>(TKesSystem::BattleMusic + which), music);
      return;
    }
    case 10670: {
      const int32_t which = line.Arg(0);
      // The last sound slot bounds the cast, so a number outside the enum never reaches SetSound.
      if (!system || which < 0 || which > TKesSystem::ItemUsedSound) return;
      TKesSound sound;
      sound.Name = line.Text;
      sound.Volume = line.Arg(1);
      sound.Tempo = line.Arg(2);
      sound.Balance = line.Arg(3);
      system->SetSound(static_cast<TKesSystem::SoundSlot>(which), sound);
      return;
    }
    case 10680:
      if (system) system->SetSystemGraphic(std::string(line.Text), line.Arg(0), line.Arg(1));
      return;
    case 10690: {
      const int32_t which = line.Arg(0);
      // As with the sounds, the slot is checked against the last one before the cast.
      if (!system || which < 0 || which > TKesSystem::BattleEndShow) return;
      system->SetTransition(static_cast<TKesSystem::TransitionSlot>(which), line.Arg(1));
      return;
    }
    case 11310:
      // The argument says whether the hero is shown, the reverse of what SetHidden takes: 0 hides,
      // anything else shows.
      if (Kes().hero) Kes().hero->SetHidden(line.Arg(0) == 0);
      return;
    case 11320: {
      // Tenths of a second become frames, so 5 gives a flash of 30 frames, and a wait of the same
      // length if the flag asks for it.
      const int32_t frames = line.Arg(5) * 6;
      CharacterById(line.Arg(0)).SetFlash(line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4), frames);
      if (WaitFlag(line.Arg(6))) WaitFrames = std::max(1, frames);
      return;
    }
    case 11330: {
      // The hero's VehicleKind counts from 1 while the vehicle array counts from 0, hence the test
      // for above zero and the subtraction before the two are compared.
      TKesgCharacter* who = &CharacterById(line.Arg(0));
      // Routes given to the vehicle the hero rides move the hero, whom the vehicle follows.
      if (const auto* hero = dynamic_cast<TKesgParty*>(Kes().hero))
        if (hero->VehicleKind > 0 && who == Kes().vehicles[hero->VehicleKind - 1]) who = Kes().hero;
      // The route starts at argument 4, after the character id and three settings. Each argument
      // gives one byte, its low eight bits, and ParseMoveRoute turns the bytes into steps.
      std::vector<uint8_t> bytes;
      for (int i = 4; i < line.ArgCount(); ++i) bytes.push_back(static_cast<uint8_t>(line.Arg(i) & 0xFF));
      who->SetForcedRoute(ParseMoveRoute(bytes), line.Arg(1), line.Arg(2) != 0, line.Arg(3) != 0);
      return;
    }
    // This raises the flag and returns; it sets no frame count, as the length of the routes is not
    // known here.
    case 11340: WaitingForMovement = true; return;
    case 11350:
      // This drops the forced routes of the characters the map lists, not just those this script
      // started.
      if (TKesgMap* map = Kes().gameMap)
        for (size_t i = 0, count = map->CharacterCount(); i < count; ++i) map->CharacterAt(i).EndForcedRoute();
      return;
    case 11510:
      if (system) {
        TKesMusic music;
        MusicFrom(line, 0, music);
        system->PlayMusic(music);
      }
      return;
    case 11520:
      if (system) system->FadeOutMusic(line.Arg(0));
      return;
    case 11530:
      // The copy keeps the remembered music apart from CurrentMusic, so music played afterwards
      // does not change what 11540 brings back.
      if (system) system->MemorizedMusic.CopyFrom(system->CurrentMusic);
      return;
    case 11540:
      if (system) {
        // The fade-in is cleared in the memorized entry itself, so playing it again later also
        // starts without one until 11530 stores another.
        system->MemorizedMusic.FadeIn = 0;
        system->PlayMusic(system->MemorizedMusic);
      }
      return;
    case 11550: {
      // The name for "off" stops the sounds that are playing instead of starting one, and does so
      // even without a system.
      if (line.Text == TKesMusic::kOff) {
        HarmonyStopSounds();
        return;
      }
      TKesSound sound;
      sound.Name = line.Text;
      sound.Volume = line.Arg(0);
      sound.Tempo = line.Arg(1);
      sound.Balance = line.Arg(2);
      if (system) system->PlaySound(sound);
      return;
    }
    case 11710:
      if (Kes().gameMap) Kes().gameMap->SetChipSetId(line.Arg(0));
      return;
    case 11720:
      if (TKesgMap* map = Kes().gameMap) {
        // Arguments 0 and 1 are the two scroll flags, then each direction has its automatic flag
        // followed by its speed. For 1, 0, 1, 3, 0, 0 the panorama scrolls horizontally, by itself
        // at speed 3, and not vertically.
        map->SetPanoramaHScroll(line.Arg(0) != 0);
        map->SetPanoramaVScroll(line.Arg(1) != 0);
        map->SetPanoramaHAuto(line.Arg(2) != 0);
        map->SetPanoramaHSpeed(line.Arg(3));
        map->SetPanoramaVAuto(line.Arg(4) != 0);
        map->SetPanoramaVSpeed(line.Arg(5));
        map->SetPanorama(std::string(line.Text));
      }
      return;
    case 11740:
      if (Kes().gameMap) Kes().gameMap->SetEncounterSteps(line.Arg(0));
      return;
    case 11750:
      // Argument 0 picks the layer whose tiles are replaced; a value other than 0 or 1 leaves the
      // map as it is.
      if (Kes().gameMap && (line.Arg(0) == 0 || line.Arg(0) == 1))
        Kes().gameMap->SubstituteTile(line.Arg(0), line.Arg(1), line.Arg(2));
      return;
    case 11810:
      if (TKesgTeleport* teleport = Kes().teleport) {
        // Argument 1 identifies the destination in both cases; a non-zero argument 0 removes it
        // and the remaining arguments are not read.
        if (line.Arg(0) != 0) teleport->RemoveDestination(line.Arg(1));
        else teleport->AddDestination(line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4) != 0, line.Arg(5));
      }
      return;
    case 11830:
      if (TKesgTeleport* teleport = Kes().teleport) {
        // There is a single escape destination, edited in place through the reference, so a new
        // command overwrites all of the fields set here.
        TKesgTeleportItem& escape = teleport->EscapeDestination();
        escape.MapId = line.Arg(0);
        escape.X = line.Arg(1);
        escape.Y = line.Arg(2);
        escape.SwitchOn = line.Arg(3) != 0;
        escape.SwitchId = line.Arg(4);
      }
      return;
    case 11820:
      if (system) system->TeleportAllowed = line.Arg(0) != 0;
      return;
    case 11840:
      if (system) system->EscapeAllowed = line.Arg(0) != 0;
      return;
    case 11930:
      // The flag is just stored here; the script command 11910 opens the save screen without
      // looking at it.
      if (system) system->SaveAllowed = line.Arg(0) != 0;
      return;
    case 11960:
      if (system) system->MenuAllowed = line.Arg(0) != 0;
      return;
    default: return;
  }
}
