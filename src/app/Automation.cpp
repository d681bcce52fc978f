#include "app/Automation.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "gfx/BoardPng.h"

namespace kes {
namespace fs = std::filesystem;

TAutomatedHost::TAutomatedHost(platform::Host& host, Config config) : host_(host), config_(std::move(config)) {
  EnterSlot(1);
}

TAutomatedHost::~TAutomatedHost() {
  if (sampler_) host_.SetInputSampler(nullptr);
}

void TAutomatedHost::EnterSlot(long slot) {
  slot_ = slot;
  const SlotKeys next = config_.script.KeysOf(slot);
  {
    std::lock_guard lock(keysMutex_);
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

void TAutomatedHost::Sample() {
  std::lock_guard lock(samplerMutex_);
  if (sampler_) sampler_();
}

void TAutomatedHost::SetInputSampler(std::function<void()> sampler) {
  {
    std::lock_guard lock(samplerMutex_);
    sampler_ = std::move(sampler);
  }
  if (sampler_) host_.SetInputSampler([this] { Sample(); });
  else host_.SetInputSampler(nullptr);
}

platform::RawInput TAutomatedHost::ReadInput() {
  platform::RawInput in = host_.ReadInput();
  std::lock_guard lock(keysMutex_);
  in.keys |= keys_.keys;
  in.mouseLeft = in.mouseLeft || keys_.mouseLeft;
  in.mouseRight = in.mouseRight || keys_.mouseRight;
  return in;
}

bool TAutomatedHost::PumpMessages(const std::function<void(platform::HotKey)>& onHotKey) {
  const bool open = host_.PumpMessages(onHotKey);
  std::vector<platform::HotKey> keys;
  keys.swap(pendingHotKeys_);
  for (platform::HotKey k : keys) onHotKey(k);
  return open;
}

void TAutomatedHost::OnWaitEnter(const uint16_t* pixels, int pitchBytes, int w, int h) {
  host_.OnWaitEnter(pixels, pitchBytes, w, h);
  ++waitsEntered_;
  for (const TScreenshotRequest& shot : config_.screenshots) {
    if (shot.frame != waitsEntered_ || !pixels || w <= 0 || h <= 0 || !failure_.empty()) continue;
    if (!WriteBoardPng(shot.file, pixels, pitchBytes, w, h)) {
      const std::string reason = CannotWriteReason(shot.file);
      failure_ = "cannot write screenshot " + shot.file + (reason.empty() ? "" : ": " + reason);
    }
  }
  for (const TSaveRequest& save : config_.saves) {
    if (save.frame != waitsEntered_ || !config_.saveGame) continue;
    const std::string problem = config_.saveGame(save.slot);
    if (!problem.empty()) std::fprintf(stderr, "player: %s\n", problem.c_str());
  }
}

bool TAutomatedHost::OnWaitReturn() {
  if (!host_.OnWaitReturn() || !failure_.empty()) return false;
  if (config_.frames && slot_ >= *config_.frames) return false;
  EnterSlot(slot_ + 1);
  return true;
}

std::string CannotWriteReason(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return "it is a folder";
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) folder = ".";
  if (!fs::is_directory(folder, ec)) return "no folder " + folder.string();
  if (access(folder.c_str(), W_OK) != 0) return "the folder is not writable";
  if (fs::exists(path, ec) && access(path.c_str(), W_OK) != 0) return "the file is not writable";
  return {};
}

}  // namespace kes
