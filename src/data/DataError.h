#pragma once
// Errors raised by the data-file layer. The texts are shown to the player as they stand, so every
// message lives here once.

#include <cstdint>
#include <stdexcept>
#include <string>

// A file that cannot be parsed: truncated, overrun lengths, or the wrong header.
class EKesReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  EKesReadError(const std::string& message, const uint8_t* at)
      : std::runtime_error(message), address_(reinterpret_cast<std::uintptr_t>(at)) {}
  // Where in memory reading failed (the address one past the last byte when the data ran out), 0
  // when the error is not tied to a byte. Kept as a number: the bytes may be gone by the time it
  // is caught, and whoever holds the file's buffer turns it into an offset.
  std::uintptr_t Address() const { return address_; }

 private:
  std::uintptr_t address_ = 0;
};

// A script or record referred to an id that no catalog holds.
class EKesMissingData : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace kes_message {
inline constexpr const char* kStreamRead = "Stream read error";
inline constexpr const char* kBadHeader = "Event script referenced a \"shigunichi\" that does not exist.";
inline constexpr const char* kSwitch = "Event script referenced a switch that does not exist.";
inline constexpr const char* kVariable = "Event script referenced a variable that does not exist.";
inline constexpr const char* kHero = "Event script referenced a hero that does not exist.";
inline constexpr const char* kJob = "Event script referenced a job class that does not exist.";
inline constexpr const char* kSkill = "Event script referenced a skill that does not exist.";
inline constexpr const char* kItem = "Event script referenced an item that does not exist.";
inline constexpr const char* kMonster = "Event script referenced a monster that does not exist.";
inline constexpr const char* kMonGroup = "Event script referenced a monster group that does not exist.";
inline constexpr const char* kTerrain = "Event script referenced terrain that does not exist.";
inline constexpr const char* kAttribute = "Event script referenced an attribute that does not exist.";
inline constexpr const char* kCondition = "Event script referenced a condition that does not exist.";
inline constexpr const char* kAnimation = "Event script referenced a battle animation that does not exist.";
inline constexpr const char* kTileset = "Event script referenced a tileset that does not exist.";
inline constexpr const char* kCommonEvent = "Event script referenced a common event that does not exist.";
inline constexpr const char* kBattleCommand = "Event script referenced a battle command that does not exist.";
inline constexpr const char* kBattlePose = "Event script referenced a battle pose that does not exist.";
inline constexpr const char* kWeaponAnimation = "Event script referenced a weapon animation that does not exist.";
inline constexpr const char* kEvent = "Event script referenced an event that does not exist.";
inline constexpr const char* kEventPage = "Event script referenced an event page that does not exist.";
inline constexpr const char* kMap = "Event script referenced a map that does not exist.";
}  // namespace kes_message
