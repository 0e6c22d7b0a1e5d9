/*
 * Drives SoundManager through its loop channels, one-shot effects, music tracks, settings and clip
 * files, and reads the outcome from the audio sources, the request counters and the captured trace
 * events. One fixture builds a bare manager with a hand-filled sound table, one runs it inside the
 * whole scene with the settings centre, and one loads clips from a temporary folder. Time advances
 * in ticks of 0.05 s, so fades and intervals are checked by counting steps. Where a test asks what
 * one action traced, it clears the capture just before that action.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/log.h"

#include "rig.h"

using namespace game;
using rig::Events;

namespace {

struct Sound : rig::Fixture {
  SoundManager* snd = nullptr;
  eng::AudioClip *steps = nullptr, *spray = nullptr, *coin = nullptr, *engine = nullptr;

  void SetUp() override {
    rig::Fixture::SetUp();
    steps = rig::TestClip("test/steps.json");
    spray = rig::TestClip("test/spray.json");
    coin = rig::TestClip("test/coin.json", 0.2f);
    engine = rig::TestClip("test/engine.json");
    eng::GameObject* root = world->CreateObject("Game");
    root->AddComponent<mTimer>()->Init();
    snd = rig::MakeSound(*world, root->transform());
    // The table is filled before Init, and the lookups are checked after it. s_Take has a row with
    // a null clip, whereas s_Door_Open has no row at all; the retrigger test plays both, so these
    // two cases must stay different.
    snd->m_sounds = {{"s_Steps1", ESound::s_Steps1, steps},
                     {"s_Spray_sound_loop", ESound::s_Spray_sound_loop, spray},
                     {"s_Coin", ESound::s_Coin, coin},
                     {"s_Take", ESound::s_Take, nullptr}};
    // The 1.0f is the interval in seconds within which a repeated s_Coin is dropped; sounds
    // without a row here are not held back by this entry.
    snd->m_VerifySounds = {{"s_Coin", ESound::s_Coin, 1.0f, {}}};
    snd->Init();
  }
  // Channels are numbered 1 to 3, as PlaySoundLoopFree returns them; any other number falls
  // through to the third. Count below must keep the same order, or a row would check one channel's
  // source against another's counter.
  eng::AudioSource* Src(int ch) { return ch == 1 ? snd->m_Sound_Loop : ch == 2 ? snd->m_Sound_Loop_2 : snd->m_Sound_Loop_3; }
  // This is the number of open requests, not whether the channel sounds. It can go below zero:
  // stopping a silent channel 3 leaves -1.
  int Count(int ch) { return ch == 1 ? snd->i_Sound_Loop_try : ch == 2 ? snd->i_Sound_Loop_2_try : snd->i_Sound_Loop_3_try; }
  // Both conditions are needed because a parked channel is one whose source is disabled as well as
  // stopped.
  bool Playing(int ch) { return Src(ch)->enabled() && Src(ch)->isPlaying(); }
};

TEST_F(Sound, InitParksTheLoopChannelsAndMapsTheSoundTable) {
  for (int ch = 1; ch <= 3; ++ch) {
    EXPECT_FALSE(Src(ch)->enabled());
    EXPECT_FALSE(Src(ch)->isPlaying());
  }
  EXPECT_EQ(SoundManager::insta, snd);
  EXPECT_EQ(snd->ClipOf(ESound::s_Steps1), steps);
  EXPECT_EQ(snd->ClipOf(ESound::s_Door_Open), nullptr);
}

// Each row puts one channel into a known state, performs one act and checks counter, sound and
// clip. The channels differ on purpose of the table: asked by sound while playing, channel 1
// restarts with the new clip, channel 2 refuses and channel 3 only counts. Making them uniform
// would break callers that pair their starts and stops by these rules, so a change here has to be
// made row by row.
TEST_F(Sound, LoopChannelRules) {
  using Act = std::function<void(SoundManager&)>;
  struct Case {
    const char* what;
    int ch;
    bool startPlaying;  // the channel already plays `steps` (one request)
    // Applied after the optional start and just before the act, so it governs the act alone.
    bool effects;
    Act act;
    // Includes the starting request. In the first row the start makes it 1 and the act makes it 2;
    // in the row with three requests the counter reaches 3 and one stop brings it to 2.
    int count;
    bool playing;
    int clip;  // the channel's clip afterwards: 0 none, 1 steps, 2 spray
  } cases[] = {
      {"1 by sound restarts a playing channel", 1, true, true, [](SoundManager& s) { s.PlaySoundLoop(ESound::s_Spray_sound_loop); }, 2, true, 2},
      {"1 by clip only counts on a playing channel", 1, true, true, [this](SoundManager& s) { s.PlaySoundLoop(spray); }, 2, true, 1},
      {"2 by sound refuses a playing channel", 2, true, true, [](SoundManager& s) { s.PlaySoundLoop_2(ESound::s_Spray_sound_loop); }, 1, true, 1},
      {"2 by clip restarts a playing channel", 2, true, true, [this](SoundManager& s) { s.PlaySoundLoop_2(spray); }, 2, true, 2},
      {"3 by sound only counts on a playing channel", 3, true, true, [](SoundManager& s) { s.PlaySoundLoop_3(ESound::s_Spray_sound_loop); }, 2, true, 1},
      {"3 by clip only counts on a playing channel", 3, true, true, [this](SoundManager& s) { s.PlaySoundLoop_3(spray); }, 2, true, 1},
      {"effects off: 1 by sound counts and sets the clip, silent", 1, false, false, [](SoundManager& s) { s.PlaySoundLoop(ESound::s_Spray_sound_loop); }, 1, false, 2},
      {"effects off: 1 by clip refused", 1, false, false, [this](SoundManager& s) { s.PlaySoundLoop(spray); }, 0, false, 0},
      {"effects off: 2 by sound refused", 2, false, false, [](SoundManager& s) { s.PlaySoundLoop_2(ESound::s_Spray_sound_loop); }, 0, false, 0},
      {"effects off: 2 by clip counts, silent", 2, false, false, [this](SoundManager& s) { s.PlaySoundLoop_2(spray); }, 1, false, 0},
      {"effects off: 3 counts, silent", 3, false, false, [](SoundManager& s) { s.PlaySoundLoop_3(ESound::s_Spray_sound_loop); }, 1, false, 0},
      {"stop 1 on a silent channel changes nothing", 1, false, true, [](SoundManager& s) { s.StopSoundLoop(); }, 0, false, 0},
      {"stop 2 on a silent channel with effects on counts down", 2, false, true, [](SoundManager& s) { s.StopSoundLoop_2(); }, -1, false, 0},
      {"stop 2 on a silent channel with effects off changes nothing", 2, false, false, [](SoundManager& s) { s.StopSoundLoop_2(); }, 0, false, 0},
      {"stop 3 always counts down", 3, false, false, [](SoundManager& s) { s.StopSoundLoop_3(); }, -1, false, 0},
      {"two requests and one stop stop the channel", 1, true, true, [](SoundManager& s) { s.PlaySoundLoop(ESound::s_Steps1); s.StopSoundLoop(); }, 1, false, 0},
      {"three requests and one stop keep it playing", 1, true, true, [](SoundManager& s) { s.PlaySoundLoop(ESound::s_Steps1); s.PlaySoundLoop(ESound::s_Steps1); s.StopSoundLoop(); }, 2, true, 1},
  };
  for (auto& c : cases) {
    // All rows share one manager, and a row can leave a counter at 2 or -1. Every channel is
    // therefore reset first, so that the expected counts can start from zero.
    for (int ch = 1; ch <= 3; ++ch) snd->StopSoundLoopFree(ch);
    snd->SetDefaulVolume();
    for (int ch = 1; ch <= 3; ++ch) {
      Src(ch)->setEnabled(false);
      // Without clearing the clip, a row expecting clip 0 would find the one left by an earlier
      // row.
      Src(ch)->setClip(nullptr);
    }
    // Effects have to be on for the start below: with them off, channel 1 refuses a request by
    // clip, and the row would begin with a silent channel.
    snd->m_isSoundPlay = true;
    if (c.startPlaying) {
      if (c.ch == 1) snd->PlaySoundLoop(steps);
      else if (c.ch == 2) snd->PlaySoundLoop_2(steps);
      else snd->PlaySoundLoop_3(steps);
    }
    snd->m_isSoundPlay = c.effects;
    c.act(*snd);
    // Channel 1 goes silent when a stop brings the counter down to 1, not to 0: start and one more
    // request make 2, the stop makes 1, and the channel has stopped with its clip cleared. With
    // three requests the stop leaves 2 and the sound goes on.
    EXPECT_EQ(Count(c.ch), c.count) << c.what;
    EXPECT_EQ(Playing(c.ch), c.playing) << c.what;
    // The order must match the numbers in the rows' clip column.
    eng::AudioClip* clips[] = {nullptr, steps, spray};
    EXPECT_EQ(Src(c.ch)->clip(), clips[c.clip]) << c.what;
    // A request made with effects off may still count or set the clip, but it must not enable the
    // source.
    if (!c.effects) {
      EXPECT_FALSE(Src(c.ch)->enabled()) << c.what;
    }
  }
}

// The lowest idle channel is handed out each time. With all three busy the call returns -1 and
// traces no sound.
TEST_F(Sound, FreeChannelsInOrderThenNone) {
  EXPECT_EQ(snd->PlaySoundLoopFree(ESound::s_Steps1), 1);
  EXPECT_EQ(snd->PlaySoundLoopFree(ESound::s_Steps1), 2);
  EXPECT_EQ(snd->PlaySoundLoopFree(ESound::s_Steps1), 3);
  eng::trace::ClearCaptured();
  EXPECT_EQ(snd->PlaySoundLoopFree(ESound::s_Spray_sound_loop), -1);
  EXPECT_TRUE(Events("sound").empty());
  // Stopping returns -1 as well, the same value that means no channel was free.
  EXPECT_EQ(snd->StopSoundLoopFree(2), -1);
  EXPECT_FALSE(Src(2)->enabled());
  // Channels 1 and 3 are still busy, so the gap at 2 is filled.
  EXPECT_EQ(snd->PlaySoundLoopFree(ESound::s_Spray_sound_loop), 2);
}

TEST_F(Sound, RetriggerIntervalAndMissingEntries) {
  snd->PlaySound(ESound::s_Coin);
  Step(5);  // 0.25 s
  snd->PlaySound(ESound::s_Coin);
  Step(5);
  snd->PlaySound(ESound::s_Coin);
  EXPECT_EQ(Events("sound").size(), 1u);
  // The four plays fall at 0, 0.25, 0.5 and 1.1 s. The last one is heard although only 0.6 s have
  // passed since the third, so a dropped play must not restart the interval; it runs from the last
  // play that was heard.
  Step(12);  // past the 1 s interval
  snd->PlaySound(ESound::s_Coin);
  EXPECT_EQ(Events("sound").size(), 2u);
  EXPECT_EQ(Events("sound")[0]["name"], "s_Coin");
  // No entry, or an entry without a clip: nothing plays.
  snd->PlaySound(ESound::s_Door_Open);
  snd->PlaySound(ESound::s_Take);
  // The cast selects the overload that takes a clip.
  snd->PlaySound(static_cast<eng::AudioClip*>(nullptr));
  EXPECT_EQ(Events("sound").size(), 2u);
}

// Channel 1 holds three requests and channel 3 holds two, so a single ordinary stop on channel 1
// would leave it playing. The fade has to ignore the counters and reset them to zero.
TEST_F(Sound, EffectFadeStopsEveryLoopOutright) {
  snd->PlaySoundLoop(ESound::s_Steps1);
  snd->PlaySoundLoop(ESound::s_Steps1);
  snd->PlaySoundLoop(ESound::s_Steps1);
  snd->PlaySoundLoop_2(engine);
  snd->PlaySoundLoop_3(spray);
  snd->PlaySoundLoop_3(spray);
  auto* extra = rig::Source(*world, snd->transform(), "Extra");
  // Sources in this list are faded along with the manager's own, and the list is emptied at the
  // end of the fade.
  snd->m_AudioSources = {extra};
  snd->PlaySound(ESound::s_Steps1);
  snd->SoudFade(0.1f);
  // After 3 ticks the volume is already falling; after 9 ticks, 0.45 s, everything has ended.
  Step(3);
  EXPECT_LT(snd->m_Sound_Loop->volume(), Global::f_Sound_volume);
  Step(6);
  for (int ch = 1; ch <= 3; ++ch) {
    EXPECT_FALSE(Src(ch)->isPlaying()) << ch;
    EXPECT_FALSE(Src(ch)->enabled()) << ch;
    EXPECT_EQ(Count(ch), 0) << ch;
  }
  EXPECT_FALSE(snd->m_Sound_One->isPlaying());
  EXPECT_FLOAT_EQ(extra->volume(), 0.0f);
  EXPECT_TRUE(snd->m_AudioSources.empty());
  snd->SetDefaulVolume();
  EXPECT_FLOAT_EQ(snd->m_Sound_One->volume(), Global::f_Sound_volume);
  EXPECT_FLOAT_EQ(snd->m_Sound_Loop_3->volume(), Global::f_Sound_volume);
}

// Starting the track that is already current must keep the picked clip, even though the track has
// two to choose from.
TEST_F(Sound, SameTrackRaisesAndRestartsThePresentClip) {
  auto* a = rig::TestClip("test/game1_a.json");
  auto* b = rig::TestClip("test/game1_b.json");
  snd->m_music = {{EMusic::game1, a}, {EMusic::game1, b}};
  // The first argument is the track wanted, the second the one before it. Either clip may be
  // picked, so the test accepts both and remembers which it was.
  snd->StartTrack(EMusic::game1, EMusic::none);
  eng::AudioClip* picked = snd->m_Music->clip();
  EXPECT_TRUE(picked == a || picked == b);
  EXPECT_EQ(snd->m_tracks.size(), 2u);
  ASSERT_TRUE(StepUntil([&] { return snd->m_Music->isClipPlaying(); }));
  // Lowered by hand, since at full volume the final check would pass even if nothing had raised
  // it.
  snd->m_Music->setVolume(0.1f);
  snd->StartTrack(EMusic::game1, EMusic::game1);
  EXPECT_EQ(snd->m_Music->clip(), picked);
  ASSERT_TRUE(StepUntil([&] { return !snd->IsRoutineRunning("IMusicFade"); }));
  EXPECT_FLOAT_EQ(snd->m_Music->volume(), Global::f_Music_volume);
  EXPECT_TRUE(snd->m_Music->isClipPlaying());
}

struct SoundSettings : rig::SceneFixture {};

TEST_F(SoundSettings, SwitchingMusicAndEffectsOffAndOnTakesEffectAtOnce) {
  Build();
  // Waits for music that is really playing; otherwise the later check that it stopped would prove
  // nothing.
  ASSERT_TRUE(StepUntil([&] { return Idle() && snd->m_Music->isClipPlaying(); }));
  eng::AudioClip* steps = rig::TestClip("test/steps.json");
  snd->m_sounds = {{"s_Steps1", ESound::s_Steps1, steps}};
  snd->PlaySoundLoop(ESound::s_Steps1);
  snd->PlaySoundLoop_3(steps);
  ASSERT_TRUE(snd->m_Sound_Loop->isPlaying());

  // Changing the settings centre does not reach the manager by itself here; UpdateChange is the
  // call that applies it.
  center.music = false;
  center.sound = false;
  snd->UpdateChange();
  EXPECT_FALSE(snd->m_Music->isPlaying());
  EXPECT_FALSE(snd->m_Sound_Loop->isPlaying());
  EXPECT_FALSE(snd->m_Sound_Loop_3->isPlaying());
  eng::trace::ClearCaptured();
  snd->PlaySound(ESound::s_Steps1);
  snd->StartTrack(EMusic::mainMenu, EMusic::startMenu);
  // One second of ticks, so that a fade that starts its clip late would be noticed too.
  Step(20);
  EXPECT_TRUE(Events("sound").empty());
  EXPECT_TRUE(Events("music").empty());
  EXPECT_FALSE(snd->m_Music->isPlaying());

  center.music = true;
  center.sound = true;
  snd->UpdateChange();
  // The mainMenu request made while music was off has no effect on this: what starts is the track
  // of the area still in control.
  EXPECT_EQ(Events("music").at(0)["track"], "startMenu");  // the present area's track
  ASSERT_TRUE(StepUntil([&] { return snd->m_Music->isClipPlaying(); }));
  EXPECT_EQ(snd->m_Music->clip(), menuTrack);
  snd->PlaySound(ESound::s_Steps1);
  EXPECT_EQ(Events("sound").size(), 1u);
  EXPECT_FLOAT_EQ(snd->m_Sound_One->volume(), Global::f_Sound_volume);
}

TEST_F(SoundSettings, MusicOffAtStartUpPlaysNothing) {
  // Set before Build, so that the start-up switch already runs with music off.
  center.music = false;
  Build();
  ASSERT_TRUE(StepUntil([&] { return Idle(); }));
  Step(20);
  EXPECT_TRUE(Events("music").empty());
  EXPECT_FALSE(snd->m_Music->isPlaying());
  EXPECT_EQ(sm->lastTrack, EMusic::startMenu);  // remembered for when music comes back
}

// A broken install: the files that are there play, and the ones that are missing are
// named in one warning instead of going silent unnoticed.
struct SoundFiles : rig::Fixture {};
TEST_F(SoundFiles, MissingSoundFilesAreNamedOnceAndTheRestStillLoad) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("ah_sounds_" + std::to_string(::getpid()));
  fs::create_directories(root / "sounds" / "music");
  const char* tone = R"({"notes": [{"wave": "sine", "note": "A5", "start": 0, "duration": 0.05, "volume": 0.3}]})";
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // Init reads it.
  std::ofstream(root / "sounds" / "s_Coin.json") << tone;
  std::ofstream(root / "sounds" / "music" / "startMenu.json") << tone;
  eng::Resources::SetRoot(root.string());
  std::vector<std::string> warnings;
  // The sink holds a reference to the local list, so it has to be removed before the list goes out
  // of scope.
  eng::log::SetSink([&](eng::LogLevel level, std::string_view line) {
    if (level == eng::LogLevel::Warning) warnings.emplace_back(line);
  });
  SoundManager* snd = rig::MakeSound(*world, world->CreateObject("Game")->transform());
  snd->Init();
  eng::log::SetSink(nullptr);
  // Removed before the checks, so that a failed ASSERT, which leaves the test at once, does not
  // leave the folder behind.
  fs::remove_all(root);

  EXPECT_NE(snd->ClipOf(ESound::s_Coin), nullptr);
  EXPECT_EQ(snd->ClipOf(ESound::s_Take), nullptr);
  // An ASSERT, because the next line reads the first warning.
  ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[0]);
  const std::string& w = warnings[0];
  EXPECT_NE(w.find("s_Take"), std::string::npos) << w;
  EXPECT_NE(w.find("music road"), std::string::npos) << w;
  EXPECT_EQ(w.find("s_Coin"), std::string::npos) << w;
  EXPECT_EQ(w.find("startMenu"), std::string::npos) << w;
}

}  // namespace
