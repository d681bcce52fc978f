#pragma once
// The interpreter core: a call stack of script frames and the execution of one command line at a
// time. An interpreter runs lines within a game frame until one has to wait, and picks up there in
// a later frame. TKesgRegularScripter is the kind every parallel map event and parallel common
// event owns: its script starts over from the top when it ends.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_EventScript.h"

class TKesgCharacter;
class TKesgEventItem;
class TKesgPlayerItem;

// One frame of the call stack. It runs its own copy of the lines, so a page change or a database
// edit cannot pull them away while it runs. Saved with its lines packed into one block.
class TKesgScriptData : public TCatalogItem {
 public:
  // `id` is the frame's stack position, 1 for the bottom.
  explicit TKesgScriptData(int32_t id) : TCatalogItem(id) {}
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Read(TChunkReader& r) override;
  void Write(TChunkWriter& w) override;

  TKesEventScriptList Commands;
  int32_t Index = 0;
  // The map event the script belongs to; 0 for common events and after a map change.
  int32_t EventId = 0;
  bool StartedByKey = false;
  // Outcomes of the structures opened in this frame, by indent; grown on demand, never shrunk.
  std::vector<uint8_t> BranchMemory;

 private:
  // The packed lines and the sizes in front of the blocks: filled only while writing or reading.
  int32_t commandBlockSize_ = 0;
  std::vector<uint8_t> commandBlock_;
  int32_t branchMemorySize_ = 0;
};

// The call stack, the top frame last. Frames are shared so that the command running in a frame
// keeps it alive even when that command empties the stack (a page change resets the interpreter).
// Saved as a list of frames by stack position.
class TKesgScriptDataList : public TCatalog {
 public:
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override { return std::make_unique<TKesgScriptData>(id); }
  void Read(TChunkReader& r) override;
  void Write(TChunkWriter& w) override;

  size_t Count() const { return frames_.size(); }
  bool Empty() const { return frames_.empty(); }
  // Raises "Event script referenced an event that does not exist." when no frame has the id.
  TKesgScriptData& ById(int32_t id) const;
  TKesgScriptData& Push(int32_t eventId, const TKesEventScriptList& commands, bool startedByKey = false);
  std::shared_ptr<TKesgScriptData> Top() const { return frames_.empty() ? nullptr : frames_.back(); }
  void Pop() { frames_.pop_back(); }
  void Clear() { frames_.clear(); }

 private:
  std::vector<std::shared_ptr<TKesgScriptData>> frames_;
};

// Saved as one record: the call stack and every pending wait and key-input setting.
class TKesgBaseScripter : public TCatalogBaseItem {
 public:
  // At most this many lines per interpreter and game frame, so a script that never waits cannot
  // stall the game.
  static constexpr int kCommandsPerFrame = 10000;

  TKesgBaseScripter() = default;
  virtual ~TKesgBaseScripter() = default;
  TKesgBaseScripter(const TKesgBaseScripter&) = delete;
  TKesgBaseScripter& operator=(const TKesgBaseScripter&) = delete;

  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // Idle: no frames, nothing pending.
  void Reset() override;
  // Reset, then one frame running a copy of `commands` for the event `eventId` (0: none).
  void Start(int32_t eventId, const TKesEventScriptList& commands);
  bool IsRunning() const { return !CallStack.Empty(); }
  bool IsWaiting() const { return WaitFrames > 0; }
  // The frame that runs; a failed consistency check when there is none.
  TKesgScriptData& TopFrame() const;
  // Runs the next line of the top frame. False when the interpreter has to stop for this game frame.
  bool ExecuteCommand();
  // Ends the top frame. The bottom frame of an event's script releases its event.
  virtual void EndScript();
  // One game frame of work.
  virtual void RunFrame() = 0;

