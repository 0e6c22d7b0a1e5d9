#pragma once
// The audio devices: SDL_mixer on the speakers, or a recorder that plays nothing and
// keeps a log of every voice started and stopped (headless runs, tests, the harness); the
// log holds the most recent 10,000 to 20,000 events, so a long run stays bounded.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace eng::backend {

struct AudioEvent {
  enum class Kind { Play, Loop, Stop, Volume };
  Kind kind = Kind::Play;
  std::string clip;   // the clip's name ("s_Coin")
  float volume = 0;   // volume of the voice after the event
  double time = 0;    // game time (scaled) when it happened
  int64_t frame = 0;
  VoiceId voice = 0;
};
const char* AudioEventKindName(AudioEvent::Kind kind);  // "play", "loop", "stop", "volume"

class AudioRecorder : public AudioDevice {
 public:
  struct Voice {
    VoiceId id = 0;
    std::string clip;
    float volume = 0;
    bool loop = false;
    double started = 0;  // unscaled time when it started
    float length = 0;
  };
  virtual const std::vector<AudioEvent>& events() const = 0;
  virtual void Clear() = 0;
  // Events of one kind, for one clip name (empty: every clip).
  virtual int Count(AudioEvent::Kind kind, const std::string& clip = {}) const = 0;
  // The voices that sound now (a one-shot ends when its length has passed).
  virtual std::vector<Voice> Sounding() const = 0;
  // Every event as {"t", "f", "ev", "clip", "volume", "voice"}.
  virtual nlohmann::json ToJson() const = 0;
};

// Opens the default output at 44.1 kHz stereo and becomes AudioDevice::Get(). Null
// (with a log line) when there is no audio output; the app then uses the recorder.
std::unique_ptr<AudioDevice> CreateSdlAudio();
// A recorder; it becomes AudioDevice::Get() until it is destroyed.
std::unique_ptr<AudioRecorder> CreateRecordingAudio();

}  // namespace eng::backend
