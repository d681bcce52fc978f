/*
 * Builds the running game, drives its main loop and takes it down again. FormCreate makes the
 * drawing object and settles the start settings; FormShow then loads the data, creates the saved
 * state and the scenes, and publishes them through the shared Kes() record, by which the rest of
 * the game reaches them. The form owns these objects and Kes() holds plain pointers, so
 * FormDestroy has to clear each pointer it retires. The loop resets the game once, then updates,
 * draws and waits for whichever scene the system's SceneId names.
 */
#include "app/FormKesGameMain.h"

#include <charconv>
#include <chrono>
#include <stdexcept>

#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "app/LS_Debug.h"
#include "app/LS_GameOver.h"
#include "app/LS_Name.h"
#include "app/LS_SaveFile.h"
#include "app/LS_Shop.h"
#include "app/LS_Title.h"
#include "game/Startup.h"
#include "data/CodePage.h"
#include "app/IniFile.h"
#include "audio/AudioEngine.h"
#include "audio/MovieSound.h"
#include "audio/Harmony.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"
#include "battle/LS_Battle.h"
#include "menu/LS_Menu.h"
#include "world/KesMessageWindow.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_SaveData.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "gfx/GR_CharSet.h"
#include "gfx/GR_ChipSet.h"
#include "world/FieldDraw.h"
#include "world/KesGameWindowHost.h"
#include "world/LS_Field.h"
#include "world/LS_MapView.h"

namespace {
// Eight ids have a case of their own; any other id gets the debug scene.
std::unique_ptr<TKesScene> CreateGameScene(int id) {
  switch (id) {
    case sceneField: return std::make_unique<TKesFieldScene>();
    case sceneMenu: return std::make_unique<TKesMenuScene>();
    case sceneBattle: return std::make_unique<TKesBattleScene>();
    case sceneShop: return std::make_unique<TKesShopScene>();
    case sceneName: return std::make_unique<TKesNameScene>();
    case sceneSaveFile: return std::make_unique<TKesSaveFileScene>();
    case sceneTitle: return std::make_unique<TKesTitleScene>();
    case sceneGameOver: return std::make_unique<TKesGameOverScene>();
    default: return std::make_unique<TKesDebugScene>();
  }
}
// A data file of the game folder in any case; when there is none, the path it should have, so the
// error names it.
std::string GameDataFile(const char* name) {
  std::string path = kes::FindGameFile(name);
  return path.empty() ? kes::Startup().programFolder + name : path;
}
}  // namespace

// Both arguments are kept as references, so the host and the options must outlive the form.
TFormKesGameMain::TFormKesGameMain(platform::Host& host, const kes::TLaunchOptions& options)
    : host_(host), options_(options) {}

// FormDestroy may have run already, so its steps have to bear a second pass over empty pointers.
TFormKesGameMain::~TFormKesGameMain() { FormDestroy(); }

void TFormKesGameMain::FormCreate() {
  draw_ = std::make_unique<TCobaltDraw>(host_);
  // The loop uses the input, the saved state and the scenes, so this callback must not run before
  // FormShow has finished.
  draw_->OnMain = [this] { CobaltDrawMain(); };
  draw_->SetFrameRate(60);
  draw_->SetMaxLag(20);
  draw_->SetScreenZoom(true);
  draw_->UseMovie = true;
  Kes().draw = draw_.get();
  Kes().host = &host_;

  kes::TStartupSettings& s = kes::Startup();
  // Comes before the screen mode is set, because that choice reads s.windowed when the user's
  // settings leave it open.
  kes::ApplyGameArguments(s, options_.arguments);
  draw_->SetFullScreen(options_.fullScreen ? *options_.fullScreen : !s.windowed);
  draw_->Initialize();

  // The folder name is the last part of the path: "/games/demo/" loses its slash and gives "demo".
  // Without any slash the search returns npos, which plus one is 0, so the whole text is kept.
  std::string folder = s.programFolder;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  s.gameFolderName = folder.substr(folder.find_last_of('/') + 1);

  // The title is still in the game's own bytes here. FormShow sets it again as UTF-8 once the
  // codec is open.
  s.gameTitle = kes::TIniFile(kes::FindGameFile(kes::kIniFileName)).ReadString(kes::kIniSection, "GameTitle", "Untitled");
  host_.SetTitle(s.gameTitle);
}

