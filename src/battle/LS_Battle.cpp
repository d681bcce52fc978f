/*
 * Runs one battle from its opening to its outcome. Update begins the battle if needed, runs a
 * Frame and then lets the unit at the head of actionQueue_ act; the rules decide what an action
 * does and call back into the scene to show it, and the scripter calls back for what troop pages
 * ask. Whatever takes time, such as messages, motions and pages, runs frames in its own inner
 * loop, so Frame is entered again from deep inside; phase_, checkingPages_ and the pending flags
 * keep such frames from starting the same work twice. EndBattle leaves from any depth by throwing
 * EKesBattleEnd, which Update catches.
 */
#include "battle/LS_Battle.h"

#include <algorithm>
#include <cstdio>

#include "battle/BattleDisplay.h"
#include "battle/KesBattleWindows.h"
#include "battle/LGD_BattleScripter.h"
#include "battle/LS_BattleShared.h"
#include "data/LD_Battle.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Music.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"
#include "party/KesItemWindow.h"
#include "party/KesSkillWindow.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "platform/Host.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"
#include "world/LS_Field.h"

namespace {

using namespace kes_battle;

constexpr int kBattleTestLinger = 30;
// Frames from finding a side beaten to showing the result; longer than the 36 given to a
// collapsing enemy.
constexpr int kEndCountdown = 60;
// A motion or an animation that never reports its end must not hold the battle for ever.
constexpr int kMaxMotionFrames = 600;

// The cast gives null both for an empty slot and for a scene of another type, so callers test the
// result.
TKesFieldScene* Field() { return dynamic_cast<TKesFieldScene*>(Kes().scenes[sceneField]); }

std::string Format(const char* pattern, auto... values) {
  // snprintf cuts longer texts at 511 characters instead of writing past the buffer. The values go
  // through C varargs, so strings must be passed as c_str().
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, pattern, values...);
  return buffer;
}

// Conditions that only last a battle leave the heroes whose armor put them on.
void ShedBattleOnlyArmorConditions() {
  const TKesDatabase* db = Kes().database;
  const auto count = db ? static_cast<int>(db->Conditions.Count()) : 0;
  for (int i = 0; i < MemberCount(); ++i) {
    TKesgPlayerItem* member = Member(i);
    if (!member) continue;
    for (int id = 1; id <= count; ++id) {
      const TKesStatusItem* condition = db->Conditions.Find(id);
      // A condition of type 0 goes only if the armor is what holds it; one the hero has for
      // another reason is not touched here.
      if (condition && condition->Type == 0 && member->HoldsCondition(id) && member->ArmorHoldsCondition(id))
        member->RemoveCondition(id);
    }
  }
}

// A battle no event started, lost without ending the game: the party may be moved and the
// layout's common event runs next on the map.
void AfterDefeatOnTheMap(const TKesBattle& layout) {
  if (layout.MoveAfterDefeat)
    if (TKesFieldScene* field = Field())
      field->RequestTeleport(layout.DefeatMap, layout.DefeatX, layout.DefeatY, layout.DefeatDirection);
  const TKesDatabase* db = Kes().database;
  const TKesCommonEventItem* event = db ? db->CommonEvents.Find(layout.DefeatCommonEvent) : nullptr;
  // The script is pushed onto the map's interpreter, not the battle's scripter, which has just
  // been reset.
  if (event && Kes().interpreter) Kes().interpreter->CallStack.Push(0, event->Script);
}

