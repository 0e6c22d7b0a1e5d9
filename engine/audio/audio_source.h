#pragma once
// AudioSource: plays one clip (looped or once) and any number of one-shots over it.
// AudioSystem: pushes every source's state to the audio device once per frame.
//
// Rules a source keeps:
// - Setting a clip stops what the source plays (even the same clip again).
// - Play() restarts the clip from the start; it does nothing while the component is
//   disabled or its object inactive (such a source is silent).
// - PlayOneShot() plays a clip once at volume x volumeScale and never interrupts the
//   source's own clip; Stop() stops the clip and every one-shot still sounding.
// - Disabling the component or deactivating the object stops it.
// - isPlaying() is true while the clip plays (a looped clip until stopped) or a
//   one-shot still sounds; time() is the position in the clip in seconds. Both advance
//   with the unscaled frame time, in the audio step of the frame.
// - Volume (0..1) and mute apply at once to the clip and the one-shots.
#include <array>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/core/object.h"

namespace eng {

class AudioSource : public Component {
  ENG_COMPONENT(AudioSource)
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  AudioClip* clip() const { return clip_; }
  void setClip(AudioClip* clip);
  float volume() const { return volume_; }
  void setVolume(float v);
  bool mute() const { return mute_; }
  void setMute(bool m);
  bool loop = false;         // read when the clip starts
  bool playOnAwake = false;  // play the clip whenever the source becomes enabled

  void Play();
  void Stop();
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
  bool isPlaying() const;
  // Whether the source's own clip plays (one-shots not counted).
  bool isClipPlaying() const { return playing_; }
  float time() const { return time_; }
  int oneShotCount() const;

  // The audio system's side.
  void AdvanceAudio(float dt);
  void PushAudio(AudioDevice* device);

  void OnEnable() override;
  void OnDisable() override;

  static constexpr int kMaxOneShots = 8;  // the oldest gives way to a new one

 private:
  friend class AudioSystem;
  struct Shot {
    AudioClip* clip = nullptr;
    float scale = 1;
    float elapsed = 0;
    VoiceId voice = 0;
    bool pending = false;  // waits for the next push
    bool active = false;
  };
  float Effective() const { return mute_ ? 0.0f : volume_; }
  void QueueStop(VoiceId v);
  void StopNow();

  AudioClip* clip_ = nullptr;
  float volume_ = 1.0f;
  bool mute_ = false;

  bool playing_ = false;
  bool startPending_ = false;
  bool volumeDirty_ = false;
  float time_ = 0;
  VoiceId voice_ = 0;
  std::array<Shot, kMaxOneShots> shots_{};
  std::array<VoiceId, 2 * kMaxOneShots + 4> toStop_{};
  int toStopCount_ = 0;
};

// Make it and add it to its world at once: world.AddSystem(&audio). Sources that exist
// when it is made and those added later are pushed in the audio step of every frame.
// It must not outlive its world's frames (it never touches sources outside OnAudio).
class AudioSystem : public System {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;
  void OnComponentAdded(Component* c) override;
  void OnAudio() override;
  const std::vector<AudioSource*>& sources() const { return sources_; }

 private:
  World& world_;
  std::vector<AudioSource*> sources_;
};

}  // namespace eng