// Each step needs the one before: the engine plays through the services, the movie sound uses the
// engine's mixer, and the Harmony calls work on the engine. A throw half way leaves some of them
// built, which FreeAudio then drops.
void TFormKesGameMain::StartAudio() {
  // Without sound the game runs silent: every failure here is swallowed.
  try {
    platform::AudioServiceOptions audioOptions;
    // The command line wins over the user's setting. With neither, the service options keep their
    // default.
    std::string soundFont = options_.soundFont.empty() ? kes::ReadUserSetting("SoundFont") : options_.soundFont;
    if (!soundFont.empty()) audioOptions.soundFont = soundFont;
    audioServices_ = host_.OpenAudioServices(audioOptions);
    audioEngine_ = std::make_unique<audio::AudioEngine>(*audioServices_, host_,
                                                         host_.OpenAudioDevice(audio::AudioEngine::kSampleRate));
    movieSound_ = std::make_unique<audio::TMovieSound>(audioEngine_->Mixer());
    if (draw_) draw_->MovieSound = movieSound_.get();
    HarmonyCreate(*audioEngine_);
    HarmonyInitMidi();
    HarmonyInitWave();
  } catch (const std::exception&) {
    FreeAudio();
  }
}

// Undoes StartAudio from the end backwards, so nothing outlives what it plays through, and the
// drawing object loses its pointer before the movie sound goes. It also runs after a failed start
// and more than once at shut-down, so any of the objects may be empty.
void TFormKesGameMain::FreeAudio() {
  HarmonyFree();
  if (draw_) draw_->MovieSound = nullptr;
  movieSound_.reset();
  audioEngine_.reset();
  audioServices_.reset();
}

