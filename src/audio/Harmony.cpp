/*
 * Chooses a player for each music file, hands sounds out to slots and shields the game from
 * exceptions. A global Harmony function passes through Guard to the single g_harmony instance,
 * which forwards to whichever players exist. HarmonyCreate has to come first, and the MIDI and
 * wave players are there only after their own init calls. Music controls go to every player
 * present, so they reach the one that sounds without any record of which it is. The engine is held
 * by reference and must outlive the instance.
 */
#include "audio/Harmony.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "audio/AudioEngine.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlayer.h"
#include "audio/WavePlayer.h"
#include "base/FileAccess.h"

namespace audio {

// Gives different spellings of one path the same text, so "sounds/../a.wav" and "a.wav" match when
// slots are compared. The work is done on the name alone, so the file need not exist. If the
// current folder cannot be found, the name comes back unchanged.
std::string AbsoluteAudioPath(const std::string& fileName) {
  std::error_code ec;
  auto path = std::filesystem::absolute(fileName, ec);
  if (ec) return fileName;
  return path.lexically_normal().string();
}

TAudioHarmony::TAudioHarmony(AudioEngine& engine) : engine_(engine) {
  try {
    mp3_ = std::make_unique<TMP3Player>(engine_);
  } catch (const std::exception&) {
  }
}

// The resets fix the order as MP3, MIDI, wave; the members' own destruction order would take wave
// before MIDI.
TAudioHarmony::~TAudioHarmony() {
  mp3_.reset();
  midi_.reset();
  wave_.reset();
}

// A repeated call keeps the existing player and still answers true.
bool TAudioHarmony::InitMidi() {
  if (!midi_) midi_ = std::make_unique<TMidiPlayer>(engine_);
  return true;
}

bool TAudioHarmony::InitWave() {
  if (!wave_) wave_ = std::make_unique<TWavePlayer>(engine_);
  wave_->SetSlotCount(kSoundSlots);
  return true;
}

// From here until the next InitWave, sound requests answer false and RIFF music finds no player.
bool TAudioHarmony::FreeWave() {
  wave_.reset();
  return true;
}

bool TAudioHarmony::PlayMusic(const std::string& fileName) {
  // The old music stops even if the new file turns out to be missing or unplayable.
  StopMusic();
  // No name is no file; expanded, it would name the current folder.
  if (fileName.empty()) return false;
  try {
    return RouteMusic(AbsoluteAudioPath(fileName));
  } catch (const std::exception&) {
    // A player may already have been started or half loaded when the exception came, so all of
    // them are stopped again.
    StopMusic();
    return false;
  }
}

bool TAudioHarmony::RouteMusic(const std::string& path) {
  std::optional<std::string> head = base::ReadFileHead(path, 4);
  if (!head) return false;
  // The content decides before the name does: a MIDI file called song.mp3 still goes to the
  // sequencer. If the matching player is absent, the checks carry on down to the extension.
  if (head == "MThd" && midi_) {
    midi_->LoadMidi(path);
    midi_->PlayMidi();
    // A file whose events could not be read loads as an empty song that never sounds.
    return midi_->EventCount() > 0;
  }
  if (head == "RIFF" && wave_) {
    wave_->MusicSlot().LoadWave(path);
    // In the order PlaySound uses, this is volume 100, tempo 100 and balance 50; the third
    // argument is true for music and false for sounds.
    wave_->MusicSlot().PlayWave(100, 100, true, 50);
    return true;
  }
  // MP3 files have no single fixed opening to test for, so these are known by their extension, in
  // upper or lower case.
  std::string extension = std::filesystem::path(path).extension().string();
  // Without the cast to unsigned char, a non-ASCII byte could reach tolower as a negative number,
  // which is undefined.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".mp3" && mp3_) {
    mp3_->PlayMp3(path);
    return true;
  }
  return false;
}

bool TAudioHarmony::FadeInMusic(int ms) {
  if (mp3_) mp3_->FadeInMp3(ms);
  if (wave_) wave_->MusicSlot().FadeInWave(ms);
  if (midi_) midi_->FadeInMidi(ms);
  return true;
}

