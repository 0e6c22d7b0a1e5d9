#pragma once
// The one component through which the game plays audio: a music source, a
// one-shot source for short effects and three loop channels for continuous
// sounds. Effects are named by ESound, tracks by EMusic. Whether music and
// effects play follows the player's settings held by the SDK.
//
// Clip tables: entries set in the scene come first; at Init every ESound member
// without an entry gets the clip sounds/<member>.json when that file exists, and
// every EMusic member without an entry gets sounds/music/<member>.json and its
// alternatives sounds/music/<member>_<n>.json.
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "game/framework/enums.h"
#include "game/framework/game_obj_base.h"
#include "game/framework/record_fields.h"
#include "game/framework/timers.h"
#include "sdk/core/facades/i_zelk_audio_controller.h"

namespace game {

struct CSound {
  std::string _name;
  ESound _sound = ESound::s_None;
  eng::AudioClip* _audioClip = nullptr;
};

struct CMusic {
  EMusic _music = EMusic::none;
  eng::AudioClip* _musicClip = nullptr;
};

// A minimum re-trigger interval of one effect.
struct CSoundVerify {
  std::string _name;
  ESound _sound = ESound::s_None;
  float _delay = 0;
  CTimer _t_delay{};
};

class SoundManager : public GameObj_Base, public sdk::IZelkAudioController {
  ENG_COMPONENT(SoundManager)
 public:
  static inline SoundManager* insta = nullptr;

  eng::AudioSource* m_Music = nullptr;
  eng::AudioSource* m_Sound_One = nullptr;
  eng::AudioSource* m_Sound_Loop = nullptr;
  eng::AudioSource* m_Sound_Loop_2 = nullptr;
  eng::AudioSource* m_Sound_Loop_3 = nullptr;
  int i_Sound_Loop_try = 0, i_Sound_Loop_2_try = 0, i_Sound_Loop_3_try = 0;
  std::vector<CMusic> m_music;
  float time_fade_music = 0.6f;
  std::vector<CSound> m_sounds;
  float time_fade_sound = 0.25f;
  std::vector<eng::AudioClip*> m_tracks;
  std::vector<eng::AudioSource*> m_AudioSources;
  std::vector<CSoundVerify> m_VerifySounds;
  bool m_isMusicPlay = true, m_isSoundPlay = true;

  ~SoundManager() override;

  // Stores insta, reads the settings, completes the clip tables, creates the
  // re-trigger timers and parks the loop channels.
  void Init() override;
  void LateUpdate() override;

  // Effects.
  void PlaySound(eng::AudioClip* _sound);
  void PlaySound(ESound _sound);
  bool VerifySound(ESound _sound) const;
  void StartDelaySound(ESound _sound);
  eng::AudioClip* ClipOf(ESound _sound) const;

  // Loop channels.
  void PlaySoundLoop(ESound _sound);
  void PlaySoundLoop(eng::AudioClip* _sound);
  void PlaySoundLoop_2(ESound _sound);
  void PlaySoundLoop_2(eng::AudioClip* _sound);
  void PlaySoundLoop_3(ESound _sound);
  void PlaySoundLoop_3(eng::AudioClip* _sound);
  void StopSoundLoop();
  void StopSoundLoop_2();
  void StopSoundLoop_3();
  // Plays on the first free channel (1, 2, 3) and returns its number; -1 when all
  // three are in use.
  int PlaySoundLoopFree(ESound _sound);
  // Stops channel _count and returns -1 (the "no channel held" mark).
  int StopSoundLoopFree(int _count);

  // Music and fades.
  void StartTrack(EMusic _music, EMusic _lastMusic);
  eng::Routine IMusicFade(bool _rize, bool _restartMusic);
  void SoudFade(float _delay);
  eng::Routine ISoundsFade(float _delay);
  void SetDefaulVolume();

  // Settings. Music switched off stops at once, switched on starts the present
  // area's track; effects switched off stop at once (loops included).
  void UpdateChange() override;
  void SetPauseOn() override {}
  void SetPauseOff() override {}

 private:
  struct Channel {
    eng::AudioSource* src;
    int* count;
  };
  Channel Ch(int n);
  bool Playing(eng::AudioSource* s) const { return s && s->isPlaying(); }
  void StartLoop(eng::AudioSource* s, eng::AudioClip* clip);
  void StopLoopSource(eng::AudioSource* s);
  void StopAllLoopsNow();
  void FillTablesFromAssets();
};

}  // namespace game

template <> struct eng::FieldTraits<game::CSound> {
  static bool Parse(const nlohmann::json& j, game::CSound& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_name", "_sound", "_audioClip"}, c) && Member(j, "_name", v._name, c) &&
           Member(j, "_sound", v._sound, c) && Member(j, "_audioClip", v._audioClip, c);
  }
};
template <> struct eng::FieldTraits<game::CMusic> {
  static bool Parse(const nlohmann::json& j, game::CMusic& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_music", "_musicClip"}, c) && Member(j, "_music", v._music, c) &&
           Member(j, "_musicClip", v._musicClip, c);
  }
};
template <> struct eng::FieldTraits<game::CSoundVerify> {
  static bool Parse(const nlohmann::json& j, game::CSoundVerify& v, FieldContext& c) {
    using game::detail::Member;
    return game::detail::RecordObject(j, {"_name", "_sound", "_delay"}, c) && Member(j, "_name", v._name, c) &&
           Member(j, "_sound", v._sound, c) && Member(j, "_delay", v._delay, c);
  }
};
