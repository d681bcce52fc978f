#pragma once
// TKesGameWindowHost: what the windows read, taken from the running game through Kes(): the system
// state's skin, sounds and message option, this frame's input, the battle layout of the database
// and the party's gold.

#include "ui/KesWindowHost.h"

class TKesGameWindowHost : public TKesWindowHost {
 public:
  TKesSystemGraphic& SystemGraphic() override;
  bool Repeated(TKesWindowKey key) override;
  void PlayCursorSound() override;
  bool MessageTransparent() override;
  int SceneId() override;
  bool SmallWindowLayout() override;
  bool TranslucentWindowLayout() override;
  // 0 while the game has no party inventory.
  int PartyGold() override;
  bool IsLeadByte(uint8_t byte) override;
  std::string CurrencyWord() override;
};
