/*
 * Ties battle animation records to their chunk ids and defaults, and caches the encoded bytes of
 * each animation. The list refills itself in place, so an animation whose cache is fresh skips its
 * record instead of parsing it, and writing copies the cached bytes out. The fields, raw_ and
 * fresh_ must therefore agree: whoever changes a field has to clear fresh_ through MarkChanged, or
 * the change is not written.
 */
#include "data/LD_Animation.h"

void TKesAnimationCellItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Boolean("visible", Visible, true); break;
    case 2: d.Integer("cell", Cell, 0); break;
    case 3: d.Integer("x", X, 0); break;
    case 4: d.Integer("y", Y, 0); break;
    case 5: d.Integer("zoom", Zoom, 100); break;
    case 6: d.Integer("red", Red, 100); break;
    case 7: d.Integer("green", Green, 100); break;
    case 8: d.Integer("blue", Blue, 100); break;
    case 9: d.Integer("saturation", Saturation, 100); break;
    case 10: d.Integer("transparency", Transparency, 0); break;
  }
}

void TKesAnimationTimingItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Integer("frame", Frame, 0); break;
    case 2: d.Object("sound", Sound); break;
    case 3: d.Bytes("flashScope", &FlashScope, 1); break;
    case 4: d.Integer("flashRed", FlashRed, 31); break;
    case 5: d.Integer("flashGreen", FlashGreen, 31); break;
    case 6: d.Integer("flashBlue", FlashBlue, 31); break;
    case 7: d.Integer("flashStrength", FlashStrength, 31); break;
    case 8: d.Integer("shake", Shake, 0); break;
  }
}

void TKesAnimationItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("graphicName", GraphicName, true); break;
    case 3: d.Boolean("large", Large, false); break;
    case 6: d.List("timings", Timings); break;
    case 9: d.Bytes("scope", &Scope, 1); break;
    case 10: d.Bytes("position", &Position, 1); break;
    case 12: d.List("frames", Frames); break;
  }
}

// Besides the defaults, drops the cache; otherwise the next Read would skip its record and the
// next Write would put out the bytes from before the reset.
void TKesAnimationItem::Reset() {
  TCatalogItem::Reset();
  Position = 2;
  Frames.SetCount(kDefaultFrames);
  raw_.clear();
  fresh_ = false;
}

void TKesAnimationItem::Read(TChunkReader& r) {
  if (fresh_) {
    // Nothing is compared here: the skip is right only when the stream holds the same record as
    // last time, since the old length decides where the next one starts.
    r.Skip(raw_.size());
    return;
  }
  size_t start = r.Position();
  TCatalogItem::Read(r);
  auto bytes = r.Bytes(start, r.Position());
  raw_.assign(bytes.begin(), bytes.end());
  // Set only after the whole record has been parsed and copied, so an exception on the way leaves
  // the cache marked stale.
  fresh_ = true;
}

void TKesAnimationItem::Write(TChunkWriter& w) {
  if (!fresh_) {
    raw_.clear();
    // Encodes into raw_ through a separate writer, so the bytes are kept for later writes as well
    // as sent to `w`.
    TChunkWriter own(raw_, w.Database());
    TCatalogItem::Write(own);
    fresh_ = true;
  }
  w.WriteBlock(raw_);
}

void TKesAnimation::Read(TChunkReader& r) {
  try {
    uint32_t count = r.ReadCount(2);
    // Trims surplus animations from the end: with 5 held and 3 in the file, ids 5 and 4 go. With
    // ids 1, 2, 4 and a smaller count, id 3 is not found and the list is cleared.
    while (Count() > count) {
      int32_t last = static_cast<int32_t>(Count());
      // A list whose ids are not 1..n cannot be trimmed by id; start it over.
      if (!FindItem(last)) {
        Clear();
        break;
      }
      Delete(last);
    }
    for (uint32_t i = 0; i < count; ++i) {
      int32_t id = r.ReadVarInt();
      // An item that already exists keeps its cache and may skip; a new one parses its bytes.
      GetOrCreate(id).Read(r);
    }
  } catch (...) {
    // A failure halfway would leave old and new animations mixed, so the list is emptied before
    // the error goes on.
    Clear();
    throw;
  }
}
