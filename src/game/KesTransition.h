#pragma once
// The twenty screen transitions that show a scene or erase the screen to black, and the table of
// their wipes. Game data stores a transition as its number; the scene base converts it once and
// runs whatever the table says. Each wipe draws one frame onto a board from the two snapshot
// pictures alone, so it can be run and checked without a scene or a host.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

class TCobaltBoard;

// Values are the numbers stored in game data.
enum class TKesTransition : int {
  Fade = 0,
  RandomBlocks = 1,
  RandomBlocksFromTop = 2,
  RandomBlocksFromBottom = 3,
  Blinds = 4,
  LinesFromTopAndBottom = 5,
  ColumnsFromLeftAndRight = 6,
  ClosingFrame = 7,
  OpeningRectangle = 8,
  ScrollUp = 9,
  ScrollDown = 10,
  ScrollLeft = 11,
  ScrollRight = 12,
  VerticalSplit = 13,
  HorizontalSplit = 14,
  Quarters = 15,
  Zoom = 16,
  Mosaic = 17,
  Wave = 18,
  Instant = 19,
};

enum class TKesWipeKind {
  // The new picture at once; no frame passes.
  Instant,
  // A brightness fade; showing on a screen that is already bright cross-fades the two pictures.
  Fade,
  // 4 x 4 blocks of the new picture, uncovered in an order drawn before the first frame.
  Blocks,
  // Rows, columns or rectangles of the new picture.
  Lines,
  // Each frame is put together from both pictures afresh.
  Composed,
};

// What a wipe draws from. "New" is the picture the transition ends with: the scene's picture when
// showing, black when erasing.
struct TKesWipeInput {
  const TCobaltBoard& oldScreen;
  const TCobaltBoard& newScreen;
  bool showing = true;
  // Block wipes: the 4800 block numbers in the order they are uncovered.
  std::span<const int> order = {};
  // Zoom: the point the picture grows from or shrinks towards.
  int centreX = 160;
  int centreY = 120;
};

// Draws frame i onto the display board.
using TKesWipeApply = void (*)(TCobaltBoard& screen, const TKesWipeInput& input, int i);

struct TKesWipe {
  TKesTransition transition;
  std::string_view name;
  TKesWipeKind kind;
  // Frames i = 0 .. frames - 1. The fade's count is that of its cross-fade; fading the brightness
  // takes as many frames as the steps need.
  int frames;
  TKesWipeApply apply;
  // Block wipes only: draws the order of the blocks from the random generator.
  std::vector<int> (*order)() = nullptr;

  // Pieces of the new picture pile up on the display board, so every frame is applied, shown or
  // not; the other wipes redraw the whole board and are applied only to frames that are shown.
  bool AppliedEveryFrame() const { return kind == TKesWipeKind::Blocks || kind == TKesWipeKind::Lines; }
};

namespace kes {

// The wipes in the order of their numbers.
std::span<const TKesWipe> Wipes();
const TKesWipe& Wipe(TKesTransition transition);
// A number from game data; numbers outside 0..19 are no transition at all.
std::optional<TKesTransition> TransitionFromData(int number);

}  // namespace kes
