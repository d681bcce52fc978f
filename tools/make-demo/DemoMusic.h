#pragma once
// The demo game's music and system sounds, all composed and synthesised here: each tune is
// written note by note into a Standard MIDI File, each sound is built from plain waveforms and
// envelopes into a 16-bit mono wave file.

#include <filesystem>

class TKesDatabase;

namespace demo_music {

// Tunes, as Music/<name>.mid. Every tune but the victory fanfare, the inn's jingle and the game
// over lament loops from a controller 111 after a one-bar introduction.
inline constexpr const char* kTitleTune = "Horizon";      // broad, C major
inline constexpr const char* kVillageTune = "Driftwood";  // gentle flute, F major
inline constexpr const char* kHouseTune = "Ember";        // calm vibraphone, G major
inline constexpr const char* kFieldTune = "Wayfarer";     // brisk trumpet march, D major
inline constexpr const char* kBattleTune = "Clash";       // fast and tense, E minor
inline constexpr const char* kVictoryTune = "Laurels";    // fanfare, C major
inline constexpr const char* kInnTune = "Slumber";        // music-box lullaby in 3/4
inline constexpr const char* kGameOverTune = "Fallen";    // slow lament, D minor
inline constexpr const char* kBoatTune = "Swell";         // rolling 6/8, G major

// Sounds, as Sound/<name>.wav, one for each system sound slot.
inline constexpr const char* kCursorSound = "Tick";
inline constexpr const char* kDecisionSound = "Confirm";
inline constexpr const char* kCancelSound = "Back";
inline constexpr const char* kBuzzerSound = "Buzz";
inline constexpr const char* kBattleStartSound = "Encounter";
inline constexpr const char* kEscapeSound = "Flee";
inline constexpr const char* kEnemyAttackSound = "Strike";
inline constexpr const char* kEnemyDamagedSound = "Thump";
inline constexpr const char* kAllyDamagedSound = "Wound";
inline constexpr const char* kEvasionSound = "Whoosh";
inline constexpr const char* kEnemyDefeatedSound = "Crumble";
inline constexpr const char* kItemUsedSound = "Sparkle";

// Every tune as Music/<name>.mid under `folder`. Throws std::runtime_error when a file cannot be
// written.
void WriteMusic(const std::filesystem::path& folder);
// Every sound as Sound/<name>.wav under `folder`. Throws std::runtime_error likewise.
void WriteSounds(const std::filesystem::path& folder);

// The system's music slots (title, battle, victory, inn, the three vehicles, game over) and all of
// its sound slots, set to the tunes and sounds above.
void DescribeSystemAudio(TKesDatabase& db);

}  // namespace demo_music
