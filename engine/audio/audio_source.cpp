/*
 * Plays sounds by keeping each source's state on the engine side and handing it to the device once
 * a frame. Play, Stop, setters and one-shots only change fields, raise flags or queue voice ids.
 * OnAudio then advances the clocks with the unscaled frame time and pushes the result. Queued
 * stops go out before new starts, and volume changes follow. With no device the same clocks still
 * run, so isPlaying() and time() answer as usual. RegisterAudioTypes lets scene files set these
 * fields through the setters.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/types.h"
#include "engine/core/time.h"

namespace eng {

// Copies settings only. Voices, one-shots and queued stops stay with the original, otherwise two
// sources would stop the same voice.
AudioSource::AudioSource(const AudioSource& o)
    : Component(o), loop(o.loop), playOnAwake(o.playOnAwake), clip_(o.clip_), volume_(o.volume_), mute_(o.mute_) {}

AudioSource::~AudioSource() {
  // The world is going away: silence what this source still has on the device.
  if (AudioDevice* d = AudioDevice::Get()) {
    // Stops go straight to the device here, since no later push will empty the queue.
    if (voice_) d->Stop(voice_);
    for (auto& s : shots_)
      if (s.voice) d->Stop(s.voice);
    for (int i = 0; i < toStopCount_; ++i) d->Stop(toStop_[i]);
  }
}

// Remembers a voice for the next push to stop; 0 means no voice and is ignored. When the array is
// full the stop goes to the device at once rather than being lost.
void AudioSource::QueueStop(VoiceId v) {
  if (!v) return;
  if (toStopCount_ < static_cast<int>(toStop_.size())) {
    toStop_[toStopCount_++] = v;
  } else if (AudioDevice* d = AudioDevice::Get()) {
    d->Stop(v);
  }
}

void AudioSource::StopNow() {
  playing_ = false;
  // Cancels a start not yet pushed, so Play() followed by Stop() in one frame makes no sound.
  startPending_ = false;
  time_ = 0;
  QueueStop(voice_);
  voice_ = 0;
  for (auto& s : shots_) {
    QueueStop(s.voice);
    s = Shot{};
  }
}

void AudioSource::setClip(AudioClip* clip) {
  StopNow();
  clip_ = clip;
}

void AudioSource::setVolume(float v) {
  // NaN would pass through the clamp, so non-finite values become silence; infinity gives 0, not
  // 1.
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, 0.0f, 1.0f);
  if (v != volume_) volumeDirty_ = true;
  volume_ = v;
}

void AudioSource::setMute(bool m) {
  if (m != mute_) volumeDirty_ = true;
  mute_ = m;
}

// Marks a start for the next push. Several calls in one frame therefore give a single device
// voice.
void AudioSource::Play() {
  if (!clip_ || !gameObject() || !isActiveAndEnabled()) return;
  QueueStop(voice_);
  voice_ = 0;
  playing_ = true;
  startPending_ = true;
  time_ = 0;
}

void AudioSource::Stop() { StopNow(); }

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip || !gameObject() || !isActiveAndEnabled()) return;
  // No upper limit here: a scale of 2 on a source at volume 0.4 plays at 0.8, and the push clamps
  // the product to 1.
  if (!std::isfinite(volumeScale) || volumeScale < 0) volumeScale = 0;
  Shot* slot = nullptr;
  for (auto& s : shots_)
    if (!s.active) { slot = &s; break; }
  if (!slot) {  // all taken: the one that has sounded longest gives way
    slot = &shots_[0];
    for (auto& s : shots_)
      if (s.elapsed > slot->elapsed) slot = &s;
    QueueStop(slot->voice);
  }
  *slot = Shot{clip, volumeScale, 0, 0, true, true};
}

bool AudioSource::isPlaying() const {
  if (playing_) return true;
  for (auto& s : shots_)
    if (s.active) return true;
  return false;
}

int AudioSource::oneShotCount() const {
  int n = 0;
  for (auto& s : shots_) n += s.active ? 1 : 0;
  return n;
}

// Moves the clip and the one-shots on by dt and ends those that have run their length, by clip
// length and not by asking the device.
void AudioSource::AdvanceAudio(float dt) {
  // Time counts from the push that started the voice.
  if (playing_ && !startPending_ && clip_) {
    time_ += dt;
    float len = clip_->length();
    if (time_ >= len) {
      // A zero-length clip ends even when looping, as fmod by 0 gives NaN. With a length of 2 s,
      // 1.9 + 0.3 wraps to 0.2.
      if (loop && len > 0) {
        time_ = std::fmod(time_, len);
      } else {
        playing_ = false;
        time_ = 0;
        voice_ = 0;  // ended by itself on the device
      }
    }
  }
  for (auto& s : shots_) {
    if (!s.active || s.pending) continue;
    s.elapsed += dt;
    if (s.elapsed >= s.clip->length()) s = Shot{};
  }
}

void AudioSource::PushAudio(AudioDevice* d) {
  if (d)
    for (int i = 0; i < toStopCount_; ++i) d->Stop(toStop_[i]);
  // Emptied even without a device, or the queue would fill up.
  toStopCount_ = 0;
  float v = Effective();
  if (startPending_) {
    // Cleared whether or not a voice results, so the clip's time runs on in silence.
    startPending_ = false;
    if (d && clip_) voice_ = d->Play(*clip_, loop, v);
  } else if (volumeDirty_ && d && voice_) {
    d->SetVolume(voice_, v);
  }
  for (auto& s : shots_) {
    if (!s.active) continue;
    if (s.pending) {
      s.pending = false;
      if (d) s.voice = d->Play(*s.clip, false, std::clamp(v * s.scale, 0.0f, 1.0f));
    } else if (volumeDirty_ && d && s.voice) {
      d->SetVolume(s.voice, std::clamp(v * s.scale, 0.0f, 1.0f));
    }
  }
  volumeDirty_ = false;
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { StopNow(); }

// ---- the system

AudioSystem::AudioSystem(World& world) : world_(world) {
  world.FindComponents(sources_, true);
  sources_.reserve(sources_.size() + 64);
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::OnComponentAdded(Component* c) {
  if (auto* s = dynamic_cast<AudioSource*>(c)) sources_.push_back(s);
}

void AudioSystem::OnAudio() {
  AudioDevice* d = AudioDevice::Get();
  float dt = Time::unscaledDeltaTime();
  for (AudioSource* s : sources_) {
    // Advance comes before push, so a sound started in this frame is at 0 and gains its first dt
    // in the next one.
    s->AdvanceAudio(dt);
    s->PushAudio(d);
  }
  if (d) d->EndFrame();
}

// ---- types

void RegisterAudioTypes() {
  Types::Add<AudioSource>("AudioSource")
      .field("clip", std::function<bool(AudioSource&, const nlohmann::json&, FieldContext&)>(
                         [](AudioSource& s, const nlohmann::json& j, FieldContext& c) {
                           // Parsed into a local first, so a bad value leaves the source as it
                           // was.
                           AudioClip* clip = nullptr;
                           if (!FieldTraits<AudioClip*>::Parse(j, clip, c)) return false;
                           s.setClip(clip);
                           return true;
                         }))
      .field("volume", std::function<bool(AudioSource&, const nlohmann::json&, FieldContext&)>(
                           [](AudioSource& s, const nlohmann::json& j, FieldContext& c) {
                             float v = 1;
                             if (!FieldTraits<float>::Parse(j, v, c)) return false;
                             // Scene files are held to the range: 1.5 is an error here, while
                             // setVolume would clamp it to 1.
                             if (v < 0 || v > 1) { c.error = "volume must be within 0..1"; return false; }
                             s.setVolume(v);
                             return true;
                           }))
      .field("mute", std::function<bool(AudioSource&, const nlohmann::json&, FieldContext&)>(
                         [](AudioSource& s, const nlohmann::json& j, FieldContext& c) {
                           bool m = false;
                           if (!FieldTraits<bool>::Parse(j, m, c)) return false;
                           s.setMute(m);
                           return true;
                         }))
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .method("Play", &AudioSource::Play)
      .method("Stop", &AudioSource::Stop);
}

}  // namespace eng
