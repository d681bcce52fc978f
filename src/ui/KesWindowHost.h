#pragma once
// What a window needs from the rest of the game: the skin, the frame's input, the cursor sound,
// and a few settings of the system state, the battle layout and the party. The program implements
// it over the real objects; tests implement it over plain values.

#include <cstdint>
#include <string>

class TKesSystemGraphic;

enum class TKesWindowKey { Down, Left, Right, Up };

class TKesWindowHost {
 public:
  virtual ~TKesWindowHost() = default;
  virtual TKesSystemGraphic& SystemGraphic() = 0;
  // The button's repeat signal of this frame's input.
  virtual bool Repeated(TKesWindowKey key) = 0;
  virtual void PlayCursorSound() = 0;
  // The system state's message option: windows without background and frame.
  virtual bool MessageTransparent() = 0;
  virtual int SceneId() = 0;
  // The battle layout's small-window setting is 1 (rows of 15 pixels in the battle scene).
  virtual bool SmallWindowLayout() = 0;
  // The battle layout's translucent-window flag (applies in the field and battle scenes).
  virtual bool TranslucentWindowLayout() = 0;
  virtual int PartyGold() = 0;
  // The vocabulary's currency word, in the game's code page.
  virtual std::string CurrencyWord() = 0;
  // Whether the byte starts a double-byte character in the game's code page.
  virtual bool IsLeadByte(uint8_t byte) = 0;
};
