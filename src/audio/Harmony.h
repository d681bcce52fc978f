#pragma once
// The audio front end. `TAudioHarmony` owns the MIDI sequencer, the wave player (music slot and 16
// sound slots) and the MP3 player; the game reaches it only through the global Harmony functions,
// which answer true or false and never raise.

#include <array>
#include <memory>
#include <string>

namespace audio {

class AudioEngine;
class TMidiPlayer;
class TWavePlayer;
class TMP3Player;

class TAudioHarmony {
 public:
  static constexpr int kSoundSlots = 16;

  // The MP3 player is created at once (a failure leaves it absent).
  explicit TAudioHarmony(AudioEngine& engine);
  ~TAudioHarmony();
  TAudioHarmony(const TAudioHarmony&) = delete;
  TAudioHarmony& operator=(const TAudioHarmony&) = delete;

  bool InitMidi();
  bool InitWave();
  bool FreeWave();
  bool PlayMusic(const std::string& fileName);
  bool FadeInMusic(int ms);
  bool FadeOutMusic(int ms);
  bool SetMusicVolume(int volume);
  bool SetMusicTempo(int tempo);
  bool SetMusicBalance(int balance);
  bool StopMusic();
  bool IsMusicPlaying();
  bool HasMusicLooped();
  bool PlaySound(const std::string& fileName, int volume, int tempo, int balance);
  bool StopSounds();
  bool LockSound(const std::string& fileName);
  bool UnlockSound(const std::string& fileName);
  int MusicPosition();

  TMidiPlayer* Midi() { return midi_.get(); }
  TWavePlayer* Wave() { return wave_.get(); }
  TMP3Player* Mp3() { return mp3_.get(); }
  bool Locked(int slot) const { return locked_.at(static_cast<size_t>(slot)); }
  int LastStolen() const { return lastStolen_; }

 private:
  int ChooseSlot();
  bool RouteMusic(const std::string& path);

  AudioEngine& engine_;
  std::unique_ptr<TMidiPlayer> midi_;
  std::unique_ptr<TWavePlayer> wave_;
  std::unique_ptr<TMP3Player> mp3_;
  std::array<bool, kSoundSlots> locked_{};
  int lastStolen_ = 0;
};

// File names as the front end compares them: absolute and normalised.
std::string AbsoluteAudioPath(const std::string& fileName);

// The process-wide instance, for tools and tests; null until HarmonyCreate.
TAudioHarmony* Harmony();

}  // namespace audio

// The global front end. HarmonyCreate takes the engine the players run on (the one argument the
// host has to hand in); everything else is as the game calls it.
bool HarmonyCreate(audio::AudioEngine& engine);
bool HarmonyFree();
bool HarmonyInitMidi();
bool HarmonyInitWave();
bool HarmonyFreeWave();
bool HarmonyPlayMusic(const std::string& fileName);
bool HarmonyFadeInMusic(int ms);
bool HarmonyFadeOutMusic(int ms);
bool HarmonySetMusicVolume(int volume);
bool HarmonySetMusicTempo(int tempo);
bool HarmonySetMusicBalance(int balance);
bool HarmonyStopMusic();
bool HarmonyIsMusicPlaying();
bool HarmonyHasMusicLooped();
bool HarmonyPlaySound(const std::string& fileName, int volume, int tempo, int balance);
bool HarmonyStopSounds();
bool HarmonyLockSound(const std::string& fileName);
bool HarmonyUnlockSound(const std::string& fileName);
int HarmonyMusicPosition();
