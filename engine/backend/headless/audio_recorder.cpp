// The recording audio device: no output, a log of every voice.
#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/backend/audio_backend.h"
#include "engine/core/time.h"

namespace eng::backend {

const char* AudioEventKindName(AudioEvent::Kind kind) {
  switch (kind) {
    case AudioEvent::Kind::Play: return "play";
    case AudioEvent::Kind::Loop: return "loop";
    case AudioEvent::Kind::Stop: return "stop";
    case AudioEvent::Kind::Volume: return "volume";
  }
  return "?";
}

namespace {

// A voice here is only a record: a one-shot ends when the clock says so, not on an event. The
// methods that change voices therefore call Prune() first, so a Stop or SetVolume on a one-shot
// that has already run out finds nothing and logs nothing.
class Recorder final : public AudioRecorder {
 public:
  Recorder() {
    voices_.reserve(64);
    events_.reserve(1024);
    AudioDevice::Set(this);
  }
  // Another device may have been installed since, so the pointer is cleared only if it still names
  // this recorder.
  ~Recorder() override {
    if (AudioDevice::Get() == this) AudioDevice::Set(nullptr);
  }

  // The event is recorded before v is moved into voices_, since Record() copies the clip name and
  // volume from it. The log shows the clamped volume: asking for 1.5 gives an event with 1.
  VoiceId Play(const AudioClip& clip, bool loop, float volume) override {
    Prune();
    Voice v;
    v.id = next_++;
    v.clip = clip.name();
    v.volume = std::clamp(volume, 0.0f, 1.0f);
    v.loop = loop;
    v.started = Time::unscaledTime();
    v.length = clip.length();
    Record(loop ? AudioEvent::Kind::Loop : AudioEvent::Kind::Play, v);
    voices_.push_back(std::move(v));
    return voices_.back().id;
  }
  void Stop(VoiceId id) override {
    Prune();
    auto it = Find(id);
    if (it == voices_.end()) return;
    Record(AudioEvent::Kind::Stop, *it);
    voices_.erase(it);
  }
  // Unchanged volumes add no event. The comparison follows the clamp, so 1.5 on a voice already at
  // 1 is no change. The voice is updated before Record(), which reads the new volume from it.
  void SetVolume(VoiceId id, float volume) override {
    Prune();
    auto it = Find(id);
    if (it == voices_.end()) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == it->volume) return;
    it->volume = volume;
    Record(AudioEvent::Kind::Volume, *it);
  }
  // Being const, this can't prune, so it checks Alive() itself: an expired one-shot may stay in
  // voices_ until the next change or EndFrame().
  bool IsPlaying(VoiceId id) const override {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    return it != voices_.end() && Alive(*it);
  }
  void StopAll() override {
    Prune();
    for (auto& v : voices_) Record(AudioEvent::Kind::Stop, v);
    voices_.clear();
  }
  void EndFrame() override { Prune(); }

  const std::vector<AudioEvent>& events() const override { return events_; }
  void Clear() override { events_.clear(); }
  int Count(AudioEvent::Kind kind, const std::string& clip) const override {
    int n = 0;
    for (auto& e : events_) n += (e.kind == kind && (clip.empty() || e.clip == clip)) ? 1 : 0;
    return n;
  }
  std::vector<Voice> Sounding() const override {
    std::vector<Voice> out;
    for (auto& v : voices_)
      if (Alive(v)) out.push_back(v);
    return out;
  }
  nlohmann::json ToJson() const override {
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : events_)
      a.push_back({{"t", e.time}, {"f", e.frame}, {"ev", AudioEventKindName(e.kind)}, {"clip", e.clip},
                   {"volume", e.volume}, {"voice", e.voice}});
    return a;
  }

 private:
  // A one-shot of 0.5 s started at 10.0 is alive until just before 10.5, and one of length 0 never
  // is. The clock is the unscaled one, unlike the scaled time Record() stamps on events.
  bool Alive(const Voice& v) const { return v.loop || Time::unscaledTime() - v.started < v.length; }
  void Prune() {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !Alive(v); }), voices_.end());
  }
  std::vector<Voice>::iterator Find(VoiceId id) {
    return std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
  }
  void Record(AudioEvent::Kind kind, const Voice& v) {
    AudioEvent e;
    e.kind = kind;
    e.clip = v.clip;
    e.volume = v.volume;
    e.time = Time::timeAsDouble();
    e.frame = Time::frameCount();
    e.voice = v.id;
    // A long run keeps the most recent events only: the oldest half goes when the log is
    // full, so memory stays bounded however long the harness plays.
    if (events_.size() >= kMaxEvents) events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    events_.push_back(std::move(e));
  }
  static constexpr size_t kMaxEvents = 20000;

  std::vector<Voice> voices_;
  std::vector<AudioEvent> events_;
  // Ids count up from 1, so the 0 of a default Voice isn't handed out.
  VoiceId next_ = 1;
};

}  // namespace

std::unique_ptr<AudioRecorder> CreateRecordingAudio() { return std::make_unique<Recorder>(); }

}  // namespace eng::backend