void TFormKesGameMain::FormShow() {
  StartAudio();
  // Seeded before the game objects exist, so random draws made while they are set up follow the
  // seed too.
  const uint64_t seed = options_.seed ? *options_.seed
                                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  kes::SeedRandom(seed);

  input_ = std::make_unique<TMultiInput>(host_, options_.keyMap);
  Kes().input = input_.get();

  mapTree_ = std::make_unique<TKesMapTree>();
  map_ = std::make_unique<TKesMap>();
  Kes().mapTree = mapTree_.get();
  Kes().map = map_.get();
  mapTree_->LoadFromFile(GameDataFile(kes::kMapTreeFileName));

  database_ = std::make_unique<TKesDatabase>();
  Kes().database = database_.get();
  database_->LoadFromFile(GameDataFile(kes::kDatabaseFileName));

  // Text: the fonts, and the code page the game's bytes are in.
  const kes::TIniFile ini(kes::FindGameFile(kes::kIniFileName));
  // Needs the loaded database, since without an option or ini value the code page is guessed from
  // its texts.
  codec_ = host_.OpenTextCodec(
      ChooseCodePage(options_.encoding, ini.ReadString(kes::kIniSection, "Encoding", ""), *database_));
  glyphs_ = host_.OpenGlyphRasterizer();
  Kes().codec = codec_.get();
  Kes().glyphs = glyphs_.get();
  host_.SetTitle(codec_->ToUtf8(kes::Startup().gameTitle));

  saveData_ = std::make_unique<TKesgSaveData>();
  saveData_->Reset();
  // A headless run stamps its saves with one fixed moment, so a replay writes the same bytes.
  if (host_.IsHeadless()) saveData_->SaveClock = [] { return TKesgSaveData::kHeadlessSaveTime; };
  // These pointers lead to parts inside saveData_. GameReset resets that same object without
  // publishing them again, so its Reset must leave the parts where they are.
  Kes().saveData = saveData_.get();
  Kes().system = &saveData_->System();
  Kes().gameMap = &saveData_->Map();
  Kes().panorama = &saveData_->Panorama();
  // Vehicles are numbered from 1 and the array from 0, so vehicle 1 goes to slot 0.
  for (int kind = 1; kind <= 3; ++kind) Kes().vehicles[kind - 1] = &saveData_->Vehicle(kind);
  Kes().interpreter = &saveData_->Interpreter();
  Kes().teleport = &saveData_->Teleport();
  // Looks the interpreter up at each call instead of capturing it, so it answers false when there
  // is none.
  Kes().interpreterRunning = [] { return Kes().interpreter && Kes().interpreter->IsRunning(); };
  Kes().refreshMapEvents = [] {
    if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
  };
  Kes().sceneId = [] { return Kes().system ? static_cast<int>(Kes().system->SceneId) : static_cast<int>(sceneField); };
  Kes().teleportSkillPossible = TeleportSkillPossible;
  Kes().escapeSkillPossible = EscapeSkillPossible;
  // The map viewer shows the map without anybody on it: the arrow keys scroll the view there.
  if (!options_.viewMap) Kes().hero = &saveData_->Party();
  Kes().commonEvents = &saveData_->CommonEvents();
  Kes().timers = &saveData_->Timers();
  Kes().partyInfo = &saveData_->PartyInfo();
  Kes().player = &saveData_->Player();
  Kes().monsters = &saveData_->Monsters();
  Kes().switchIsOn = [](int32_t id) { return Kes().system && Kes().system->GetSwitch(id) != 0; };
  Kes().playSound = [](const TKesSound& sound) {
    if (Kes().system) Kes().system->PlaySound(sound);
  };
  Kes().playSystemSound = [](int slot) {
    if (TKesgSystem* system = Kes().system) system->PlaySound(system->GetSound(static_cast<TKesSystem::SoundSlot>(slot)));
  };
  // The screen pointer is set only further down; this works because the function reads it when
  // called.
  Kes().flashScreen = [](int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames) {
    if (Kes().screen) Kes().screen->FlashScreen(red, green, blue, strength, frames, TKesgScreen::FlashOnce);
  };
  Kes().shakeScreen = [](int32_t power, int32_t speed, int32_t frames) {
    if (Kes().screen) Kes().screen->ShakeScreen(power, speed, frames, 0);
  };
  Kes().screen = &saveData_->Screen();
  Kes().pictures = &saveData_->Pictures();
  windowHost_ = std::make_unique<TKesGameWindowHost>();
  Kes().windowHost = windowHost_.get();

  const auto findPicture = [](std::string_view folder, std::string_view name) {
    return kes::FindResourceFile(name, folder, kes::ImageExtensions);
  };
  chipSetGraphic_ = std::make_unique<TKesChipSetGraphic>(findPicture);
  charSetGraphic_ = std::make_unique<TKesCharSetGraphic>(findPicture);
  Kes().chipSetGraphic = chipSetGraphic_.get();
  Kes().charSetGraphic = charSetGraphic_.get();
  // The map is bound to the two graphics objects, so they have to outlive saveData_; FormDestroy
  // keeps that order.
  kes::BindMapRenderers(saveData_->Map(), *chipSetGraphic_, *charSetGraphic_);

  // The message window reads the skin, the input and the settings through the window host, so it
  // comes after it; the interpreter and the hero count the message as showing while it exists.
  messagePool_ = std::make_unique<TKesMessagePool>();
  Kes().messagePool = messagePool_.get();
  // Captures the bare pool pointer, so the function must be cleared before the pool is deleted.
  // The same holds for messageShowing and the window.
  Kes().queueMessageLine = [pool = messagePool_.get()](const std::string& line) { pool->Append(line); };
  if (Kes().windowHost) {
    messageWindow_ = std::make_unique<TKesMessageWindow>(*Kes().windowHost);
    Kes().messageWindow = messageWindow_.get();
    Kes().messageShowing = [window = messageWindow_.get()] { return window->Exists(); };
  }

  // Field, menu, battle, shop, name entry, save file, title, game over, debug: creation order.
  for (int id = 0; id < static_cast<int>(scenes_.size()); ++id) {
    // A scene from the factory takes precedence even over the map viewer. The viewer replaces the
    // field scene alone; the other ids get their usual scenes.
    scenes_[id] = sceneFactory_ ? sceneFactory_(id) : nullptr;
    if (scenes_[id]) continue;
    scenes_[id] = options_.viewMap && id == sceneField ? std::make_unique<TKesMapViewScene>(*options_.viewMap)
                                                       : CreateGameScene(id);
  }
  for (size_t i = 0; i < scenes_.size(); ++i) Kes().scenes[i] = scenes_[i].get();
  // The cast yields null for the map viewer and for a factory's scene of another type, and
  // startBattle is then not set.
  if (auto* field = dynamic_cast<TKesFieldScene*>(scenes_[sceneField].get()))
    Kes().startBattle = [field] { field->StartBattle(); };
}