  // Character ids of scripts; any other number is a map event's id.
  enum : int32_t { kHeroId = 10001, kBoatId = 10002, kShipId = 10003, kAirshipId = 10004, kThisEventId = 10005 };
  // Raises the missing-event message for an event the map lacks.
  TKesgCharacter& CharacterById(int32_t id) const;
  // The key code of the buttons the last key input accepts: of this frame's presses, or of the
  // buttons held.
  int32_t ReadKey(bool newlyPressed) const;
  // Moves the top frame's index to the next line at the indent of `line`: the next case of the
  // structure, or its closing line.
  void SkipBranch(const TKesEventScriptLine& line);
  // Pushes the frame of a called common event (code 1005, or 12330 naming one) or event page
  // (12330). Raises "Event call stack overflow." beyond 1001 frames.
  void CallScript(const TKesEventScriptLine& line);
  // The deepest a call chain may go.
  static constexpr size_t kMaxFrames = 1001;

  TKesgScriptDataList CallStack;
  int32_t WaitFrames = 0;
  bool WaitingForMessage = false;
  bool WaitingForMovement = false;
  bool WaitingForKey = false;
  bool WaitingForDecision = false;
  bool EndOnEscape = false;
  int32_t KeyVariable = 0;
  bool AcceptDirections = false;
  bool AcceptDecision = false;
  bool AcceptCancel = false;
  bool AcceptNumbers = false;
  bool AcceptSymbols = false;
  bool AcceptShift = false;
  bool AcceptDown = false;
  bool AcceptLeft = false;
  bool AcceptRight = false;
  bool AcceptUp = false;
  bool TimingEnabled = false;
  int32_t TimingVariable = 0;
  int32_t TimingCounter = 0;

 protected:
  // The map event a frame belongs to, or null when it has none or the current map lacks it.
  static TKesgEventItem* FrameEvent(const TKesgScriptData& frame);
  // What the message window tells the interpreter.
  struct MessageWindowState {
    bool open = false;
    // Closing while its stay-open flag is set: the next message may already go in.
    bool closingAndStaysOpen = false;
  };
  static MessageWindowState MessageWindow();
  // The frame's outcome of the structure opened at `indent`, grown on demand.
  static uint8_t& Memory(TKesgScriptData& frame, int32_t indent);
  // Codes the core has no entry for; the battle interpreter carries out the battle-only commands
  // here (`line` has just been passed). On the map they do nothing.
  virtual void RunBattleCommand(TKesgScriptData&, const TKesEventScriptLine&) {}
  // What a battle follows as scripts change the party or a hero's equipment: the hero who joined
  // (null when nobody did) is readied for the fight and every member's place and window is linked
  // anew; a re-equipped hero's weapon pictures are loaded again. On the map nothing follows.
  virtual void PartyChanged(TKesgPlayerItem* /*joined*/) {}
  virtual void EquipmentChanged(TKesgPlayerItem& /*hero*/) {}

 private:
  // The pending results of earlier waiting commands; false while one still holds the script.
  bool PendingResultsAllow();
  // Lines that must not start while the message window shows something.
  static bool BlockedByMessageWindow(int32_t code);
  // The command table: `line` has just been passed (Index already points past it).
  void RunCommand(TKesgScriptData& frame, const TKesEventScriptLine& line);