bool TAudioHarmony::FadeOutMusic(int ms) {
  if (mp3_) mp3_->FadeOutMp3(ms);
  if (wave_) wave_->MusicSlot().FadeOutWave(ms);
  if (midi_) midi_->FadeOutMidi(ms);
  return true;
}

bool TAudioHarmony::SetMusicVolume(int volume) {
  if (mp3_) mp3_->SetMp3Volume(volume);
  if (wave_) wave_->MusicSlot().SetWaveVolume(-1, volume);
  if (midi_) midi_->SetMidiVolume(volume);
  return true;
}

bool TAudioHarmony::SetMusicTempo(int tempo) {
  if (mp3_) mp3_->SetMp3Tempo(tempo);
  if (wave_) wave_->MusicSlot().SetWaveTempo(-1, tempo);
  if (midi_) midi_->SetMidiTempo(tempo);
  return true;
}

bool TAudioHarmony::SetMusicBalance(int balance) {
  if (mp3_) mp3_->SetMp3Balance(balance);
  if (wave_) wave_->MusicSlot().SetWaveBalance(-1, balance);
  if (midi_) midi_->SetMidiBalance(balance);
  return true;
}

bool TAudioHarmony::StopMusic() {
  if (mp3_) mp3_->StopMp3();
  if (wave_) wave_->MusicSlot().StopWave();
  if (midi_) midi_->StopMidi();
  return true;
}

bool TAudioHarmony::IsMusicPlaying() {
  return (mp3_ && mp3_->Playing()) || (wave_ && wave_->MusicSlot().IsWavePlaying()) || (midi_ && midi_->Playing());
}

// Asks only the MP3 and MIDI players; the wave music slot has no part in the answer.
bool TAudioHarmony::HasMusicLooped() {
  return (mp3_ && mp3_->ReachedEnd()) || (midi_ && midi_->EndedOrLooped());
}

// Needs wave_ to be set, which the callers check first. The result is below kSoundSlots, so it can
// index locked_.
int TAudioHarmony::ChooseSlot() {
  for (int i = 0; i < wave_->SlotCount() && i < kSoundSlots; ++i)
    if (!locked_[i] && !wave_->Slot(i).IsWavePlaying()) return i;
  // With no free slot, the steals go round in turn: lastStolen_ starts at 0, so the first takes
  // slot 1, and after slot 15 comes slot 0.
  lastStolen_ = (lastStolen_ + 1) % kSoundSlots;
  return lastStolen_;
}

bool TAudioHarmony::PlaySound(const std::string& fileName, int volume, int tempo, int balance) {
  if (!wave_) return false;
  std::string path = AbsoluteAudioPath(fileName);
  for (int i = 0; i < wave_->SlotCount(); ++i) {
    TWaveBuffer& slot = wave_->Slot(i);
    // Locked slots are searched too, which is how a sound loaded by LockSound gets played. A match
    // is reused without loading, even while it is still sounding.
    if (slot.Loaded() && slot.FileName() == path) {
      slot.PlayWave(volume, tempo, false, balance);
      return true;
    }
  }
  TWaveBuffer& slot = wave_->Slot(ChooseSlot());
  slot.LoadWave(path);
  slot.PlayWave(volume, tempo, false, balance);
  return true;
}

bool TAudioHarmony::StopSounds() {
  if (!wave_) return false;
  for (int i = 0; i < wave_->SlotCount(); ++i) wave_->Slot(i).StopWave();
  return true;
}

bool TAudioHarmony::LockSound(const std::string& fileName) {
  if (!wave_) return false;
  int index = ChooseSlot();
  wave_->Slot(index).LoadWave(AbsoluteAudioPath(fileName));
  // Marked only after LoadWave has returned, so a load that throws leaves the slot unlocked.
  locked_[index] = true;
  return true;
}

bool TAudioHarmony::UnlockSound(const std::string& fileName) {
  if (!wave_) return false;
  std::string path = AbsoluteAudioPath(fileName);
  for (int i = 0; i < wave_->SlotCount() && i < kSoundSlots; ++i) {
    if (locked_[i] && wave_->Slot(i).FileName() == path) {
      // Only the mark goes; the sound stays loaded, and PlaySound can find it until another file
      // takes the slot. Each call frees one slot, so a file locked twice needs two calls.
      locked_[i] = false;
      return true;
    }
  }
  return false;
}

