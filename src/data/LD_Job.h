/*
 * Declares the class record, which builds on the base it shares with actors and adds a learning
 * list and a spare string. The learning entries reuse the actor's type, while the list gives its
 * base the skill message.
 */
#pragma once
// Classes: the actor's growth fields under the same chunk ids, plus a name.

#include "data/LD_Player.h"

class TKesJobLearningItem : public TKesPlayerLearningItem {
 public:
  using TKesPlayerLearningItem::TKesPlayerLearningItem;
  KES_CHUNK_IDS()
};

class TKesJobLearning : public TKesList<TKesJobLearningItem> {
 public:
  TKesJobLearning() : TKesList(kes_message::kSkill) {}
};

class TKesJobItem : public TKesPlayerJobBase {
 public:
  using TKesPlayerJobBase::TKesPlayerJobBase;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;

  std::string Unused2;
  TKesJobLearning Learning;
};

class TKesJob : public TKesList<TKesJobItem> {
 public:
  TKesJob() : TKesList(kes_message::kJob) {}
};
