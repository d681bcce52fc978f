// The movie command. The wave player gives up the audio device for the movie's sound and comes
// back afterwards, and the music is put back as it was.
#include "audio/Harmony.h"
#include "data/LD_EventScript.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"

namespace {

// Wave music plays through the wave player, which the movie frees: it is stopped first and started
// again afterwards. MIDI and MP3 music keep playing under the movie.
bool MusicIsWave(const TKesgSystem& system) {
  const std::string& name = system.CurrentMusic.Name;
  const std::string found = kes::FindResourceFile(name, "Music", kes::MusicExtensions);
  // A name that is not found is not opened at all.
  return !found.empty() && found != name && kes::IsRiffFile(found);
}

}  // namespace

void TKesgBaseScripter::PlayMovie(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  if (system && MusicIsWave(*system)) system->FadeOutMusic(0);

  int32_t x = line.Arg(1), y = line.Arg(2);
  if (line.Arg(0) != 0) {
    x = system ? system->GetVariable(x) : 0;
    y = system ? system->GetVariable(y) : 0;
  }

  HarmonyFreeWave();
  const auto restoreSounds = [system] {
    HarmonyInitWave();
    if (system) system->LockMenuSounds();
  };
  try {
    const std::string file = kes::FindResourceFile(line.Text, "Movie", kes::MovieExtensions);
    if (Kes().draw) Kes().draw->PlayMovie(file, x, y, line.Arg(3), line.Arg(4));
    if (Kes().input) Kes().input->Flush();
  } catch (...) {
    restoreSounds();
    throw;
  }
  restoreSounds();

  if (system) {
    system->CurrentMusic.FadeIn = 0;
    system->PlayMusic(system->CurrentMusic);
  }
}
