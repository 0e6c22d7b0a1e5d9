#pragma once
// The sound output device. Implemented by the backends: an SDL_mixer device that plays
// through the speakers, and a recording device (headless runs, tests) that plays nothing
// and keeps a log of what would have been heard.
//
// The engine speaks to the device in voices: one playback of one clip. A voice id is
// never reused, so a stale id is harmless (its calls do nothing).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AudioClip;

using VoiceId = uint32_t;  // 0: no voice

// Decoded PCM in the engine's form: signed 16-bit, interleaved channels.
struct PcmData {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // frames * channels
};

class AudioDevice {
 public:
  // The process-wide device (set by the app; tests may set fakes). May be null: then
  // sources keep their state and nothing is heard.
  static AudioDevice* Get();
  static void Set(AudioDevice* device);

  virtual ~AudioDevice() = default;

  // Starts a voice of `clip` at `volume` (0..1). Returns 0 when it cannot play.
  virtual VoiceId Play(const AudioClip& clip, bool loop, float volume) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  // Whether the voice is still sounding (a one-shot ends by itself).
  virtual bool IsPlaying(VoiceId voice) const = 0;
  // Stops every voice.
  virtual void StopAll() = 0;
  // Called once per frame after the sources have pushed their state.
  virtual void EndFrame() {}
  // Decodes a compressed sound file (".ogg", ...). False when the device cannot.
  virtual bool Decode(std::span<const uint8_t> bytes, std::string_view extension, PcmData& out) { return false; }
  // The clip is about to go away: the device drops what it made for it.
  virtual void Forget(const AudioClip& clip) {}
};

}  // namespace eng