// Without a drawing object there is nothing to close, and audio is left to FormDestroy. The
// drawing object is closed here but not deleted.
void TFormKesGameMain::FormCloseQuery() {
  if (!draw_) return;
  for (int i = 0; i < 2; ++i) {
    draw_->Board().Clear();
    draw_->Present();
  }
  draw_->Close();
  FreeAudio();
}

// Takes things down users first: the scenes, then the message window, the saved state, the
// graphics and input, and last the map, database and text services. A new object published in
// FormShow needs its line here, placed after whatever uses it.
void TFormKesGameMain::FormDestroy() {
  FreeAudio();
  for (auto& scene : scenes_) scene.reset();
  Kes().scenes = {};
  Kes().messageShowing = nullptr;
  Kes().messageWindow = nullptr;
  Kes().messagePool = nullptr;
  Kes().queueMessageLine = nullptr;
  // The window was built on the window host, so it goes before windowHost_ is reset below.
  messageWindow_.reset();
  messagePool_.reset();
  saveData_.reset();
  Kes().saveData = nullptr;
  Kes().system = nullptr;
  Kes().gameMap = nullptr;
  Kes().panorama = nullptr;
  Kes().hero = nullptr;
  Kes().vehicles = {};
  Kes().interpreter = nullptr;
  Kes().teleport = nullptr;
  Kes().interpreterRunning = nullptr;
  Kes().sceneId = nullptr;
  Kes().refreshMapEvents = nullptr;
  Kes().teleportSkillPossible = nullptr;
  Kes().escapeSkillPossible = nullptr;
  Kes().startBattle = nullptr;
  Kes().commonEvents = nullptr;
  Kes().timers = nullptr;
  Kes().partyInfo = nullptr;
  Kes().player = nullptr;
  Kes().monsters = nullptr;
  Kes().switchIsOn = nullptr;
  Kes().playSound = nullptr;
  Kes().playSystemSound = nullptr;
  Kes().flashScreen = nullptr;
  Kes().shakeScreen = nullptr;
  windowHost_.reset();
  Kes().windowHost = nullptr;
  chipSetGraphic_.reset();
  charSetGraphic_.reset();
  Kes().chipSetGraphic = nullptr;
  Kes().charSetGraphic = nullptr;
  input_.reset();
  Kes().input = nullptr;
  Kes().host = nullptr;
  map_.reset();
  mapTree_.reset();
  database_.reset();
  glyphs_.reset();
  codec_.reset();
  Kes().glyphs = nullptr;
  Kes().codec = nullptr;
  Kes().map = nullptr;
  Kes().mapTree = nullptr;
  Kes().database = nullptr;
}

// Returns the game to its start without rebuilding any object. FormShow must have run, because the
// scenes and the saved state are used unchecked.
void TFormKesGameMain::GameReset() {
  HarmonyStopMusic();
  HarmonyStopSounds();
  TCobaltBoard& board = draw_->Board();
  board.Clear();
  // Presents a cleared board at brightness 0, so the old picture does not stay up during the waits
  // below.
  board.SetBrightness(0);
  draw_->Present();
  // The state is reset before the scenes, and SceneId is chosen at the very end so that no reset
  // can overwrite it.
  saveData_->Reset();
  if (messagePool_) messagePool_->Clear();
  if (messageWindow_) messageWindow_->Dispose();
  for (int id : {sceneField, sceneMenu, sceneBattle, sceneShop, sceneName, sceneSaveFile, sceneTitle, sceneGameOver})
    scenes_[id]->Reset();
  while (host_.ReadInput().keys[static_cast<int>(platform::HostKey::F12)]) draw_->Wait();
  // At the frame rate of 60 set in FormCreate, twenty waits of one frame come to about a third of
  // a second.
  for (int i = 0; i < 20; ++i) draw_->Wait();
  if (kes::Startup().battleTestMode) BattleTestSetUp();
  else saveData_->System().SceneId = options_.viewMap ? sceneField : sceneTitle;
}