// If several players are active, the last one checked wins: MIDI over wave, wave over MP3. With
// none active the answer is 0.
int TAudioHarmony::MusicPosition() {
  int position = 0;
  if (mp3_ && mp3_->Playing()) position = static_cast<int>(mp3_->Mp3Position());
  if (wave_ && wave_->MusicSlot().IsWavePlaying()) position = static_cast<int>(wave_->MusicSlot().WavePosition());
  if (midi_ && midi_->Playing()) position = static_cast<int>(midi_->Position());
  return position;
}

namespace {
std::unique_ptr<TAudioHarmony> g_harmony;

// Every request answers true or false; nothing a player throws reaches the game.
template <typename F>
bool Guard(F f) {
  if (!g_harmony) return false;
  try {
    return f(*g_harmony);
  } catch (...) {
    return false;
  }
}
}  // namespace

TAudioHarmony* Harmony() { return g_harmony.get(); }

}  // namespace audio

using audio::TAudioHarmony;

bool HarmonyCreate(audio::AudioEngine& engine) {
  // A second create is refused and the running instance stays as it is; HarmonyFree makes room for
  // a new one.
  if (audio::g_harmony) return false;
  try {
    audio::g_harmony = std::make_unique<TAudioHarmony>(engine);
    return true;
  } catch (...) {
    return false;
  }
}

bool HarmonyFree() {
  if (!audio::g_harmony) return false;
  audio::g_harmony.reset();
  return true;
}

bool HarmonyInitMidi() { return audio::Guard([](TAudioHarmony& h) { return h.InitMidi(); }); }
bool HarmonyInitWave() { return audio::Guard([](TAudioHarmony& h) { return h.InitWave(); }); }
bool HarmonyFreeWave() { return audio::Guard([](TAudioHarmony& h) { return h.FreeWave(); }); }
// Capturing by reference is enough here, because Guard calls the lambda before it returns, while
// the argument is still alive.
bool HarmonyPlayMusic(const std::string& f) { return audio::Guard([&](TAudioHarmony& h) { return h.PlayMusic(f); }); }
bool HarmonyFadeInMusic(int ms) { return audio::Guard([=](TAudioHarmony& h) { return h.FadeInMusic(ms); }); }
bool HarmonyFadeOutMusic(int ms) { return audio::Guard([=](TAudioHarmony& h) { return h.FadeOutMusic(ms); }); }
bool HarmonySetMusicVolume(int v) { return audio::Guard([=](TAudioHarmony& h) { return h.SetMusicVolume(v); }); }
bool HarmonySetMusicTempo(int t) { return audio::Guard([=](TAudioHarmony& h) { return h.SetMusicTempo(t); }); }
bool HarmonySetMusicBalance(int b) { return audio::Guard([=](TAudioHarmony& h) { return h.SetMusicBalance(b); }); }
bool HarmonyStopMusic() { return audio::Guard([](TAudioHarmony& h) { return h.StopMusic(); }); }
bool HarmonyIsMusicPlaying() { return audio::Guard([](TAudioHarmony& h) { return h.IsMusicPlaying(); }); }
bool HarmonyHasMusicLooped() { return audio::Guard([](TAudioHarmony& h) { return h.HasMusicLooped(); }); }
bool HarmonyPlaySound(const std::string& f, int volume, int tempo, int balance) {
  return audio::Guard([&](TAudioHarmony& h) { return h.PlaySound(f, volume, tempo, balance); });
}
bool HarmonyStopSounds() { return audio::Guard([](TAudioHarmony& h) { return h.StopSounds(); }); }
bool HarmonyLockSound(const std::string& f) { return audio::Guard([&](TAudioHarmony& h) { return h.LockSound(f); }); }
bool HarmonyUnlockSound(const std::string& f) { return audio::Guard([&](TAudioHarmony& h) { return h.UnlockSound(f); }); }
// Has its own try block because Guard returns bool and would reduce a position to true or false.
// An answer of 0 can mean no instance, an exception, no music or the very start.
int HarmonyMusicPosition() {
  auto* h = audio::g_harmony.get();
  if (!h) return 0;
  try {
    return h->MusicPosition();
  } catch (...) {
    return 0;
  }
}
