#pragma once
// The few texts and colours every menu screen shows the same way: numbers in fixed formats, the
// hit and spell point colours that warn of a member close to falling, and the experience line.

#include <cstdint>
#include <string>

#include "data/LD_System.h"

class TKesgPlayerItem;

namespace kes_menu {

// Text colours of the skin's swatches as the menus use them.
enum : int { kNormalColor = 0, kLabelColor = 1, kRaisedColor = 2, kDisabledColor = 3, kLowColor = 4, kDownColor = 5 };

std::string Format(const char* format, int32_t value);
// 5 at no hit points, 4 at a quarter of the maximum or less, else 0.
int HpColor(const TKesgPlayerItem& actor);
// 4 at a quarter of the maximum or less (when there is a maximum), else 0.
int SpColor(const TKesgPlayerItem& actor);
// Total experience over the next level's, or dashes at the highest level the actor can reach.
std::string ExperienceText(const TKesgPlayerItem& actor);
// The vocabulary's term in the game's code page.
const std::string& Term(int id);
// The hero with that id (the game must hold it).
TKesgPlayerItem& ActorOf(int32_t actorId);
// Nothing without a game state.
void PlaySystemSound(TKesSystem::SoundSlot slot);

}  // namespace kes_menu
