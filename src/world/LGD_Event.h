#pragma once
// TKesgEvent: the run-time events of the current map, in the order of the map file. An event is a
// map character whose look and movement settings come from its active page: the highest page
// whose conditions hold. While standing it walks by the page's move type.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/DataError.h"
#include "world/LGD_Character.h"
#include "world/LGD_Scripter.h"

class TKesEvent;
class TKesEventItem;
class TKesEventPageItem;
class TKesEventCondition;

class TKesgEventItem : public TKesgCharacter {
 public:
  // The trigger of an event without a page: nothing starts it.
  static constexpr int kNoTrigger = 5;

  explicit TKesgEventItem(int32_t id) : TKesgCharacter(id) {}
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // Binds the event to the map file's event, stands it on its cell and selects its page.
  void SetUp(const TKesEventItem& data);
  // Adopts the highest page whose conditions hold; none leaves the event pageless (invisible,
  // blocking nothing). Raises the missing-page message when a page id between 1 and the page
  // count is not in the file.
  void SelectPage();
  // Whether every enabled condition of the page holds now. Without the party's state (the map
  // viewer) item and actor conditions fail.
  static bool ConditionsHold(const TKesEventCondition& condition);
  int32_t PageId() const;
  int Trigger() const;
  // Asks the main interpreter to run the page's script; turns toward the hero for the hero-started
  // triggers.
  void Start();
  // While standing: a route forced on the event by a script; then the auto-start and touch
  // triggers, then a step by the page's move type once the wait is over.
  void DecideMove() override;
  // A blocked step may run into the hero, which starts a touch-triggered event.
  void Move(int direction) override;
  void Draw(TCobaltBoard& board, int shakeX = 0, int shakeY = 0) override;
  // A parallel page runs a frame of its script before the event moves.
  void Update() override;
  // A spinning page keeps its own facing.
  void UpdateFacing() override;
  // The hero standing on an event of another layer starts it when touching starts it.
  bool TouchFromBelowOrAbove();
  // The event stepping into the hero starts it when touching starts it.
  bool BumpHero();

  // The map file's event; not saved, relinked on set-up.
  const TKesEventItem* EventData = nullptr;
  // The active page, or none; not saved, recomputed by SelectPage.
  const TKesEventPageItem* Page = nullptr;
  // Binds the event to the map file's event after it was read from a save: the page whose
  // conditions hold becomes the active one without being adopted again, so what the save holds of
  // the event (its look, position, route and interpreter) stays.
  void Rebind(const TKesEventItem& data);

  bool StartRequested = false;
  int32_t RouteIndex = 0;
  bool StartedByKey = false;
  // Runs the page's script when its trigger is parallel process; idle again on a page change.
  TKesgRegularScripter Interpreter;

 private:
  // The page's own walk; runs only when the wait is over and nothing else owns the event.
  void Wander();
};

// Saved inside the map's record as a list of events by id.
class TKesgEvent : public TCatalog {
 public:
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override { return std::make_unique<TKesgEventItem>(id); }
  // Both raise "Event script referenced an event that does not exist." when there is none.
  TKesgEventItem& ItemAt(size_t index) const {
    if (index >= items_.size()) [[unlikely]]
      throw EKesMissingData(kes_message::kEvent);
    return static_cast<TKesgEventItem&>(*items_[index]);
  }
  TKesgEventItem& ItemById(int32_t id) const;
  TKesgEventItem* FindById(int32_t id) const;
  TKesgEventItem& Append(int32_t id);
  // Every event chooses its page again, in list order; run after whatever a condition reads changed.
  void RefreshAll();
  // After the list was read from a save: each event is bound to the map file's event of its id
  // and takes the page whose conditions hold, keeping the look and state it was saved with. An
  // event the file lacks is dropped.
  void Rebind(const TKesEvent& fileEvents);
};