  // Message, choice and flow commands.
  void ShowMessage(TKesgScriptData& frame, const TKesEventScriptLine& line);
  void MessageOptions(const TKesEventScriptLine& line);
  void ChooseFace(const TKesEventScriptLine& line);
  void ShowChoices(TKesgScriptData& frame, const TKesEventScriptLine& line);
  void ChoiceCase(TKesgScriptData& frame, const TKesEventScriptLine& line);
  // A case of a scene's outcome (the shop's, the inn's, the battle's): its body runs when the
  // outcome the scene left is `number`, which is then used up.
  void OutcomeCase(TKesgScriptData& frame, const TKesEventScriptLine& line, int number);
  void InputNumber(const TKesEventScriptLine& line);
  void Wait(const TKesEventScriptLine& line);
  void KeyInput(const TKesEventScriptLine& line);
  void ConditionalBranch(TKesgScriptData& frame, const TKesEventScriptLine& line);
  void ElseCase(TKesgScriptData& frame, const TKesEventScriptLine& line);
  void JumpToLabel(TKesgScriptData& frame, const TKesEventScriptLine& line);
  void LoopEnd(TKesgScriptData& frame, const TKesEventScriptLine& line);
  void BreakLoop(TKesgScriptData& frame);
  bool Condition(const TKesgScriptData& frame, const TKesEventScriptLine& line) const;
  // System settings, hero visibility, character flashes, move routes, music and sounds.
  void WorldCommand(const TKesEventScriptLine& line);
  void ScreenCommand(const TKesEventScriptLine& line);
  // Plays a movie over the game area (code 11560).
  void PlayMovie(const TKesEventScriptLine& line);
  // Hands the game to another scene: the shop, name entry, the save screen, the main menu, game
  // over, the title; and the battle and inn, whose outcomes come back into the branch memory.
  void SceneCommand(const TKesEventScriptLine& line);
  void StartBattle(const TKesEventScriptLine& line);
  // Where a scene reports its outcome into the frame's branch memory at `indent`.
  static std::function<void(uint8_t)> OutcomeWriter(const std::shared_ptr<TKesgScriptData>& frame, int32_t indent);
  void Inn(const TKesEventScriptLine& line);
  // After the inn's question has closed: the answer into the branch memory, and for a stay the
  // price paid and the night's rest. False while the question is still shown.
  bool InnDecided();
  // Teleports, positions, cell queries, erasing and showing the screen, and the view's pan.
  void PlaceCommand(const TKesEventScriptLine& line);
  // A map event by a script's id (10005: the top frame's event); raises the missing-event message.
  TKesgCharacter& EventById(int32_t id) const;
  // Switch, variable and timer commands.
  void SwitchOperation(const TKesEventScriptLine& line);
  void VariableOperation(const TKesgScriptData& frame, const TKesEventScriptLine& line);
  void TimerOperation(const TKesEventScriptLine& line);
  // Gold and the inventory.
  void ChangeGold(const TKesEventScriptLine& line);
  void ChangeItems(const TKesEventScriptLine& line);
  // The operand of a variable operation, drawn anew for every target variable.
  static int32_t VariableOperand(const TKesgScriptData& frame, const TKesEventScriptLine& line);
  // A constant (kind 0) or the variable it names (kind 1), as the gold, item, timer, party and
  // actor commands read their amounts and ids; 0 for any other kind.
  static int32_t Operand(int32_t kind, int32_t value);
  // Party membership, and the heroes: experience, levels, stats, skills, equipment, HP, SP,
  // conditions, the simulated attack, class and battle commands; names, titles, sprites and faces.
  void ChangePartyMembers(const TKesEventScriptLine& line);
  void ActorCommand(const TKesEventScriptLine& line);
  void ActorAppearance(const TKesEventScriptLine& line);
  // Applies `apply` to the whole party, one hero by id or one by the id a variable holds
  // (argument 0 = 0, 1, 2; the id in argument 1); then, on the field, the game may be over.
  void ForEachTargetActor(const TKesEventScriptLine& line, const std::function<void(TKesgPlayerItem&)>& apply);

  // The choice the message window reports, and the structure waiting for it.
  int choiceResult_ = -1;
  std::weak_ptr<TKesgScriptData> choiceFrame_;
  int32_t choiceIndent_ = -1;
  // The inn's question, answered like a choice, and what a stay costs.
  bool innPending_ = false;
  int innResult_ = -1;
  std::weak_ptr<TKesgScriptData> innFrame_;
  int32_t innIndent_ = -1;
  int32_t innPrice_ = 0;
  // The structure of the last battle started, for the end-on-escape check.
  std::weak_ptr<TKesgScriptData> battleFrame_;
  int32_t battleIndent_ = -1;
};

// The one main interpreter of the map: it runs the scripts of started events and auto-start
// common events one at a time, and shows pooled messages.
class TKesgScripter : public TKesgBaseScripter {
 public:
  void RunFrame() override;

 private:
  // Takes up the next script to run: an auto-start common event, then a started map event.
  void StartWork();
  // Moves queued texts into the message window; true when the pool had something.
  bool ShowPooledMessages();
};

// A parallel-process interpreter: runs its script over and over, at most once through per frame.
class TKesgRegularScripter : public TKesgBaseScripter {
 public:
  void RunFrame() override;
  // A lone frame starts over from the top instead of ending.
  void EndScript() override;
};
