#include <gtest/gtest.h>

#include <thread>

#include "audio/AudioMixer.h"

using namespace audio;

namespace {

std::shared_ptr<PcmData> Constant(int16_t value, size_t frames) {
  auto pcm = std::make_shared<PcmData>();
  pcm->channels = 1;
  pcm->samples.assign(frames, value);
  return pcm;
}

void RenderOn(AudioMixer& mixer, std::vector<float>& out, int frames) {
  out.assign(static_cast<size_t>(frames) * 2, 0.0f);
  std::thread device([&] { mixer.Render(out.data(), frames); });
  device.join();
}

TEST(AudioMixer, ThreadedChangesShowAsIntendedUntilTheDeviceCatchesUp) {
  AudioMixer mixer(true);
  int v = mixer.CreateVoice();
  auto pcm = Constant(16384, 100);
  std::weak_ptr<PcmData> watch = pcm;
  mixer.AttachPcm(v, pcm);
  mixer.SetRate(v, AudioMixer::kSampleRate);
  mixer.SetGain(v, 1.0f, 0.5f);
  mixer.Play(v, false);
  pcm.reset();
  EXPECT_TRUE(mixer.IsPlaying(v));  // nothing rendered yet, but it was started
  EXPECT_EQ(mixer.Position(v), 0);

  std::vector<float> out;
  RenderOn(mixer, out, 60);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
  EXPECT_TRUE(mixer.IsPlaying(v));
  EXPECT_EQ(mixer.Position(v), 60);
  RenderOn(mixer, out, 60);
  EXPECT_FALSE(mixer.IsPlaying(v));
  EXPECT_FLOAT_EQ(out[2 * 50], 0.0f);  // the 100 frames ended inside this block

  // Replacing the data keeps the old samples alive until the device has moved past the change.
  mixer.AttachPcm(v, Constant(1, 10));
  mixer.CollectGarbage();
  EXPECT_FALSE(watch.expired());
  RenderOn(mixer, out, 1);
  mixer.CollectGarbage();
  EXPECT_TRUE(watch.expired());
}

TEST(AudioMixer, LoopingVoicesWrapAndCountTheirLoops) {
  AudioMixer mixer(false);
  int v = mixer.CreateVoice();
  mixer.AttachPcm(v, Constant(1000, 48));
  mixer.SetRate(v, AudioMixer::kSampleRate * 2.0);
  mixer.Play(v, true);
  std::vector<float> out(200 * 2);
  mixer.Render(out.data(), 100);  // 200 source frames: four times through
  EXPECT_TRUE(mixer.IsPlaying(v));
  EXPECT_EQ(mixer.Loops(v), 4u);
  EXPECT_EQ(mixer.Position(v), 8);
  mixer.ReleaseVoice(v);
  EXPECT_FALSE(mixer.IsPlaying(v));
  EXPECT_EQ(mixer.CreateVoice(), v);  // released voices are reused
}

}  // namespace