// Sets up a fight from game arguments 4 to 7 and the database's test party, replacing the party
// that the reset left.
void TFormKesGameMain::BattleTestSetUp() {
  TKesgSystem& system = saveData_->System();
  system.SceneId = sceneBattle;
  const kes::TStartupSettings& s = kes::Startup();
  std::array<int, 4> values{};
  // Arguments count from 1, so argument 4 lands in values[0]. "3", "0", "1", "2" mean troop 3,
  // placement style 0, formation 1 and terrain 2. A missing or partly numeric argument throws
  // before the battle request is touched.
  for (size_t n = 4; n <= 7; ++n) {
    const std::string& text = s.Argument(n);
    int& value = values[n - 4];
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size())
      throw std::runtime_error("Event script referenced a monster group that does not exist.");
  }
  const TKesDatabase& db = *database_;
  kes::TKesBattleRequest& battle = Kes().battle;
  // Starts from a fresh request, so fields not set below hold their defaults and nothing from an
  // earlier battle.
  battle = kes::TKesBattleRequest();
  battle.troopId = values[0];
  battle.placementStyle = values[1];
  battle.formation = values[2];
  battle.terrainId = values[3];
  const TKesGroundItem* terrain = db.Terrain.Find(battle.terrainId);
  // The terrain supplies the backdrop only when all three conditions hold: style 0 with
  // AutoPlacement 1 and terrain 5 uses terrain 5's, or an empty name if there is no such record.
  // Terrain 0 or another style falls back to the test backdrop.
  const bool terrainBackdrop = battle.placementStyle == 0 && db.Battle.AutoPlacement == 1 && battle.terrainId >= 1;
  battle.backdropName = terrainBackdrop ? (terrain ? terrain->Backdrop : std::string()) : db.System.TestBackdrop;

  // Removes the first member until none is left, so no index goes stale as the list shrinks.
  TKesgPartyInfo& party = saveData_->PartyInfo();
  while (party.MemberCount() > 0) party.RemoveMember(party.MemberIdAt(0));
  for (size_t i = 0; i < db.System.TestParty.Count(); ++i) {
    const TKesTestPlayerItem& entry = db.System.TestParty.ByIndex(static_cast<int64_t>(i));
    TKesgPlayerItem* hero = saveData_->Player().Find(entry.ActorId);
    // An entry whose actor does not exist is skipped, so the party may come out smaller than the
    // test list.
    if (!hero) continue;
    party.AddMember(entry.ActorId);
    // The raise counts from level 1, so an entry of level 5 adds 4. That relies on the large drop
    // here stopping at level 1.
    hero->LowerLevels(100);
    hero->RaiseLevels(entry.Level - 1, false);
    // All slots are emptied first, so nothing old remains in a slot whose test item the hero
    // cannot equip.
    for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) hero->SetEquipmentRaw(slot, 0);
    for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot)
      if (hero->CanEquip(slot, entry.Equipment(slot))) hero->SetEquipmentRaw(slot, entry.Equipment(slot));
    hero->FullRecovery();
  }
  // Walks the ids from 1 to the item count, which relies on ids without gaps. The party must be
  // filled by now, since it decides which items are usable.
  const auto itemCount = static_cast<int32_t>(db.Items.Count());
  for (int32_t id = 1; id <= itemCount; ++id)
    if (party.ItemUsableNow(id)) party.AddItems(id, TKesgPartyInfo::kMaxItemCount);
  system.PlayMusic(system.GetMusic(TKesSystem::BattleMusic));
  system.PlaySound(system.GetSound(TKesSystem::BattleStartSound));
}

// Outside a battle test the loop has no exit of its own.
void TFormKesGameMain::CobaltDrawMain() {
  GameReset();
  TKesgSystem& system = saveData_->System();
  for (;;) {
    // Tested at the top so that a scene change, which jumps back here, ends the battle test before
    // another scene can run.
    if (kes::Startup().battleTestMode && system.SceneId != sceneBattle) {
      draw_->Terminate();
      return;
    }
    // Copied because Update may change SceneId; the comparison below notices that.
    const int scene = system.SceneId;
    ++system.FrameCount;
    input_->Update();
    // An id no scene has runs nothing and draws nothing; the loop still waits out its frames.
    const bool known = scene >= 0 && scene <= sceneDebug;
    if (known) scenes_[scene]->Update();
    // After a change the old scene is not drawn and no frame is waited out: the new scene gets its
    // first Update at once, with the frame counter and the input advanced again.
    if (system.SceneId != scene) continue;
    // When lag forbids drawing, only the picture is dropped and updates go on. The field scene can
    // insist on being drawn all the same.
    if (known && (LagAllowsDrawing() || (scene == sceneField && scenes_[scene]->ForceDrawRequested()))) {
      scenes_[scene]->Draw();
      draw_->Present();
    }
    draw_->Wait();
  }
}
