#pragma once
// The system state's music and sound requests, for TKesgSystem to call with its effective records.
// The state itself (CurrentMusic, MusicStopped, the overrides) stays with the caller; these
// functions make the front-end calls in the order the players rely on.

#include <functional>
#include <string>
#include <string_view>

namespace audio {

// The name that means silence.
inline constexpr std::string_view kOffName = "(OFF)";

struct MusicRequest {
  std::string name;
  int fadeInMs = 0;
  int volume = 100;
  int tempo = 100;
  int balance = 50;
};

struct SoundRequest {
  std::string name;
  int volume = 100;
  int tempo = 100;
  int balance = 50;
};

// Resolves a name from game data to a file path; empty when there is none.
using AudioFileFinder = std::function<std::string(const std::string& name)>;

// Starts `music` unless it is already playing: it restarts when `force`, when `musicStopped`, or
// when its name differs from `currentName`. "(OFF)" stops the music; any other name is resolved
// by `findMusicFile` (which may raise for a missing file, as the resource lookup does), played and
// faded in. Volume, tempo and balance are applied in every case. The caller then stores the record
// as its current music, clears its stopped flag and resyncs the frame pacing.
void SystemPlayMusic(const MusicRequest& music, bool force, std::string_view currentName, bool musicStopped,
                     const AudioFileFinder& findMusicFile);
// Nothing when the music is already stopped; else fades it out and marks it stopped.
void SystemFadeOutMusic(int ms, bool& musicStopped);
void SystemStopMusic(bool& musicStopped);
// "(OFF)" and names without a file play nothing.
void SystemPlaySound(const SoundRequest& sound, const AudioFileFinder& findSoundFile);
// The four menu sounds (cursor, decision, cancel, buzzer) stay locked in their slots: lock each
// effective file on reset and after the wave player is re-created; when one of them changes, unlock
// the old file, store the override, then lock the new file.
void SystemLockMenuSound(const SoundRequest& sound, const AudioFileFinder& findSoundFile);
void SystemUnlockMenuSound(const SoundRequest& sound, const AudioFileFinder& findSoundFile);

}  // namespace audio