// Sets a flag for the length of a scope, also when the scope is left by an exception.
class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  // The flag becomes false, not what it was before, so scopes on the same flag must not be nested.
  // CheckPages keeps to this by returning early while the flag is set. Copying is forbidden
  // because the first copy to die would clear the flag too soon.
  ~TFlagScope() { flag_ = false; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

TKesBattleScene::TKesBattleScene()
    : rules_(std::make_unique<TKesBattleRules>(static_cast<TKesBattleStage&>(*this))),
      scripter_(std::make_unique<TKesgBattleScripter>()),
      display_(std::make_unique<TKesBattleDisplay>()) {
  // The scene serves as stage for the rules and as host for the scripter. Both keep referring to
  // it and are owned by it, so neither outlives it.
  scripter_->SetHost(this);
}

TKesBattleScene::~TKesBattleScene() {
  // The runtime holds a plain pointer to the rules. It is cleared only if it is still this
  // scene's, so that rules set by another scene stay in place.
  if (Kes().battleRules == rules_.get()) Kes().battleRules = nullptr;
}

// ---- lifecycle --------------------------------------------------------------------------------

void TKesBattleScene::Reset() {
  // Runs both before a battle and after it. It does not touch lastOutcome_, so the result can
  // still be read once the battle is over; Begin sets that back to -1.
  TKesScene::Reset();
  started_ = false;
  opened_ = false;
  inputState_ = PartyCommand;
  phase_ = Running;
  // -1 marks an empty slot; the other entries are party positions.
  readyQueue_.fill(-1);
  actionQueue_.clear();
  activeActor_ = nullptr;
  activeActorIndex_ = -1;
  victoryPending_ = defeatPending_ = false;
  endCountdown_ = 0;
  eventCheckPending_ = false;
  autoMode_ = false;
  gaugesRun_ = true;
  cancelHeld_ = false;
  checkingPages_ = false;
  choosing_ = Choice::Command;
  statusCursor_ = -1;
  slide_ = 0;
  actingUnit_ = nullptr;
  CloseWindows();
  if (Kes().player) Kes().player->PartyAnimation().Stop();
  if (Kes().monsters) Kes().monsters->Animation().Stop();
  scripter_->Reset();
  if (Kes().battleRules == rules_.get()) Kes().battleRules = nullptr;
  // Between battles there are no enemies: scripts on the map find none to read, and the debug
  // scene opened on the map returns to it.
  rules_->SetSides({}, {});
  linked_.clear();
  if (Kes().monsters) Kes().monsters->ClearTroop();
}

int TKesBattleScene::Layout() const {
  return Kes().database ? std::clamp<int>(Kes().database->Battle.WindowLayout, 0, 2) : 0;
}

bool TKesBattleScene::SmallWindows() const { return Kes().database && Kes().database->Battle.SmallWindows == 1; }

void TKesBattleScene::CreateWindows() {
  // status_ stands for all eight windows: they are created together once and kept for later
  // battles. CloseWindows only disposes them, which leaves the objects in place to be opened
  // again.
  if (status_ || !Kes().windowHost) return;
  TKesWindowHost& host = *Kes().windowHost;
  status_ = std::make_unique<TKesBattleStatusWindow>(host);
  partyCommand_ = std::make_unique<TKesPartyCommandWindow>(host);
  actorCommand_ = std::make_unique<TKesActorCommandWindow>(host);
  enemyTarget_ = std::make_unique<TKesEnemyTargetWindow>(host);
  messages_ = std::make_unique<TKesBattleMessageWindow>(host);
  conditionLine_ = std::make_unique<TKesConditionLineWindow>(host);
  skills_ = std::make_unique<TKesSkillWindow>(host);
  items_ = std::make_unique<TKesItemWindow>(host);
}

void TKesBattleScene::CloseWindows() {
  for (TKesWindow* window : std::initializer_list<TKesWindow*>{status_.get(), partyCommand_.get(), actorCommand_.get(),
                                                                enemyTarget_.get(), messages_.get(),
                                                                conditionLine_.get(), skills_.get(), items_.get()})
    if (window) window->Dispose();
}

// ---- the battle's course ----------------------------------------------------------------------

void TKesBattleScene::Update() {
  // EKesBattleEnd is the normal way out of a battle. By the time it is thrown the scene has been
  // reset, so no interrupted loop or action may go on with what it had in hand; catching it here
  // drops them all.
  try {
    if (!started_) Begin();
    // The party ran in the update before: that frame showed its escape pose.
    if (inputState_ == Escaping) EndBattle(Escape);
    Frame();
    // Actions wait while the party command is being chosen and once either side is beaten; the
    // countdown in Frame then leads to the result.
    if (phase_ == Running && (inputState_ == ChooseActor || inputState_ == ActorCommand) && !victoryPending_ &&
        !defeatPending_)
      CarryOutNext();
  } catch (const EKesBattleEnd&) {
  }
}

void TKesBattleScene::Begin() {
  // The order matters. Reset clears the troop and started_, so it must come before both are set.
  // CheckPages refuses to work until started_ is true, and opened_ stays false to the end so that
  // the frames run by the opening lines do not yet serve the command windows.
  Reset();
  started_ = true;
  lastOutcome_ = -1;
  CreateWindows();
  kes::TKesBattleRequest& request = Kes().battle;
  TKesgSystem& system = System();
  display_->LoadBackdrop(request.backdropName, request.terrainId);
  // In these two formations the party never has the first strike, whatever the request says. The
  // reference changes the shared request itself.
  if (request.formation == 2 || request.formation == 4) request.firstStrike = false;

  if (Kes().monsters) Kes().monsters->SetUpTroop(request.troopId);
  if (Kes().player) Kes().player->PrepareBattle(false);
  if (Party()) Party()->ResetTurns();
  for (int i = 0; i < MemberCount(); ++i)
    if (TKesgPlayerItem* member = Member(i)) member->TurnCount = 0;
  if (Kes().monsters) Kes().monsters->ResetTurnCounts();
  if (Kes().screen) Kes().screen->ClearFlash();

  // The rules need the new troop and party, so the sides are linked after both are set up. The
  // rules are published to the runtime last, already filled for this battle.
  LinkSides();
  rules_->formation = request.formation;
  rules_->firstStrike = request.firstStrike;
  rules_->outcome = -1;
  rules_->ClearLog();
  rules_->ComputeEscapeChance();
  Kes().battleRules = rules_.get();

  if (status_) status_->OpenStatus(Layout(), SmallWindows());
  ShowScreen(system.GetTransition(TKesSystem::BattleStartShow));
  if (!Term(TKesVocabulary::BattleStart).empty()) ShowLine(Term(TKesVocabulary::BattleStart), 10, 80);
  const int formation = request.formation;
  // Formations 1 and 3 bring the first strike by themselves, formation 0 only if the request asks
  // for it. Formations 2 and 4 show no text but pause for the same time: at most 70 frames, or
  // from the 30th on until the decision key. A plain formation 0 goes straight on.
  if (formation == 1 || formation == 3 || (formation == 0 && request.firstStrike)) ShowLine(Term(TKesVocabulary::FirstStrike), 30, 70);
  else if (formation != 0) Wait(70, 30);

  if (Kes().player) Kes().player->UpdateFacing();
  if (Kes().monsters) Kes().monsters->UpdateFacing();
  if (Layout() != 0 && partyCommand_) {
    partyCommand_->OpenCommands(Layout(), SmallWindows(), PartyEscapePossible());
    partyCommand_->SetCursorVisible(true);
    partyCommand_->SetCursorActive(true);
  }
  // Runs every page that qualifies at the start, one after another, before the player can choose
  // anything. If a page ends the battle, the exception skips the two lines below and the scene
  // stays reset.
  CheckPages(3, nullptr);
  inputState_ = Layout() == 0 ? ChooseActor : PartyCommand;
  opened_ = true;
}

void TKesBattleScene::NextFrame() {
  // One complete frame for the inner loops. While they run, control does not return to Update's
  // caller, so input, the frame count and the picture have to be kept going here.
  if (Kes().input) Input().Update();
  ++System().FrameCount;
  Frame();
  TransitionFrame();
}

void TKesBattleScene::Wait(int frames, int decisionAfter) {
  // Wait(70, 30) lasts 70 frames, but from the 30th on the decision key ends it; with equal
  // numbers the key has no effect before the last frame.
  for (int i = 1; i <= frames; ++i) {
    NextFrame();
    if (i >= decisionAfter && Pressed(btnDecision)) break;
  }
  // Holding the cancel key stretches the pause for as long as it is down. cancelHeld_ keeps the
  // windows from answering meanwhile, and the flush keeps keys pressed during the pause from
  // reaching them afterwards.
  while (Held(btnCancel)) {
    cancelHeld_ = true;
    NextFrame();
  }
  cancelHeld_ = false;
  FlushInput();
}

bool TKesBattleScene::AnimationPlays() const {
  return (Kes().player && Kes().player->PartyAnimation().Playing()) ||
         (Kes().monsters && Kes().monsters->Animation().Playing());
}

bool TKesBattleScene::EventRuns() const { return scripter_->IsRunning(); }

void TKesBattleScene::Frame() {
  // Advances the battle by one frame without reading input or drawing; the callers do that. It is
  // entered from Update, NextFrame and the loop in CheckPages.
  if (Kes().screen) Kes().screen->Update();
  if (Kes().player) Kes().player->UpdateBattleFrame();
  if (Kes().monsters) Kes().monsters->UpdateFrame();
  display_->UpdateFrame(EventRuns());

  // The countdowns run only in this phase. ShowDefeat and ShowVictory change phase_ first, so the
  // frames they run from inside do not start them a second time. Defeat is asked first and wins
  // when both are pending.
  if (phase_ == Running) {
    if (defeatPending_) {
      if (--endCountdown_ <= 0) ShowDefeat();
    } else if (victoryPending_) {
      if (--endCountdown_ <= 0) ShowVictory();
    }
    EndCheck();
    const bool messageShowing = Kes().messageWindow && Kes().messageWindow->Exists();
    // Troop pages, a message and a held cancel key each keep the player's choices waiting.
    if (opened_ && !EventRuns() && !messageShowing && !cancelHeld_) UpdateWindows();
  }
  // Commands of a page are held while an animation plays, so that the next one does not overtake
  // it.
  if (EventRuns() && !AnimationPlays()) scripter_->RunFrame();
  if (!EventRuns() && messages_) messages_->Update();
  if (Kes().messageWindow) Kes().messageWindow->Update();
  if (eventCheckPending_ && !AnimationPlays() && !checkingPages_) {
    // Cleared before the check, because CheckPages runs frames of its own that come through here
    // again.
    eventCheckPending_ = false;
    CheckPages(2, actingUnit_);
  }
  UpdateTimers();
  if (kes::Startup().testPlayMode && Kes().host && Kes().host->ReadInput().keys[static_cast<int>(platform::HostKey::F9)])
    OpenDebugScene();
}

void TKesBattleScene::UpdateTimers() {
  TKesgTimers* timers = Kes().timers;
  if (!timers) return;
  const bool first = timers->timer1Active && timers->timer1InBattle;
  const bool second = timers->timer2Active && timers->timer2InBattle;
  // If neither timer is set to run in battles, both stand still until the map is back.
  if (!first && !second) return;
  timers->UpdateTimers();
  // One timer at zero is enough, but only one that is running in this battle; a stopped timer
  // standing at 0 does not end it.
  if ((first && timers->TimerSeconds(0) == 0) || (second && timers->TimerSeconds(1) == 0)) EndBattle(Abort);
}

void TKesBattleScene::OpenDebugScene() {
  TKesScene* debug = Kes().scenes[sceneDebug];
  if (!debug) return;
  TKesgSystem& system = System();
  system.SceneId = sceneDebug;
  // The debug scene gets a whole loop of its own inside this frame, so the battle stands still
  // until the scene number changes. The number is tested again after Update so that a scene just
  // left is not drawn once more.
  while (system.SceneId == sceneDebug) {
    if (Kes().input) Input().Update();
    debug->Update();
    if (system.SceneId != sceneDebug) break;
    if (LagAllowsDrawing()) {
      debug->Draw();
      Kes().draw->Present();
    }
    Kes().draw->Wait();
  }
  // The debug scene hands back to the map; a visit from a battle comes back here.
  if (system.SceneId == sceneField) system.SceneId = sceneBattle;
  FlushInput();
}

void TKesBattleScene::EndCheck() {
  if (phase_ != Running) return;
  bool anyPresent = false, allDown = true;
  for (int i = 0; i < MemberCount(); ++i)
    if (TKesgPlayerItem* member = Member(i)) {
      anyPresent = anyPresent || member->Present;
      allDown = allDown && member->IsIncapacitated();
    }
  // Nobody present means that all have run, or that the party is empty. EndBattle throws, so an
  // empty party does not reach the test below, where allDown would still be true.
  if (!anyPresent) EndBattle(Escape);
  // Defeat is tested before victory and returns: if both sides fall together, the party has lost.
  if (allDown) {
    // This runs every frame, and more often around pages; setting the countdown again each time
    // would keep it from reaching 0.
    if (!defeatPending_) {
      defeatPending_ = true;
      endCountdown_ = kEndCountdown;
    }
    return;
  }
  bool enemyAlive = false;
  for (int i = 0; i < EnemyCount(); ++i) enemyAlive = enemyAlive || Enemy(i)->IsAlive();
  // A troop with nobody alive is beaten, and so is an empty one. The target windows close because
  // there is nothing left to aim at.
  if (!enemyAlive && !victoryPending_) {
    victoryPending_ = true;
    endCountdown_ = kEndCountdown;
    if (enemyTarget_) enemyTarget_->Dispose();
    if (conditionLine_) conditionLine_->Dispose();
  }
}

void TKesBattleScene::ShowVictory() {
  TKesgSystem& system = System();
  // Set first, so that the frames run by Wait and ShowPool below skip the countdown and EndCheck.
  phase_ = VictoryShown;
  CloseActorCommand();
  for (int i = 0; i < MemberCount(); ++i)
    if (TKesgPlayerItem* member = Member(i); member && member->Hp > 0) display_->SetPose(*member, TKesBattleDisplay::kVictory);
  system.PlayMusic(system.GetMusic(TKesSystem::VictoryMusic));
  Wait(30, 30);
  if (messages_) messages_->Dispose();

  int32_t exp = 0, gold = 0;
  std::vector<int32_t> drops;
  for (int i = 0; i < EnemyCount(); ++i) {
    const TKesgMonsterItem& enemy = *Enemy(i);
    // Enemies that fled or are still hidden bring nothing. EnemyFlees clears Present,
    // EnemyDefeated leaves it set, and that decides who counts here.
    if (!enemy.Present) continue;
    exp += enemy.Experience();
    gold += enemy.Gold();
    // Each enemy rolls for itself, so the same item can drop several times and is then listed and
    // added once for each.
    if (enemy.DropItem() > 0 && enemy.DropChance() >= kes::Random(100)) drops.push_back(enemy.DropItem());
  }
  TKesMessagePool* pool = Kes().messagePool;
  if (pool) {
    pool->Clear();
    pool->Append(Term(TKesVocabulary::Victory) + "\\|");
    if (exp > 0) pool->Append(Format("%d\001%s\\.", exp, Term(TKesVocabulary::ExperienceGained).c_str()));
    if (gold > 0)
      pool->Append(Format("%s\001%d%s%s\\.", Term(TKesVocabulary::GoldGainedBefore).c_str(), gold,
                          Term(TKesVocabulary::Currency).c_str(), Term(TKesVocabulary::GoldGainedAfter).c_str()));
    const TKesDatabase* db = Kes().database;
    for (const int32_t item : drops) {
      const TKesItemItem* record = db ? db->Items.Find(item) : nullptr;
      pool->Append(Format("%s%s\\.", record ? record->Name.c_str() : "", Term(TKesVocabulary::ItemFound).c_str()));
    }
    // Shows the totals before they are handed out. This pass also empties the pool, so the second
    // ShowPool below shows only what the gains have added.
    ShowPool();
  }
  for (int i = 0; i < MemberCount(); ++i)
    if (TKesgPlayerItem* member = Member(i); member && member->Hp > 0) member->GainExp(exp, true);
  if (Party()) {
    Party()->GainGold(gold);
    for (const int32_t item : drops) Party()->AddItems(item, 1);
  }
  ShowPool();
  EndBattle(Victory);
}

void TKesBattleScene::ShowDefeat() {
  TKesgSystem& system = System();
  phase_ = DefeatShown;
  CloseActorCommand();
  system.PlayMusic(system.GetMusic(TKesSystem::GameOverMusic));
  // With both numbers at 60 the decision key cannot shorten this pause.
  Wait(60, 60);
  if (TKesMessagePool* pool = Kes().messagePool) {
    pool->Clear();
    pool->Append(Term(TKesVocabulary::Defeat));
    ShowPool();
  }
  EndBattle(Defeat);
}

void TKesBattleScene::CarryOutNext() {
  if (actionQueue_.empty()) return;
  TKesgUnitItem* unit = actionQueue_.front();
  // The unit stays at the head of the queue while it acts. The pages may run many frames and
  // change the party, and PartyChanged takes those who left out of the queue, so the head is
  // compared again before the unit acts.
  CheckPages(1, unit);
  if (actionQueue_.empty() || actionQueue_.front() != unit) return;
  actingUnit_ = unit;
  // The rules are not ready to let the unit act; it keeps its place and is asked again in the next
  // update.
  if (rules_->CarryOut(*unit) == TKesBattleRules::Result::Wait) {
    // An actor whose action can no longer be carried out (its skill or item gone) stands idle
    // again: it leaves the queue and waits for its gauge and a new command, instead of holding
    // every unit behind it.
    if (unit->IsActor() && unit->ActionState == TKesgUnitItem::Idle && !actionQueue_.empty() &&
        actionQueue_.front() == unit)
      actionQueue_.pop_front();
    return;
  }
  if (unit->IsEnemy()) CheckPages(2, unit);
  // The action is used up and must not be carried out again. Defending is the exception: it stays
  // on the unit as its current action after its turn.
  if (!(unit->Action.Kind == Act::Basic && unit->Action.BasicType == Act::Defend)) unit->Action.Kind = Act::Nothing;
  if (unit->IsEnemy()) {
    unit->ActionState = TKesgUnitItem::Idle;
    // Asks for a second look once the animations have ended. Pages that ran in the check above are
    // held back by their done flags as long as no new action has been queued.
    eventCheckPending_ = true;
  }
  // Pages run since may have taken the unit out; popping without this test would throw away
  // somebody else's action.
  if (!actionQueue_.empty() && actionQueue_.front() == unit) actionQueue_.pop_front();
  EndCheck();
}

void TKesBattleScene::EndBattle(Outcome outcome) {
  // Every path through this function ends in a throw, so callers need no return after it and code
  // behind a call does not run. The outcome is stored and reported first, while the battle is
  // still whole.
  TKesgSystem& system = *Kes().system;
  kes::TKesBattleRequest& request = Kes().battle;
  lastOutcome_ = outcome;
  rules_->outcome = outcome;
  if (request.outcome) request.outcome(static_cast<uint8_t>(outcome));
  // Covers all actors, not just the party, so those who left during the battle are cleaned up too.
  if (TKesgPlayer* actors = Kes().player)
    for (size_t i = 0; i < actors->Count(); ++i) actors->ActorAt(static_cast<int64_t>(i)).EndBattleCleanup();

  // The screen is erased while the battle picture still exists; Reset then closes the windows and
  // clears the troop. phase_ is set after Reset, which would put it back to Running.
  EraseScreen(system.GetTransition(TKesSystem::BattleEndErase));
  Reset();
  phase_ = Ended;
  if (Kes().screen) Kes().screen->ClearFlash();

  if (kes::Startup().battleTestMode) {
    for (int frame = 0; frame < kBattleTestLinger; ++frame) TransitionFrame();
    system.SceneId = sceneGameOver;
    throw EKesBattleEnd();
  }
  const TKesDatabase* db = Kes().database;
  const bool defeatHandled = db && db->Battle.DefeatHandling != 0;
  // In a battle called by an event only defeatContinues avoids the game over. In any other battle
  // a DefeatHandling other than 0 in the database does so as well. The game over path leaves
  // before the battle is counted.
  if (outcome == Defeat && !request.defeatContinues && (request.calledByEvent || !defeatHandled)) {
    system.SceneId = sceneGameOver;
    throw EKesBattleEnd();
  }

  if (TKesgPartyInfo* party = Party()) {
    // An outcome that is none of the three below, such as an expired timer, counts as a battle and
    // nothing more.
    party->CountBattle();
    if (outcome == Victory) party->CountVictory();
    if (outcome == Escape) party->CountEscape();
    if (outcome == Defeat) party->CountDefeat();
  }
  if (Kes().refreshMapEvents) Kes().refreshMapEvents();
  system.SceneId = sceneField;
  ShedBattleOnlyArmorConditions();
  if (outcome == Defeat && !request.calledByEvent && db) AfterDefeatOnTheMap(db->Battle);
  TKesMusic music;
  // Works on a copy, so that taking out the fade-in does not change the music stored in the
  // system.
  music.CopyFrom(system.BattleReturnMusic);
  music.FadeIn = 0;
  system.PlayMusic(music);
  TKesFieldScene* field = Field();
  // If the screen was black before the battle, it is left erased and whoever darkened it has to
  // show it again.
  if (field && !request.screenWasBlack) field->ShowScreen(system.GetTransition(TKesSystem::BattleEndShow));
  if (field) field->BattleEnded();
  throw EKesBattleEnd();
}

// ---- troop pages ------------------------------------------------------------------------------

const TKesMonGroupItem* TKesBattleScene::Troop() const {
  return Kes().database ? Kes().database->Troops.Find(Kes().battle.troopId) : nullptr;
}

void TKesBattleScene::CheckPages(int phase, const TKesgUnitItem* acting) {
  // Frames run by the loop below come back here through Frame, and the first test stops them.
  // gaugesRun_ is false once the party has fled, so no page starts during the escape.
  if (checkingPages_ || !gaugesRun_ || !started_) return;
  if (phase == 2) {
    const bool message = (messages_ && messages_->IsOpen()) || (Kes().messageWindow && Kes().messageWindow->IsOpen());
    if (message || scripter_->IsWaiting() || scripter_->WaitingForDecision) return;
  }
  const TKesMonGroupItem* troop = Troop();
  if (!troop) return;
  TFlagScope checking(checkingPages_);
  EndCheck();
  // Finishes what is running, then starts the next page, until none qualifies. With two fitting
  // pages the first pass runs no frames and starts page 1, the second runs it to its end and
  // starts page 2, and the third runs that and leaves. EndCheck comes before each start, so an
  // escape made by one page ends the battle before the next begins.
  for (;;) {
    while (scripter_->IsRunning()) {
      if (Kes().input) Input().Update();
      ++System().FrameCount;
      Frame();
      if (System().SceneId == sceneGameOver) break;
      // The last frame of a page is not shown on its own; the next frame drawn includes its
      // effects.
      if (scripter_->IsRunning()) TransitionFrame();
    }
    if (System().SceneId == sceneGameOver) {
      // Game over reached inside a page: the battle is over with it.
      Reset();
      phase_ = Ended;
      throw EKesBattleEnd();
    }
    EndCheck();
    if (!scripter_->StartNextPage(*troop, phase, acting)) break;
  }
}

// ---- messages ---------------------------------------------------------------------------------

void TKesBattleScene::ShowLine(const std::string& text, int minFrames, int maxFrames) {
  // The arguments are the shortest and the longest time, while Wait takes the longest first.
  // Without the window the pause is kept, so the battle has the same pace.
  if (messages_) {
    messages_->OpenMessages(SmallWindows());
    messages_->SetLine(0, text);
  }
  Wait(maxFrames, minFrames);
  if (messages_) {
    messages_->ClearLines();
    messages_->Dispose();
  }
}

void TKesBattleScene::ShowPool() {
  TKesMessagePool* pool = Kes().messagePool;
  TKesMessageWindow* window = Kes().messageWindow;
  if (!pool) return;
  if (!window) {
    // Without a window the texts are dropped, so they cannot turn up in a later message.
    pool->Clear();
    return;
  }
  // Blocks until every text has been shown and closed. NextFrame updates the message window
  // through Frame, and that lets the inner wait end. Empty texts are skipped, and if nothing else
  // is left the window is disposed.
  while (pool->Count() > 0) {
    window->PrepareOneLine();
    while (pool->Count() > 0 && window->LineCount() == 0) {
      const std::string text = pool->TakeFirst();
      if (!text.empty()) window->AddLine(text);
    }
    if (window->LineCount() == 0) {
      window->Dispose();
      break;
    }
    while (window->Exists()) NextFrame();
  }
}

// ---- what the rules show ----------------------------------------------------------------------

bool TKesBattleScene::Busy() const { return AnimationPlays(); }

void TKesBattleScene::Message(const std::string& text, int minFrames, int maxFrames) {
  ShowLine(text, minFrames, maxFrames);
}

void TKesBattleScene::Animation(int animationId, Side side, int index) {
  if (side == Side::Party) {
    if (Kes().player) Kes().player->PlayPartyAnimation(animationId, 0, index);
  } else if (Kes().monsters) {
    // An animation for the whole screen runs on the enemy side, with a special target in place of
    // a position.
    Kes().monsters->PlayEnemyAnimation(animationId, 0, side == Side::Screen ? TKesgBattleAnimation::WholeScreen : index);
  }
  // Returns when the animation has ended, or after 600 frames at the latest.
  for (int frame = 0; frame < kMaxMotionFrames && AnimationPlays(); ++frame) NextFrame();
}

void TKesBattleScene::StepOut(TKesgPlayerItem& actor) {
  const Act& a = actor.Action;
  // Only an action against a single enemy has somebody to step towards; for the others the display
  // gets null.
  const TKesgUnitItem* target = a.TargetKind == Act::OneEnemy ? Enemy(a.TargetIndex) : nullptr;
  display_->StepOut(actor, target);
  for (int frame = 0; frame < kMaxMotionFrames && !display_->MotionDone(actor); ++frame) NextFrame();
}

void TKesBattleScene::Strike(TKesgPlayerItem& actor, const std::vector<TKesgUnitItem*>& targets) {
  display_->BeginStrike(actor, targets);
  // Waits only until the blow lands, not until the motion is over, so the caller can show the hit
  // at the right moment. StepBack waits for the rest.
  for (int frame = 0; frame < kMaxMotionFrames && !display_->StrikeReached(actor); ++frame) NextFrame();
}

void TKesBattleScene::StepBack(TKesgPlayerItem& actor) {
  display_->StepBack(actor);
  for (int frame = 0; frame < kMaxMotionFrames && !display_->MotionDone(actor); ++frame) NextFrame();
}

void TKesBattleScene::ActorPose(TKesgPlayerItem& actor, Pose pose) {
  switch (pose) {
    case Pose::Defend: display_->SetPose(actor, TKesBattleDisplay::kDefend); break;
    case Pose::Escape: display_->SetPose(actor, TKesBattleDisplay::kEscape); break;
    case Pose::Item: display_->SetPose(actor, TKesBattleDisplay::kItem); break;
    case Pose::Idle: display_->SetPose(actor, TKesBattleDisplay::kSettle); break;
    case Pose::ChangeRow: display_->SetPose(actor, TKesBattleDisplay::kRowChange); break;
    case Pose::Damage:
      // Must be noted before SetPose changes it.
      actor.PoseBeforeHit = actor.Pose;
      display_->SetPose(actor, TKesBattleDisplay::kHit);
      break;
  }
}

void TKesBattleScene::Blink(TKesgUnitItem& unit, int frames) {
  // Only enemies have this timer; for a hero the cast gives null and nothing happens.
  if (auto* enemy = dynamic_cast<TKesgMonsterItem*>(&unit)) enemy->BlinkTimer = frames;
}

void TKesBattleScene::Collapse(TKesgUnitItem& unit) {
  if (auto* enemy = dynamic_cast<TKesgMonsterItem*>(&unit)) enemy->CollapseTimer = 36;
}

void TKesBattleScene::FadeAway(TKesgUnitItem& unit, int frames) {
  auto* enemy = dynamic_cast<TKesgMonsterItem*>(&unit);
  if (!enemy) return;
  // Self-destruction grows and fades; running away fades like a collapse.
  if (unit.Action.Kind == Act::Basic && unit.Action.BasicType == Act::SelfDestruct) enemy->FadeTimer = frames;
  else enemy->CollapseTimer = 36;
}

void TKesBattleScene::FlashScreen(int r, int g, int b, int strength, int frames) {
  if (Kes().screen) Kes().screen->FlashScreen(r, g, b, strength, frames, TKesgScreen::FlashOnce);
}

void TKesBattleScene::CheckTroopPages(int phase) { CheckPages(phase, actingUnit_); }

// Takes the plain number used by the rules and the scripter. Values outside 0 to 3 are moved to
// the nearer end before the cast: -1 becomes 0 and 7 becomes 3.
void TKesBattleScene::EndBattle(int outcome) { EndBattle(static_cast<Outcome>(std::clamp(outcome, 0, 3))); }

void TKesBattleScene::FinishActing(TKesgUnitItem& unit) {
  unit.ActionState = TKesgUnitItem::Idle;
  // Only marks the check after the action; Frame makes it once no animation plays and no other
  // check is under way.
  eventCheckPending_ = true;
}

// ---- what the troop's pages ask ---------------------------------------------------------------

void TKesBattleScene::PartyFlees() {
  // Stops the gauges and also keeps CheckPages from starting anything new; Reset turns it on
  // again. The battle itself ends in the next EndCheck that finds no member present.
  gaugesRun_ = false;
  for (int i = 0; i < MemberCount(); ++i) {
    TKesgPlayerItem* m = Member(i);
    if (!m || m->IsIncapacitated()) continue;
    display_->SetPose(*m, TKesBattleDisplay::kEscape);
    m->Present = false;
  }
}

void TKesBattleScene::EnemyFlees(TKesgMonsterItem& enemy) {
  Play(TKesSystem::EscapeSound);
  enemy.Present = false;
  enemy.CollapseTimer = 36;
}

void TKesBattleScene::EnemyDefeated(TKesgMonsterItem& enemy) { enemy.CollapseTimer = 36; }

void TKesBattleScene::BackdropChanged() { display_->LoadBackdrop(Kes().battle.backdropName, Kes().battle.terrainId); }

void TKesBattleScene::PartyChanged(TKesgPlayerItem* joined) {
  TKesgPlayer* heroes = Kes().player;
  if (!started_ || !heroes) return;
  if (joined) heroes->JoinBattle(*joined, autoMode_);
  heroes->Reposition();
  // Ready slots and cursors hold positions, which shift when somebody joins or leaves. This copy
  // of the old order must be taken before LinkSides replaces linked_; positionNow looks up who
  // stood at an old position and returns where that member stands now, or -1.
  const std::vector<TKesgPlayerItem*> before = linked_;
  LinkSides();
  const auto positionNow = [&](int position) {
    const TKesgPlayerItem* member = position >= 0 && position < static_cast<int>(before.size()) ? before[position] : nullptr;
    return member ? member->PartyPosition() : -1;
  };
  // Those still in the party close up from slot 0 in their old order. If B leaves A, B, C while
  // the slots hold 2, 1, then C is now at 1 and B gives -1, so the result is 1 followed by -1.
  std::array<int, 5> ready{-1, -1, -1, -1, -1};
  for (int k = 0, n = 0; k < 4; ++k)
    if (const int p = positionNow(readyQueue_[k]); p >= 0) ready[n++] = p;
  readyQueue_ = ready;
  statusCursor_ = positionNow(statusCursor_);
  // Unlike statusCursor_, where -1 means nobody, this cursor falls back to the first member.
  allyCursor_ = std::max(0, positionNow(allyCursor_));
  // Who left stops acting: its command is dropped and nobody waits for it.
  for (TKesgPlayerItem* member : before) {
    if (!member || member->PartyPosition() >= 0) continue;
    member->Action.Reset();
    member->ActionState = TKesgUnitItem::Idle;
    // The queue holds plain pointers, so a member who left must not stay in it. CarryOutNext is
    // prepared for its unit to vanish this way.
    std::erase(actionQueue_, member);
  }
  // The actor being commanded may have moved, or left: then its windows close and the choice goes
  // back to picking an actor.
  if (activeActor_) {
    activeActorIndex_ = activeActor_->PartyPosition();
    if (activeActorIndex_ < 0) {
      CloseActorCommand();
      if (inputState_ == ActorCommand) inputState_ = ChooseActor;
    }
  }
  if (status_ && status_->Exists()) {
    status_->Refresh();
    if (statusCursor_ >= 0) status_->SetIndex(statusCursor_);
  }
  if (actorCommand_ && actorCommand_->Exists()) actorCommand_->Refresh();
}

void TKesBattleScene::EquipmentChanged(TKesgPlayerItem& hero) {
  // Also when the hand is empty now: the weapon it held must not go on being drawn.
  if (started_ && hero.Graphics()) hero.LoadWeaponGraphics();
}

void TKesBattleScene::LinkSides() {
  std::vector<TKesgUnitItem*> party, troop;
  linked_.clear();
  for (int i = 0; i < MemberCount(); ++i) {
    TKesgPlayerItem* member = Member(i);
    // Empty places are kept here as null so that an index equals the party position, which
    // PartyChanged relies on. The rules get the list without them.
    linked_.push_back(member);
    if (member) party.push_back(member);
  }
  for (int i = 0; i < EnemyCount(); ++i) troop.push_back(Enemy(i));
  rules_->SetSides(std::move(party), std::move(troop));
}

// Nothing to do: RunFrame has already returned for this frame, and Frame calls it again in the
// next one.
void TKesBattleScene::InterpreterStopped() {}

// ---- the picture ------------------------------------------------------------------------------

void TKesBattleScene::Draw() {
  TCobaltBoard& board = Kes().draw->Board();
  if (!started_) {
    board.Clear();
    return;
  }
  display_->Draw(board);
  // The order is that of drawing: messages and the condition line come after the lists and lie
  // over them, and the message window follows on top of all.
  for (TKesWindow* window : std::initializer_list<TKesWindow*>{status_.get(), partyCommand_.get(), actorCommand_.get(),
                                                                enemyTarget_.get(), skills_.get(), items_.get(),
                                                                messages_.get(), conditionLine_.get()})
    if (window && window->Exists()) window->Draw(board);
  if (Kes().messageWindow && Kes().messageWindow->Exists()) Kes().messageWindow->Draw(board);
  const int frame = System().FrameCount;
  TKesSystemGraphic& skin = System().Graphic();
  if (inputState_ == ChooseActor && Layout() != 0 && statusCursor_ >= 0)
    if (const TKesgPlayerItem* m = Member(statusCursor_)) DrawMemberArrow(board, skin, *m, frame);
  // The arrows follow the same cursors the player moves; a cursor that points at nobody draws
  // none.
  if (inputState_ == ActorCommand && choosing_ == Choice::Enemy && enemyTarget_)
    if (const TKesgMonsterItem* e = Enemy(enemyTarget_->CurrentEnemy())) DrawTargetArrow(board, skin, *e, frame);
  if (inputState_ == ActorCommand && choosing_ == Choice::Ally)
    if (const TKesgPlayerItem* m = Member(allyCursor_)) DrawTargetArrow(board, skin, *m, frame);
  DrawBattleTimers(board, skin);
}

// ---- for the state dump -----------------------------------------------------------------------

std::string TKesBattleScene::ActiveWindow() const {
  // An empty name means that no window takes input. With layout 0 there is neither a party command
  // nor a status choice, so both give an empty name.
  if (!opened_ || phase_ != Running) return "";
  switch (inputState_) {
    case PartyCommand: return Layout() == 0 ? "" : "party";
    case ChooseActor: return Layout() == 0 || statusCursor_ < 0 ? "" : "status";
    case ActorCommand:
      switch (choosing_) {
        case Choice::Command: return "actor";
        case Choice::Enemy: return "enemy";
        case Choice::Ally: return "ally";
        case Choice::Skill: return "skill";
        case Choice::Item: return "item";
      }
      return "";
    default: return "";
  }
}

int TKesBattleScene::ActiveCursor() const {
  // Built on ActiveWindow so that name and cursor agree; -1 stands for no cursor.
  const std::string window = ActiveWindow();
  if (window == "party" && partyCommand_) return partyCommand_->Index();
  if (window == "status") return statusCursor_;
  if (window == "actor" && actorCommand_) return actorCommand_->Index();
  if (window == "enemy" && enemyTarget_) return enemyTarget_->CurrentEnemy();
  if (window == "ally") return allyCursor_;
  if (window == "skill" && skills_) return skills_->Index();
  if (window == "item" && items_) return items_->Index();
  return -1;
}

int TKesBattleScene::ActiveActorId() const { return activeActor_ ? activeActor_->Id : 0; }
