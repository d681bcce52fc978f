/*
 * Turns music and sound requests into calls to the Harmony front end. Names become files through
 * finders the caller passes in, and the reserved off name is handled before any lookup. Nothing is
 * remembered here: the stopped flag belongs to the caller, is set by the fade-out and stop
 * functions and is only read when music is requested.
 */
#include "audio/SystemAudio.h"

#include "audio/Harmony.h"

namespace audio {

void SystemPlayMusic(const MusicRequest& music, bool force, std::string_view currentName, bool musicStopped,
                     const AudioFileFinder& findMusicFile) {
  if (force || musicStopped || music.name != currentName) {
    if (music.name == kOffName) {
      HarmonyStopMusic();
    } else {
      // Resolved before the front end is called, so a finder that throws leaves the front end as
      // it was.
      std::string file = findMusicFile(music.name);
      HarmonyPlayMusic(file);
      HarmonyFadeInMusic(music.fadeInMs);
    }
  }
  HarmonySetMusicVolume(music.volume);
  HarmonySetMusicTempo(music.tempo);
  HarmonySetMusicBalance(music.balance);
}

void SystemFadeOutMusic(int ms, bool& musicStopped) {
  if (musicStopped) return;
  HarmonyFadeOutMusic(ms);
  // Set as the fade begins, so a later request for the same name restarts the music.
  musicStopped = true;
}

void SystemStopMusic(bool& musicStopped) {
  HarmonyStopMusic();
  musicStopped = true;
}

void SystemPlaySound(const SoundRequest& sound, const AudioFileFinder& findSoundFile) {
  if (sound.name == kOffName) return;
  std::string file = findSoundFile(sound.name);
  if (file.empty()) return;
  HarmonyPlaySound(file, sound.volume, sound.tempo, sound.balance);
}

void SystemLockMenuSound(const SoundRequest& sound, const AudioFileFinder& findSoundFile) {
  if (sound.name == kOffName) return;
  std::string file = findSoundFile(sound.name);
  if (!file.empty()) HarmonyLockSound(file);
}

void SystemUnlockMenuSound(const SoundRequest& sound, const AudioFileFinder& findSoundFile) {
  if (sound.name == kOffName) return;
  std::string file = findSoundFile(sound.name);
  if (!file.empty()) HarmonyUnlockSound(file);
}

}  // namespace audio
