#pragma once
// TKesgMonster: the enemies of the battle being fought, one TKesgMonsterItem per member of the
// troop, rebuilt at every battle start, and the animation played over them. Enemies are never
// saved.
//
// An enemy is a battle unit whose stats, ranks and rewards are its database record's, with its
// picture (hue applied) and a mirrored copy, the timers of its blink, collapse and fade, and the
// choice of its action among the record's patterns.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "gfx/CobaltSheet.h"
#include "party/LGD_BattleAnimation.h"
#include "party/LGD_Unit.h"

class TKesMonsterItem;
class TKesMonsterActItem;

class TKesgMonsterItem : public TKesgUnitItem {
 public:
  // The id is the troop position + 1.
  explicit TKesgMonsterItem(int32_t id);
  void Describe(int, TCatalogVarData&, bool) override {}

  // A fresh unit of the database enemy, HP and SP full, pictures loaded. Raises "Event script
  // referenced a monster that does not exist." for a missing enemy.
  void LoadEnemy(int32_t enemyId);
  // Becomes another database enemy, keeping HP below the new maximum and SP at least at it, with
  // a white flash. Raises like LoadEnemy.
  void Transform(int32_t enemyId);
  // The database record; null while the enemy names none.
  const TKesMonsterItem* Record() const;
  int TroopPosition() const { return Id - 1; }

  // ---- unit slots, from the record
  std::string GetName() const override;
  int32_t MaxHp() const override;
  int32_t MaxSp() const override;
  int32_t Attack() const override;
  int32_t Defense() const override;
  int32_t Spirit() const override;
  int32_t Agility() const override;
  int AttributeRank(int attr) const override;
  int ConditionRank(int cond) const override;
  double CriticalChance() const override;
  int32_t HitRate() const override;
  bool IsSameSide(const TKesgUnitItem& other) const override { return other.IsEnemy(); }
  bool IsActor() const override { return false; }
  bool IsEnemy() const override { return true; }
  void ChooseAutoAction() override;

  // ---- rewards and looks
  int32_t Experience() const;
  int32_t Gold() const;
  int32_t DropItem() const;
  int32_t DropChance() const;
  bool Flying() const;
  bool Transparent() const;

  // Empty when the picture is missing (a game may lack it, a headless test always does).
  TCobaltSheet& Picture() { return picture_; }
  TCobaltSheet& MirroredPicture() { return mirroredPicture_; }
  const TCobaltSheet& Picture() const { return picture_; }

  int32_t EnemyId = 0;
  // Frame counters of the hit blink, the collapse after death or escape and the fade after
  // self-destruction; each runs down to 0.
  int32_t BlinkTimer = 0, CollapseTimer = 0, FadeTimer = 0;
  // Flying enemies bob with it; 0-255.
  int32_t BobPhase = 0;
  int32_t ShakeOffset = 0;

 private:
  void LoadPictures();
  // The weight of a pattern by its condition alone.
  bool PatternConditionHolds(const TKesMonsterActItem& pattern) const;
  void FillAction(const TKesMonsterActItem& pattern);

  TCobaltSheet picture_;
  TCobaltSheet mirroredPicture_;
};

class TKesgMonster : public TKesList<TKesgMonsterItem> {
 public:
  TKesgMonster();

  // The troop's enemies for a new battle, with the battle request's formation corrected and
  // written back, positions, facing and gauges. Raises "Event script referenced a monster group
  // that does not exist." for a missing troop, and the enemy's message for a missing enemy.
  void SetUpTroop(int32_t troopId);
  // No enemies and no animation: between battles.
  void ClearTroop();
  // By troop position; raises "Event script referenced a monster that does not exist." outside.
  TKesgMonsterItem& EnemyAt(int64_t index) const { return ByIndex(index); }
  int Size() const { return static_cast<int>(Count()); }
  int AliveCount() const;
  // Hidden members count too; at least 1.
  int32_t AverageAgility() const;
  void UpdateFacing();
  // Target -1 every enemy, -2 the whole screen, else the enemy at that position. Animation 0 shows
  // no picture: the enemy-attack sound, then a short wait.
  void PlayEnemyAnimation(int32_t animationId, int32_t facing, int32_t target);
  void ResetTurnCounts();
  // One frame of every enemy's flash, shake, blink, collapse, fade and bob, and of the animation.
  void UpdateFrame();
  TKesgBattleAnimation& Animation() { return animation_; }

 private:
  TKesgBattleAnimation animation_;
};
