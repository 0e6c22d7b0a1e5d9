// The SDL_mixer device on SDL's silent "dummy" output: voices, stale ids, decoding.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/backend/audio_backend.h"

namespace {

TEST(SdlAudio, VoicesStartStopAndStaleIdsAreHarmless) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto dev = eng::backend::CreateSdlAudio();
  if (!dev) GTEST_SKIP() << "no SDL audio output here";
  EXPECT_EQ(eng::AudioDevice::Get(), dev.get());
  eng::AudioClip clip("tone", 22050, 1, std::vector<int16_t>(22050, 1000));  // 1 s, resampled to the output
  eng::AudioClip empty("empty", 44100, 1, {});
  eng::VoiceId loop = dev->Play(clip, true, 0.5f);
  eng::VoiceId once = dev->Play(clip, false, 1.0f);
  ASSERT_NE(loop, 0u);
  ASSERT_NE(once, 0u);
  EXPECT_NE(loop, once);
  EXPECT_TRUE(dev->IsPlaying(loop));
  EXPECT_EQ(dev->Play(empty, false, 1), 0u);
  dev->Stop(loop);
  EXPECT_FALSE(dev->IsPlaying(loop));
  // The channel is reused by a new voice; the old id must not touch it.
  std::vector<eng::VoiceId> many;
  for (int i = 0; i < 40; ++i) many.push_back(dev->Play(clip, true, 0.2f));  // more than the first channel count
  for (auto v : many) EXPECT_NE(v, 0u);
  dev->Stop(loop);
  dev->SetVolume(loop, 0);
  for (auto v : many) EXPECT_TRUE(dev->IsPlaying(v));
  dev->StopAll();
  for (auto v : many) EXPECT_FALSE(dev->IsPlaying(v));
  dev->Forget(clip);
  EXPECT_NE(dev->Play(clip, false, 1), 0u);  // made again on demand
  dev->StopAll();
  dev->Forget(clip);

  // A WAVE file through the mixer's decoder comes back as 16-bit PCM.
  std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                              0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4};
  eng::PcmData pcm;
  ASSERT_TRUE(dev->Decode(wav, ".wav", pcm));
  EXPECT_GT(pcm.samples.size(), 0u);
  EXPECT_GE(pcm.channels, 1);
  EXPECT_FALSE(dev->Decode(std::vector<uint8_t>{1, 2, 3}, ".ogg", pcm));
  dev.reset();
  EXPECT_EQ(eng::AudioDevice::Get(), nullptr);
}

// With speakers, tracks are rendered ahead on a worker. A track wanted before the worker
// has it does not hold up the frame: its voice waits (sounding as far as the game can tell,
// taking volume changes and stops) and starts at the first frame end after its samples
// came, the worker taking what is wanted before longer tracks. A short sound is made where it
// is wanted.
TEST(SdlAudio, ATrackStillBeingRenderedWaitsForItsSamplesWithoutHoldingTheFrame) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto dev = eng::backend::CreateSdlAudio();
  if (!dev) GTEST_SKIP() << "no SDL audio output here";
  auto def = [](double seconds) {
    return nlohmann::json::parse(R"({"channels": 2, "length": )" + std::to_string(seconds) +
                                 R"(, "notes": [{"wave": "saw", "note": "C4", "duration": 0.5}]})");
  };
  eng::AudioClip::HoldAheadWorker(true);
  eng::AudioClip::RenderAhead(true);
  auto track = eng::AudioClip::FromDefinition("track", def(2));
  auto longer = eng::AudioClip::FromDefinition("longer", def(6));
  auto blip = eng::AudioClip::FromDefinition("blip", def(0.2));
  auto longest = eng::AudioClip::FromDefinition("longest", def(12));  // the worker's first pick, unless hurried
  eng::AudioClip::RenderAhead(false);
  ASSERT_TRUE(track && longer && blip && longest);

  const eng::VoiceId music = dev->Play(*track, true, 0.5f);
  ASSERT_NE(music, 0u);
  EXPECT_FALSE(track->ready()) << "the frame did not render the track";
  EXPECT_TRUE(dev->IsPlaying(music));
  dev->SetVolume(music, 0.25f);
  const eng::VoiceId stopped = dev->Play(*longer, false, 1.0f);
  ASSERT_NE(stopped, 0u);
  dev->Stop(stopped);
  EXPECT_FALSE(dev->IsPlaying(stopped));
  const eng::VoiceId tap = dev->Play(*blip, false, 1.0f);
  EXPECT_NE(tap, 0u);
  EXPECT_TRUE(blip->rendered()) << "a short sound is made at once";

  dev->EndFrame();
  EXPECT_TRUE(dev->IsPlaying(music)) << "still waiting";
  eng::AudioClip::HoldAheadWorker(false);
  for (int i = 0; i < 1000 && !track->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(track->ready());
  dev->EndFrame();  // starts it
  EXPECT_TRUE(dev->IsPlaying(music));
  // The single worker went in the order asked (track, longer), then the longest.
  EXPECT_TRUE(!longest->ready() || longer->ready());
  for (int i = 0; i < 1000 && !longer->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  dev->EndFrame();
  EXPECT_FALSE(dev->IsPlaying(stopped)) << "a voice stopped while waiting never starts";
  dev->Stop(music);
  EXPECT_FALSE(dev->IsPlaying(music));
  dev->StopAll();
  for (auto* c : {track.get(), longer.get(), blip.get(), longest.get()}) dev->Forget(*c);
}

}  // namespace
