#pragma once
// The process-wide singletons of a run: created at start-up by the main form, living until the end.
// Game code reaches them here instead of passing them through every call.

#include <array>

class TCobaltDraw;
class TMultiInput;
class TKesgSaveData;
class TKesgSystem;
class TKesScene;
class TKesDatabase;
class TKesMapTree;
class TKesMap;
namespace platform {
class GlyphRasterizer;
class TextCodec;
}  // namespace platform

struct TKesRuntime {
  TCobaltDraw* draw = nullptr;
  TMultiInput* input = nullptr;
  TKesgSaveData* saveData = nullptr;
  TKesgSystem* system = nullptr;
  TKesDatabase* database = nullptr;
  TKesMapTree* mapTree = nullptr;
  TKesMap* map = nullptr;
  platform::GlyphRasterizer* glyphs = nullptr;
  platform::TextCodec* codec = nullptr;
  std::array<TKesScene*, 9> scenes{};
};

TKesRuntime& Kes();
