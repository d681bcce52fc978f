/*
 * Drives a run as numbered frame slots on top of another host, mixing scripted keys into the real
 * input. OnWaitEnter takes the pictures and saves due in a slot, OnWaitReturn decides whether the
 * run goes on, and EnterSlot closes the old slot's record and brings in the next slot's keys.
 * ReadInput merges both sources of keys and gathers what the recorder gets. Fast-forward adds to
 * skippedMs_, the gap between the game's clock and the host's. A sampler may call ReadInput while
 * samplerMutex_ is held, so samplerMutex_ must not be taken under keysMutex_.
 */
#include "app/Automation.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gfx/BoardPng.h"

namespace kes {
namespace fs = std::filesystem;

// Enters slot 1 at once, so its scripted keys are in place before the first input reading.
TAutomatedHost::TAutomatedHost(platform::Host& host, Config config) : host_(host), config_(std::move(config)) {
  EnterSlot(1);
}

TAutomatedHost::~TAutomatedHost() {
  // The host's sampler captures this object, so it is removed before any member goes away.
  if (sampler_) host_.SetInputSampler(nullptr);
  if (config_.recorder) {
    std::lock_guard lock(keysMutex_);
    // EnterSlot records a slot only on leaving it, so the last one is still unwritten here.
    config_.recorder->Record(slot_, slotButtons_, slotHostKeys_);
    config_.recorder->Finish();
  }
}

// Runs once per slot. The previous slot is 0 only in the constructor's call, which therefore
// records nothing.
void TAutomatedHost::EnterSlot(long slot) {
  const long previous = slot_;
  slot_ = slot;
  const SlotKeys next = config_.script.KeysOf(slot);
  {
    std::lock_guard lock(keysMutex_);
    if (config_.recorder && previous > 0) config_.recorder->Record(previous, slotButtons_, slotHostKeys_);
    slotButtons_ = 0;
    slotHostKeys_.reset();
    // Only keys that were up in the previous slot count as pressed: one held through slots 5 and 6
    // makes its hot key once, in slot 5.
    const auto down = next.keys & ~keys_.keys;
    const bool alt = next.keys[static_cast<int>(platform::HostKey::LAlt)] ||
                     next.keys[static_cast<int>(platform::HostKey::RAlt)];
    for (int k = 0; k < platform::kHostKeyCount; ++k)
      if (down[k])
        if (const auto hot = platform::HotKeyOf(static_cast<platform::HostKey>(k), alt)) pendingHotKeys_.push_back(*hot);
    keys_ = next;
  }
  // The new slot's keys are seen by the first input update of the slot, not up to 10 ms later.
  Sample();
}

// The lock keeps the host's thread and EnterSlot from running the sampler at the same time, and
// SetInputSampler from replacing it during a call.
void TAutomatedHost::Sample() {
  std::lock_guard lock(samplerMutex_);
  if (sampler_) sampler_();
}

void TAutomatedHost::SetInputSampler(std::function<void()> sampler) {
  {
    std::lock_guard lock(samplerMutex_);
    sampler_ = std::move(sampler);
  }
  // The host gets a wrapper instead of the sampler itself, so its calls take the same lock as
  // EnterSlot's.
  if (sampler_) host_.SetInputSampler([this] { Sample(); });
  else host_.SetInputSampler(nullptr);
}

// Scripted keys are added to whatever the host reports, active or not, but only readings with an
// active window are recorded. Buttons and host keys pile up over all the readings of a slot.
platform::RawInput TAutomatedHost::ReadInput() {
  platform::RawInput in = host_.ReadInput();
  std::lock_guard lock(keysMutex_);
  in.keys |= keys_.keys;
  in.mouseLeft = in.mouseLeft || keys_.mouseLeft;
  in.mouseRight = in.mouseRight || keys_.mouseRight;
  if (config_.recorder && in.active) {
    slotButtons_ |= TMultiInput::ButtonsOf(in, config_.keyMap, TMultiInput::DefaultThresholds());
    // Held host keys count beside the hot keys they make: a game can see F12 still down after its reset.
    for (platform::HostKey k : kRecordedHostKeys)
      if (in.keys[static_cast<int>(k)]) slotHostKeys_.set(static_cast<int>(k));
  }
  // Every reading is a sample, so a press shorter than a frame still counts.
  const bool screenshotKey = in.active && in.keys[static_cast<int>(platform::kScreenshotKey)];
  // Only the change from up to down asks for a picture, so holding the key gives one. An inactive
  // window counts as key up.
  if (screenshotKey && !screenshotKeyDown_) screenshotWanted_ = true;
  screenshotKeyDown_ = screenshotKey;
  return in;
}

void TAutomatedHost::NoteHotKey(platform::HotKey key) {
  if (!config_.recorder) return;
  // Replayed as the plain key: Alt+Enter is recorded as F4.
  const platform::HostKey as = key == platform::HotKey::ToggleScreenMode ? platform::HostKey::F4
                               : key == platform::HotKey::ToggleZoom     ? platform::HostKey::F5
                                                                         : platform::HostKey::F12;
  std::lock_guard lock(keysMutex_);
  slotHostKeys_.set(static_cast<int>(as));
}

// Delivers the host's own hot keys first, then those EnterSlot queued from the script. Each is
// noted before its callback, so it is in the record even if the callback throws.
bool TAutomatedHost::PumpMessages(const std::function<void(platform::HotKey)>& onHotKey) {
  const bool open = host_.PumpMessages([&](platform::HotKey k) {
    NoteHotKey(k);
    onHotKey(k);
  });
  std::vector<platform::HotKey> keys;
  // The queue is emptied before any callback runs, so a callback that pumps messages again cannot
  // deliver the same keys twice.
  keys.swap(pendingHotKeys_);
  for (platform::HotKey k : keys) {
    NoteHotKey(k);
    onHotKey(k);
  }
  return open;
}

bool TAutomatedHost::FastForward() {
  if (host_.IsHeadless()) return false;
  // Asks the host directly, since this class's ReadInput would also add to the recording and to
  // the screenshot key's state.
  const platform::RawInput in = host_.ReadInput();
  std::lock_guard lock(keysMutex_);
  const int key = static_cast<int>(platform::kFastForwardKey);
  return in.active && (in.keys[key] || keys_.keys[key]);
}

void TAutomatedHost::SleepMs(double ms) {
  if (!FastForward()) host_.SleepMs(ms);
}

void TAutomatedHost::WaitUntilAfter(double deadlineMs) {
  if (FastForward()) {
    // The game's clock jumps to the deadline instead of the wall catching up with it: every frame
    // is still run, only sooner.
    const double now = NowMs();
    // The extra 0.001 puts the clock strictly past the deadline. At 1000 with a deadline of 1016,
    // skippedMs_ grows by 16.001 and NowMs gives 1016.001 or a little more.
    if (!(now > deadlineMs)) skippedMs_ = skippedMs_.load() + (deadlineMs - now) + 0.001;
    return;
  }
  // Deadlines are in game time, the host waits in its own: with 500 ms skipped, a deadline of 2016
  // is 1516 there.
  host_.WaitUntilAfter(deadlineMs - skippedMs_.load());
}

void TAutomatedHost::Present(const uint16_t* pixels, int pitchBytes, int w, int h) {
  // While fast-forwarding, about 30 pictures a wall-clock second are enough to follow the game,
  // and a present can wait for the screen's refresh.
  const double wall = host_.NowMs();
  // Measured on the host's clock, because the game's clock leaps ahead during fast-forward and
  // would let every picture through.
  if (FastForward() && wall - lastPresentMs_ < 1000.0 / 30) return;
  lastPresentMs_ = wall;
  host_.Present(pixels, pitchBytes, w, h);
}

// Counts waits from 1, in step with slot_, so a request for frame 1 is served at the end of the
// first slot.
void TAutomatedHost::OnWaitEnter(const uint16_t* pixels, int pitchBytes, int w, int h) {
  host_.OnWaitEnter(pixels, pitchBytes, w, h);
  ++waitsEntered_;
  // The exchange comes first in the test, so a press is used up even when there is no picture to
  // save.
  if (screenshotWanted_.exchange(false) && pixels && w > 0 && h > 0) SaveUserScreenshot(pixels, pitchBytes, w, h);
  for (const TScreenshotRequest& shot : config_.screenshots) {
    if (shot.frame != waitsEntered_ || !pixels || w <= 0 || h <= 0 || !failure_.empty()) continue;
    if (!WriteBoardPng(shot.file, pixels, pitchBytes, w, h)) {
      const std::string reason = CannotWriteReason(shot.file);
      // The first failure stops further scripted screenshots and makes OnWaitReturn end the run.
      failure_ = "cannot write screenshot " + shot.file + (reason.empty() ? "" : ": " + reason);
    }
  }
  for (const TSaveRequest& save : config_.saves) {
    if (save.frame != waitsEntered_ || !config_.saveGame) continue;
    const std::string problem = config_.saveGame(save.slot);
    // A failed save is only reported; failure_ stays as it was and the run continues.
    if (!problem.empty()) std::fprintf(stderr, "player: %s\n", problem.c_str());
  }
}

bool TAutomatedHost::OnWaitReturn() {
  if (!host_.OnWaitReturn() || !failure_.empty()) return false;
  // With a limit of 3, slots 1 to 3 run and the return from the third wait ends the run.
  if (config_.frames && slot_ >= *config_.frames) return false;
  EnterSlot(slot_ + 1);
  return true;
}

// Problems here go to stderr and never touch failure_, so a player's failed screenshot does not
// end the session.
void TAutomatedHost::SaveUserScreenshot(const uint16_t* pixels, int pitchBytes, int w, int h) {
  const std::string folder = UserPicturesFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "player: no pictures folder for the screenshot (HOME is not set)\n");
    return;
  }
  std::error_code ec;
  // An error is not checked here: a folder that could not be made shows up as a failed write
  // below, with its reason.
  fs::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string title = config_.gameTitle ? config_.gameTitle() : std::string();
  const std::string path =
      (fs::path(folder) / ScreenshotFileName(title, local, [&](const std::string& name) {
         return fs::exists(fs::path(folder) / name, ec);
       })).string();
  if (WriteBoardPng(path, pixels, pitchBytes, w, h)) {
    std::fprintf(stderr, "player: screenshot saved as %s\n", path.c_str());
  } else {
    const std::string reason = CannotWriteReason(path);
    std::fprintf(stderr, "player: cannot save the screenshot %s%s\n", path.c_str(), reason.empty() ? "" : (": " + reason).c_str());
  }
}

