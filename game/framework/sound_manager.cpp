/*
 * Plays one-shot effects, three looped channels and the music, and fades them around area
 * switches. Init publishes the manager, reads the SDK's switches and completes the clip tables
 * from the assets. Loop channels keep a request count beside their source, and per-sound cooldowns
 * limit repeats. In a switch SoudFade silences the effects, SetDefaulVolume restores them and
 * StartTrack raises the new music; UpdateChange applies the player's settings in between. Fades
 * are named routines, so a new one can cancel the old.
 */
#include "game/framework/sound_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/resources.h"
#include "game/framework/global.h"
#include "game/framework/m_timer.h"
#include "game/framework/scene_manager.h"
#include "game/framework/sdk_link.h"
#include "sdk/core/facades/zelk_facades.h"

namespace game {

SoundManager::~SoundManager() {
  if (insta == this) insta = nullptr;
  // Withdraws the published pointer only if it still names this object, so that the SDK is not
  // left holding a destroyed manager and a successor stays published.
  if (sdk::ZelkFacades::AudioController() == this) sdk::ZelkFacades::PublishAudioController(nullptr);
}

void SoundManager::Init() {
  GameObj_Base::Init();
  insta = this;
  sdk::ZelkFacades::PublishAudioController(this);  // the SDK's settings screen tells us of changes
  UpdateChange();
  FillTablesFromAssets();
  for (CSoundVerify& v : m_VerifySounds) v._t_delay = CTimer(v._delay, false);
  for (eng::AudioSource* s : {m_Sound_Loop, m_Sound_Loop_2, m_Sound_Loop_3}) {
    if (!s) continue;
    s->loop = true;
    // A disabled source marks its channel as free, which is what PlaySoundLoopFree looks for.
    s->setEnabled(false);
    s->Stop();
  }
  for (eng::AudioSource* s : {m_Sound_One, m_Sound_Loop, m_Sound_Loop_2, m_Sound_Loop_3})
    if (s) s->setVolume(Global::f_Sound_volume);
  if (m_Music) {
    m_Music->loop = true;
    m_Music->setVolume(0);  // silent until the first track rises
  }
}

void SoundManager::FillTablesFromAssets() {
  // Every sound and track has its file in the assets: one that is missing is named
  // once here (it then stays silent), so a broken install is told apart from silence.
  std::string missing;
  auto note = [&missing](const std::string& name) { missing += (missing.empty() ? "" : ", ") + name; };
  for (auto& [name, value] : EnumTable(ESound{})) {
    if (value == ESound::s_None) continue;
    // An entry already in the table wins; the assets only fill in kinds that have none.
    bool has = std::any_of(m_sounds.begin(), m_sounds.end(), [v = value](const CSound& s) { return s._sound == v; });
    if (has) continue;
    std::string path = "sounds/" + name + ".json";
    if (!eng::Resources::Exists(path)) {
      note(name);
      continue;
    }
    // A file that exists but does not load gets no entry, and is not named in the warning below.
    if (eng::AudioClip* clip = eng::AudioClip::Load(path)) m_sounds.push_back({name, value, clip});
  }
  std::vector<std::string> files;
  bool listed = false;
  for (auto& [name, value] : EnumTable(EMusic{})) {
    if (value == EMusic::none) continue;
    bool has = std::any_of(m_music.begin(), m_music.end(), [v = value](const CMusic& m) { return m._music == v; });
    if (has) continue;
    // The folder is listed at most once, and not at all when every track already has an entry.
    if (!listed) {
      files = eng::Resources::List("sounds/music", ".json");
      listed = true;
    }
    bool found = false;
    for (const std::string& f : files) {
      bool main = f == name + ".json";
      // Accepts numbered variants, the track name plus an underscore and digits. For a track named
      // road, road_2.json has 11 characters, more than 4 + 6, and the part between the underscore
      // and the extension is "2". The length test demands at least one digit, so road_.json is
      // refused.
      bool alt = f.size() > name.size() + 6 && f.compare(0, name.size() + 1, name + "_") == 0 &&
                 std::all_of(f.begin() + name.size() + 1, f.end() - 5, [](char ch) { return ch >= '0' && ch <= '9'; });
      if (!main && !alt) continue;
      found = true;
      // Every matching file is added under the same track, which gives StartTrack several clips to
      // choose from.
      if (eng::AudioClip* clip = eng::AudioClip::Load("sounds/music/" + f)) m_music.push_back({value, clip});
    }
    if (!found) note("music " + name);
  }
  if (!missing.empty()) eng::log::Warn("sounds missing from the assets (they stay silent): " + missing);
}

void SoundManager::LateUpdate() {
  for (CSoundVerify& v : m_VerifySounds)
    if (v._t_delay.active) v._t_delay.Tick(mTimer::dt);
}

// ---------------------------------------------------------------- effects

eng::AudioClip* SoundManager::ClipOf(ESound _sound) const {
  for (const CSound& s : m_sounds)
    if (s._sound == _sound) return s._audioClip;
  return nullptr;
}

// A clip given directly has no ESound, so no cooldown is checked or started.
void SoundManager::PlaySound(eng::AudioClip* _sound) {
  if (!_sound || !m_isSoundPlay || !m_Sound_One) return;
  m_Sound_One->PlayOneShot(_sound);
  eng::trace::Emit("sound", {{"name", _sound->name()}});
}

void SoundManager::PlaySound(ESound _sound) {
  if (!m_isSoundPlay || !VerifySound(_sound)) return;
  for (const CSound& s : m_sounds) {
    if (s._sound != _sound) continue;
    if (s._audioClip && m_Sound_One) {
      m_Sound_One->PlayOneShot(s._audioClip);
      eng::trace::Emit("sound", {{"name", std::string(Name(_sound))}});
    }
    // The cooldown starts once the sound is found in the table, even if its entry has no clip. The
    // first entry of the kind is the one used.
    StartDelaySound(_sound);
    return;
  }
}

bool SoundManager::VerifySound(ESound _sound) const {
  // A sound with no cooldown entry may always play; one with a running cooldown is refused.
  for (const CSoundVerify& v : m_VerifySounds)
    if (v._sound == _sound && v._t_delay.active) return false;
  return true;
}

void SoundManager::StartDelaySound(ESound _sound) {
  if (!m_isSoundPlay) return;
  for (CSoundVerify& v : m_VerifySounds) {
    if (v._sound == _sound && !v._t_delay.active) {
      v._t_delay.Begin();
      return;
    }
  }
}

// ---------------------------------------------------------------- loops

SoundManager::Channel SoundManager::Ch(int n) {
  switch (n) {
    case 1: return {m_Sound_Loop, &i_Sound_Loop_try};
    case 2: return {m_Sound_Loop_2, &i_Sound_Loop_2_try};
    case 3: return {m_Sound_Loop_3, &i_Sound_Loop_3_try};
    default: return {nullptr, nullptr};
  }
}

// Puts the clip on a loop source; the source starts only while effects are on.
void SoundManager::StartLoop(eng::AudioSource* s, eng::AudioClip* clip) {
  // The source is disabled while its clip changes. With effects off it keeps the new clip but
  // stays disabled, so its channel still counts as free.
  if (!s) return;
  s->setEnabled(false);
  s->setClip(clip);
  if (!m_isSoundPlay) return;
  s->loop = true;
  s->setEnabled(true);
  s->Play();
  if (clip) eng::trace::Emit("sound", {{"name", clip->name()}});
}

void SoundManager::StopLoopSource(eng::AudioSource* s) {
  if (!s) return;
  s->setEnabled(false);
  s->setClip(nullptr);
  s->Stop();
}

void SoundManager::PlaySoundLoop(ESound _sound) {
  if (Playing(m_Sound_Loop) && !m_isSoundPlay) return;
  ++i_Sound_Loop_try;
  // A request by kind replaces the loop that is playing on this channel, while the clip overload
  // below only counts the request and lets the current loop go on.
  StartLoop(m_Sound_Loop, ClipOf(_sound));
}

void SoundManager::PlaySoundLoop(eng::AudioClip* _sound) {
  if (!m_isSoundPlay) return;
  ++i_Sound_Loop_try;
  if (Playing(m_Sound_Loop)) return;
  StartLoop(m_Sound_Loop, _sound);
}

void SoundManager::PlaySoundLoop_2(ESound _sound) {
  if (Playing(m_Sound_Loop_2) || !m_isSoundPlay) return;
  ++i_Sound_Loop_2_try;
  StartLoop(m_Sound_Loop_2, ClipOf(_sound));
}

void SoundManager::PlaySoundLoop_2(eng::AudioClip* _sound) {
  if (Playing(m_Sound_Loop_2) && !m_isSoundPlay) return;
  ++i_Sound_Loop_2_try;
  if (!m_isSoundPlay) return;
  StartLoop(m_Sound_Loop_2, _sound);
}

void SoundManager::PlaySoundLoop_3(ESound _sound) {
  if (Playing(m_Sound_Loop_3) && !m_isSoundPlay) return;
  // The request is counted even when the channel is already playing; the loop itself is left
  // alone.
  ++i_Sound_Loop_3_try;
  if (Playing(m_Sound_Loop_3) || !m_isSoundPlay) return;
  StartLoop(m_Sound_Loop_3, ClipOf(_sound));
}

void SoundManager::PlaySoundLoop_3(eng::AudioClip* _sound) {
  if (Playing(m_Sound_Loop_3) && !m_isSoundPlay) return;
  ++i_Sound_Loop_3_try;
  if (Playing(m_Sound_Loop_3) || !m_isSoundPlay) return;
  StartLoop(m_Sound_Loop_3, _sound);
}

void SoundManager::StopSoundLoop() {
  if (!Playing(m_Sound_Loop)) return;
  --i_Sound_Loop_try;
  if (i_Sound_Loop_try <= 1) StopLoopSource(m_Sound_Loop);
}

void SoundManager::StopSoundLoop_2() {
  if (!Playing(m_Sound_Loop_2) && !m_isSoundPlay) return;
  --i_Sound_Loop_2_try;
  if (Playing(m_Sound_Loop_2) && i_Sound_Loop_2_try <= 1) StopLoopSource(m_Sound_Loop_2);
}

void SoundManager::StopSoundLoop_3() {
  --i_Sound_Loop_3_try;
  if (Playing(m_Sound_Loop_3) && i_Sound_Loop_3_try <= 1) StopLoopSource(m_Sound_Loop_3);
}

int SoundManager::PlaySoundLoopFree(ESound _sound) {
  for (int n = 1; n <= 3; ++n) {
    Channel c = Ch(n);
    // Skips missing sources and channels in use. The number returned is the one to pass to
    // StopSoundLoopFree; -1 means that no channel was free.
    if (!c.src || c.src->enabled()) continue;
    if (n == 1) PlaySoundLoop(_sound);
    else if (n == 2) PlaySoundLoop_2(_sound);
    else PlaySoundLoop_3(_sound);
    return n;
  }
  return -1;
}

int SoundManager::StopSoundLoopFree(int _count) {
  if (_count == 1) StopSoundLoop();
  else if (_count == 2) StopSoundLoop_2();
  else if (_count == 3) StopSoundLoop_3();
  // Returns -1 in every case, the same value as for no channel, so a caller can store it over the
  // number it held.
  return -1;
}

void SoundManager::StopAllLoopsNow() {
  for (int n = 1; n <= 3; ++n) {
    Channel c = Ch(n);
    // Ch gives a valid count pointer for 1 to 3, even when the source itself is null;
    // StopLoopSource accepts a null source.
    StopLoopSource(c.src);
    *c.count = 0;
  }
}

// ---------------------------------------------------------------- music and fades

void SoundManager::StartTrack(EMusic _music, EMusic _lastMusic) {
  if (!m_isMusicPlay) return;
  // For an unchanged track the clip already set is kept. Passing none as the last track forces a
  // fresh choice.
  if (_music != _lastMusic) {
    m_tracks.clear();
    for (const CMusic& m : m_music)
      if (m._music == _music && m._musicClip) m_tracks.push_back(m._musicClip);
    if (!m_tracks.empty() && m_Music) {
      // Spreads the random value over the indices: with three clips, 0.8 * 2 = 1.6 rounds to index
      // 2. The clamp keeps the index inside the list.
      int i = eng::mathf::RoundToInt(eng::Random::value() * static_cast<float>(m_tracks.size() - 1));
      i = std::clamp(i, 0, static_cast<int>(m_tracks.size()) - 1);
      m_Music->setClip(m_tracks[i]);
    }
  }
  eng::trace::Emit("music", {{"track", std::string(Name(_music))}});
  // The fade out of a switch runs on the scene manager, the others here. Both must be stopped, or
  // two routines would write the volume in the same frames.
  if (Scene_Manager* sm = Scene_Manager::insta) sm->StopRoutine("IMusicFade");
  StopRoutine("IMusicFade");
  StartRoutine(IMusicFade(true, true), "IMusicFade");
}

eng::Routine SoundManager::IMusicFade(bool _rize, bool _restartMusic) {
  if (!m_Music) co_return;
  // Starts from the present volume, so a fade that cuts another short continues without a jump.
  float from = m_Music->volume();
  float to = _rize ? Global::f_Music_volume : 0.0f;
  float t = 0;
  while (t < 1) {
    co_await eng::NextFrame();
    if (!m_Music) co_return;
    // A fade time of 0 or less finishes in one frame and avoids the division.
    t = time_fade_music > 0 ? t + eng::Time::deltaTime() / time_fade_music : 1.0f;
    m_Music->setVolume(from + (to - from) * std::clamp(t, 0.0f, 1.0f));
  }
  m_Music->setVolume(to);
  if (_restartMusic) {
    if (_rize) m_Music->Play();
    else m_Music->Stop();
  }
}

void SoundManager::SoudFade(float _delay) {
  StopRoutine("ISoundsFade");
  StartRoutine(ISoundsFade(_delay), "ISoundsFade");
}

eng::Routine SoundManager::ISoundsFade(float _delay) {
  co_await eng::WaitSeconds(_delay);
  eng::AudioSource* srcs[4] = {m_Sound_One, m_Sound_Loop, m_Sound_Loop_2, m_Sound_Loop_3};
  float from[4];
  // Read after the delay, so the fade starts from the volumes in force then, not those at the time
  // of the request.
  for (int i = 0; i < 4; ++i) from[i] = srcs[i] ? srcs[i]->volume() : 0;
  float t = 0;
  while (t < 1) {
    co_await eng::NextFrame();
    t = time_fade_sound > 0 ? t + eng::Time::deltaTime() / time_fade_sound : 1.0f;
    float k = 1 - std::clamp(t, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
      if (srcs[i]) srcs[i]->setVolume(from[i] * k);
    // These extra sources fade from the global volume rather than from their own.
    for (eng::AudioSource* s : m_AudioSources)
      if (s) s->setVolume(Global::f_Sound_volume * k);
  }
  for (eng::AudioSource* s : srcs)
    if (s) s->setVolume(0);
  for (eng::AudioSource* s : m_AudioSources)
    if (s) s->setVolume(0);
  if (m_Sound_One) m_Sound_One->Stop();
  // Every loop channel stops outright, whatever its request count, so that no
  // looped sound carries over into the next area.
  StopAllLoopsNow();
  // The extra sources are forgotten after the fade; they must be added again to take part in the
  // next one.
  m_AudioSources.clear();
}

void SoundManager::SetDefaulVolume() {
  // Stopped first, because a running fade would pull the volumes back down on its next frame.
  StopRoutine("ISoundsFade");
  for (eng::AudioSource* s : {m_Sound_One, m_Sound_Loop, m_Sound_Loop_2, m_Sound_Loop_3})
    if (s) s->setVolume(Global::f_Sound_volume);
  i_Sound_Loop_try = i_Sound_Loop_2_try = i_Sound_Loop_3_try = 0;
}

void SoundManager::UpdateChange() {
  bool wasMusic = m_isMusicPlay, wasSound = m_isSoundPlay;
  SdkLink& sdk = SdkLink::Get();
  m_isMusicPlay = sdk.GetMusic();
  m_isSoundPlay = sdk.GetSound();
  // Acts only when a setting has changed, so a repeated notice does not restart the music or cut a
  // sound.
  if (!m_isMusicPlay && wasMusic) {
    StopRoutine("IMusicFade");
    if (Scene_Manager* sm = Scene_Manager::insta) sm->StopRoutine("IMusicFade");
    if (m_Music) m_Music->Stop();
  } else if (m_isMusicPlay && !wasMusic) {
    // With no track chosen yet there is nothing to resume; the first area entered will start its
    // own. Otherwise none is passed as the last track so that a clip is picked anew.
    if (Scene_Manager* sm = Scene_Manager::insta; sm && sm->lastTrack != EMusic::none)
      StartTrack(sm->lastTrack, EMusic::none);
  }
  if (!m_isSoundPlay && wasSound) {
    StopRoutine("ISoundsFade");
    if (m_Sound_One) m_Sound_One->Stop();
    StopAllLoopsNow();
  } else if (m_isSoundPlay && !wasSound) {
    // Brings back the volumes but no loops: their clips were cleared when effects went off, so a
    // loop sounds again at its next request.
    SetDefaulVolume();
  }
}

}  // namespace game
