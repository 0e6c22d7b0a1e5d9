// Audio sources against the recording device: what a player would hear, frame by frame.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/types.h"
#include "engine/backend/audio_backend.h"
#include "engine/core/time.h"

namespace {

using eng::AudioClip;
using eng::AudioSource;
using Kind = eng::backend::AudioEvent::Kind;

// At 1000 Hz mono one sample lasts a millisecond, so a 0.25 s tone has 250 samples. The constant
// level is enough because the tests look at clip names, times and volumes, not at the sound.
std::unique_ptr<AudioClip> Tone(const char* name, float seconds) {
  return std::make_unique<AudioClip>(name, 1000, 1, std::vector<int16_t>(static_cast<size_t>(seconds * 1000), 100));
}

// Drives one source in a real world with a fixed step of 0.1 s. Calls on the source change its own
// state at once; what the device was told is read from the recorder after a step.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(0.1f);
    rec = eng::backend::CreateRecordingAudio();
    audio = std::make_unique<eng::AudioSystem>(world);
    world.AddSystem(audio.get());
    go = world.CreateObject("Speaker");
    src = go->AddComponent<AudioSource>();
  }
  void TearDown() override {
    // The system leaves the world while both still exist. The frame time is static, so it is put
    // back for tests that run later.
    world.RemoveSystem(audio.get());
    eng::Time::SetFixedFrameTime(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // Members are destroyed from the bottom up: the clips go first, then the audio system, then the
  // world it was built on, and the recorder last.
  std::unique_ptr<eng::backend::AudioRecorder> rec;
  eng::World world;
  std::unique_ptr<eng::AudioSystem> audio;
  eng::GameObject* go = nullptr;
  AudioSource* src = nullptr;
  std::unique_ptr<AudioClip> music = Tone("music", 1.0f), blip = Tone("blip", 0.25f), other = Tone("other", 0.5f);
};

TEST_F(AudioSourceTest, LoopPlaysUntilStoppedAndOnceEndsByItself) {
  src->setClip(music.get());
  src->loop = true;
  src->Play();
  Frames(25);
  EXPECT_TRUE(src->isPlaying());
  // The first of the 25 steps starts the voice at 0, and the other 24 advance it by 0.1 s each:
  // 2.4 s, which wraps to 0.4 in a 1 s loop.
  EXPECT_NEAR(src->time(), 0.4f, 1e-3f);  // 2.4 s into a 1 s loop
  EXPECT_EQ(rec->Count(Kind::Loop, "music"), 1);
  EXPECT_EQ(rec->Sounding().size(), 1u);
  src->Stop();
  Frames(1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(rec->Count(Kind::Stop, "music"), 1);
  EXPECT_TRUE(rec->Sounding().empty());

  src->setClip(blip.get());
  src->loop = false;
  src->Play();
  Frames(1);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(rec->Count(Kind::Play, "blip"), 1);
  // Three more steps bring the position to 0.3 s, past the 0.25 s of the clip, so it ends without
  // a Stop.
  Frames(3);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(rec->Sounding().empty());
}

TEST_F(AudioSourceTest, SettingAClipStopsPlaybackAndPlayRestarts) {
  src->setClip(music.get());
  src->loop = true;
  src->Play();
  Frames(3);
  src->setClip(other.get());
  EXPECT_FALSE(src->isPlaying());
  // The source already reports that it is not playing; the step is what carries the stop to the
  // device.
  Frames(1);
  EXPECT_EQ(rec->Count(Kind::Stop, "music"), 1);
  EXPECT_TRUE(rec->Sounding().empty());

  // Same clip set again stops too; Play twice restarts from the start.
  src->Play();
  Frames(2);
  src->setClip(other.get());
  EXPECT_FALSE(src->isPlaying());
  src->Play();
  Frames(3);
  src->Play();
  // Read before any step: Play itself rewinds the position.
  EXPECT_EQ(src->time(), 0.0f);
  Frames(1);
  // Each of the three Plays was followed by a step, hence three loop starts. The first voice was
  // ended by setClip and the second by the restart, which leaves one sounding.
  EXPECT_EQ(rec->Count(Kind::Loop, "other"), 3);
  EXPECT_EQ(rec->Count(Kind::Stop, "other"), 2);
  EXPECT_EQ(rec->Sounding().size(), 1u);
}

TEST_F(AudioSourceTest, OneShotPlaysOverTheLoopWithoutStoppingIt) {
  src->setClip(music.get());
  src->loop = true;
  src->setVolume(0.5f);
  src->Play();
  Frames(1);
  src->PlayOneShot(blip.get(), 0.5f);
  src->PlayOneShot(blip.get());
  Frames(1);
  EXPECT_EQ(rec->Count(Kind::Play, "blip"), 2);
  EXPECT_EQ(rec->Count(Kind::Stop), 0);
  EXPECT_EQ(src->oneShotCount(), 2);
  auto& ev = rec->events();
  // The loop start comes first, then the two one-shots in the order they were asked for. This has
  // to be an ASSERT because the next lines index into the list.
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_FLOAT_EQ(ev[1].volume, 0.25f);  // source volume x scale
  EXPECT_FLOAT_EQ(ev[2].volume, 0.5f);
  // With the step above, these four take the 0.25 s one-shots past their end while the loop goes
  // on.
  Frames(4);
  EXPECT_EQ(src->oneShotCount(), 0);
  EXPECT_TRUE(src->isClipPlaying());
  ASSERT_EQ(rec->Sounding().size(), 1u);
  EXPECT_EQ(rec->Sounding()[0].clip, "music");

  // Stop ends the one-shots as well.
  src->PlayOneShot(other.get());
  Frames(1);
  src->Stop();
  Frames(1);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_TRUE(rec->Sounding().empty());
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourceIsSilent) {
  struct Case { const char* what; bool disableComponent; };
  for (Case c : {Case{"component disabled", true}, Case{"object inactive", false}}) {
    SCOPED_TRACE(c.what);
    // Both cases share one recorder, so it is emptied to let the counts below start from zero.
    rec->Clear();
    src->setClip(music.get());
    src->loop = true;
    src->Play();
    src->PlayOneShot(blip.get());
    Frames(1);
    ASSERT_EQ(rec->Sounding().size(), 2u);
    if (c.disableComponent) src->setEnabled(false);
    else go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    Frames(1);
    EXPECT_TRUE(rec->Sounding().empty());
    // One stop for the loop and one for the one-shot.
    EXPECT_EQ(rec->Count(Kind::Stop), 2);
    // Play and PlayOneShot while off do nothing.
    src->Play();
    src->PlayOneShot(blip.get());
    Frames(1);
    EXPECT_FALSE(src->isPlaying());
    // Still the one loop start and the one play from before the source went off.
    EXPECT_EQ(rec->Count(Kind::Loop) + rec->Count(Kind::Play), 2);
    // Both switches are turned back on whichever case ran, so the next one starts from an active
    // source.
    src->setEnabled(true);
    go->SetActive(true);
  }
  // playOnAwake starts the clip whenever the source comes back.
  src->playOnAwake = true;
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatSounds) {
  src->setClip(music.get());
  src->loop = true;
  src->setVolume(0.8f);
  src->Play();
  src->PlayOneShot(other.get(), 0.5f);
  Frames(1);
  src->setVolume(0.4f);
  Frames(1);
  src->setMute(true);
  // Mute only brings the volume to 0; the voices stay alive and keep their place.
  EXPECT_TRUE(src->isPlaying());
  Frames(1);
  // Gathers the volume of each event for one clip in order: the start, then the changes. For the
  // one-shot with scale 0.5 that is 0.8 * 0.5 = 0.4, then 0.4 * 0.5 = 0.2, then 0 when muted.
  auto vols = [&](const char* clip) {
    std::vector<float> v;
    for (auto& e : rec->events())
      if (e.clip == clip) v.push_back(e.volume);
    return v;
  };
  EXPECT_EQ(vols("music"), (std::vector<float>{0.8f, 0.4f, 0.0f}));
  EXPECT_EQ(vols("other"), (std::vector<float>{0.4f, 0.2f, 0.0f}));
  src->setVolume(7);  // out of range: clamped
  EXPECT_EQ(src->volume(), 1.0f);
  // NaN can't be clamped by ordinary comparisons, so it has a result of its own: silence.
  src->setVolume(std::nanf(""));
  EXPECT_EQ(src->volume(), 0.0f);
}

TEST_F(AudioSourceTest, RecorderTimesEventsInGameTime) {
  eng::Time::setTimeScale(0.5f);
  Frames(4);
  src->setClip(blip.get());
  src->Play();
  Frames(1);
  ASSERT_EQ(rec->events().size(), 1u);
  // At half speed a 0.1 s step adds 0.05 s of game time, so the fifth step is at 0.25 s.
  EXPECT_NEAR(rec->events()[0].time, 0.25, 1e-6);
  EXPECT_EQ(rec->events()[0].frame, 5);
  auto j = rec->ToJson();
  ASSERT_EQ(j.size(), 1u);
  EXPECT_EQ(j[0]["ev"], "play");
  EXPECT_EQ(j[0]["clip"], "blip");
  eng::Time::setTimeScale(1);
}

TEST(AudioSourceNoDevice, KeepsItsStateWithoutADevice) {
  eng::Time::Reset();
  eng::Time::SetFixedFrameTime(0.1f);
  // A device left over from another test would defeat the purpose, so its absence is checked
  // first.
  ASSERT_EQ(eng::AudioDevice::Get(), nullptr);
  eng::World world;
  eng::AudioSystem audio(world);
  world.AddSystem(&audio);
  auto clip = Tone("c", 0.3f);
  auto* src = world.CreateObject("S")->AddComponent<AudioSource>();
  src->setClip(clip.get());
  src->Play();
  src->PlayOneShot(clip.get());
  // Two steps stay within the 0.3 s clip and the three after them run past its end, so the source
  // must keep its own clock when no device plays it.
  for (int i = 0; i < 2; ++i) world.Step();
  EXPECT_TRUE(src->isPlaying());
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_FALSE(src->isPlaying());
  world.RemoveSystem(&audio);
  eng::Time::SetFixedFrameTime(0);
}

TEST(AudioTypes, SceneFieldsAndMethods) {
  eng::RegisterAudioTypes();
  // Registering a second time must do no harm.
  eng::RegisterAudioTypes();
  const eng::ComponentType* t = eng::Types::Find("AudioSource");
  ASSERT_NE(t, nullptr);
  AudioSource s;
  eng::FieldContext ctx;
  ASSERT_TRUE(t->FindField("volume")->parse(s, 0.3, ctx));
  EXPECT_FLOAT_EQ(s.volume(), 0.3f);
  // A scene value out of range is refused, unlike setVolume, which clamps it.
  EXPECT_FALSE(t->FindField("volume")->parse(s, 2.0, ctx));
  EXPECT_TRUE(t->FindField("loop")->parse(s, true, ctx));
  EXPECT_TRUE(s.loop);
  EXPECT_TRUE(t->FindField("clip")->parse(s, nullptr, ctx));
  EXPECT_EQ(s.clip(), nullptr);
  // Cleared so that the text searched below can only come from the clip field.
  ctx.error.clear();
  EXPECT_FALSE(t->FindField("clip")->parse(s, 5, ctx));
  EXPECT_NE(ctx.error.find("sound path"), std::string::npos);
  EXPECT_TRUE(t->methods.count("Play") && t->methods.count("Stop"));
}

}  // namespace