std::string UserPicturesFolder() {
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  // The desktop's own choice, as xdg-user-dirs writes it: XDG_PICTURES_DIR="$HOME/Bilder".
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path dirs = (config && *config ? fs::path(config) : fs::path(home) / ".config") / "user-dirs.dirs";
  std::ifstream in(dirs);
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    // The prefix test comes first, which also keeps back() from being called on an empty line.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With HOME as /home/u, "$HOME/Bilder" becomes "/home/u/Bilder".
    if (value.compare(0, 5, "$HOME") == 0) value = home + value.substr(5);
    // Only an absolute path is accepted; otherwise the search goes on and may end at the Pictures
    // default.
    if (!value.empty() && value.front() == '/') return value;
  }
  return (fs::path(home) / "Pictures").string();
}

std::string ScreenshotFileName(const std::string& title, const std::tm& time,
                               const std::function<bool(const std::string&)>& taken) {
  // The title comes from the game's files: it must not be able to leave the folder or hide.
  std::string safe;
  // Dots and slashes become '_', so "../x" gives "___x". Bytes from 0x80 up are kept, which leaves
  // UTF-8 letters whole.
  for (unsigned char c : title) safe += (std::isalnum(c) || c == ' ' || c == '-' || c == '_' || c >= 0x80) ? static_cast<char>(c) : '_';
  while (!safe.empty() && safe.back() == ' ') safe.pop_back();
  // Reached by an empty title or one made only of spaces.
  if (safe.empty()) safe = "player";
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &time);
  const std::string base = safe + "-" + stamp;
  std::string name = base + ".png";
  // The plain name counts as the first, so numbering starts at 2. Without a `taken` function the
  // plain name is returned unchecked.
  for (int n = 2; taken && taken(name); ++n) name = base + "-" + std::to_string(n) + ".png";
  return name;
}

// Checks run from the target outwards and the first obstacle is reported. Empty means none of
// these causes was found, so callers that have already failed to write must cope without a reason.
std::string CannotWriteReason(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "it is a folder";
  fs::path folder = fs::path(path).parent_path();
  // A bare name such as "shot.png" has no parent path and lands in the current directory.
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return "no folder " + folder.string();
  if (access(folder.c_str(), W_OK) != 0) return "the folder is not writable";
  if (fs::exists(path, ec) && access(path.c_str(), W_OK) != 0) return "the file is not writable";
  return {};
}

}  // namespace kes
