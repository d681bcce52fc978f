/*
 * Declares a map event as nested records: an event has a position and a list of pages, and each
 * page joins a condition to a graphic, movement settings and a script. The integer initializers
 * equal the defaults that the Describe methods pass, so a change to one needs the same change to
 * the other.
 */
#pragma once
// Map events: their pages, the page conditions and graphics, the custom move route.

#include "data/LD_EventScript.h"

class TKesEventCondition : public TCatalogBaseItem {
 public:
  // Masks for Flags that combine by OR: 0x05 is SwitchA together with Variable.
  enum Flag : uint8_t { SwitchA = 0x01, SwitchB = 0x02, Variable = 0x04, Item = 0x08, Actor = 0x10,
                        Timer1 = 0x20, Timer2 = 0x40 };
  // These numbers are stored in the file through VariableComparison, so existing operators must
  // keep their order and new ones belong at the end.
  enum Comparison : int32_t { Equal, GreaterOrEqual, LessOrEqual, Greater, Less, NotEqual };

  TKesEventCondition() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // The variable's value against VariableValue by the comparison; an unknown operator holds never.
  bool CompareVariable(int32_t value) const;

  uint8_t Flags = 0;
  int32_t SwitchAId = 1, SwitchBId = 1, VariableId = 1, VariableValue = 0, ItemId = 1, ActorId = 1;
  int32_t Timer1Seconds = 0, Timer2Seconds = 0;
  int32_t VariableComparison = 1;
};

class TKesEventPageItem : public TKesBaseEventPageItem {
 public:
  using TKesBaseEventPageItem::TKesBaseEventPageItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;

  TKesEventCondition Condition;
  std::string CharacterName;
  int32_t CharacterIndex = 0;
  uint8_t Direction = 0;
  int32_t Frame = 1;
  uint8_t Transparent = 0;
  uint8_t MoveType = 0;
  int32_t MoveFrequency = 3;
  uint8_t Trigger = 0;
  uint8_t Layer = 0;
  uint8_t ForbidOverlap = 0;
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 3;
  // Writing encodes the route's Commands again and overwrites its Block, so edits belong in
  // Commands.
  TKesMoveRoute MoveRoute;
};

class TKesEventPage : public TKesList<TKesEventPageItem> {
 public:
  TKesEventPage() : TKesList(kes_message::kEventPage) {}
};

class TKesEventItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;

  int32_t X = 0, Y = 0;
  TKesEventPage Pages;
};

class TKesEvent : public TKesList<TKesEventItem> {
 public:
  TKesEvent() : TKesList(kes_message::kEvent) {}
};
