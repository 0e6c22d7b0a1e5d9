#pragma once
// The sound synthesiser: renders a JSON sound definition to 16-bit PCM at load time.
// The format is described in docs/sound-format.md. Rendering is deterministic: the
// same definition gives the same samples (noise comes from a seeded generator).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace eng::synth {

constexpr int kSampleRate = 44100;
constexpr double kMaxSeconds = 180.0;  // longest sound a definition may ask for
constexpr size_t kMaxNotes = 8192;     // notes of all voices and tracks together

struct Sound {
  int sampleRate = kSampleRate;
  int channels = 1;               // 1 mono, 2 stereo (interleaved)
  int frames = 0;                 // samples per channel
  bool loop = false;              // tails wrapped into the start: repeats seamlessly
  double tempo = 0;               // beats per minute, 0 when the definition has none
  double beats = 0;               // length in beats, 0 when the definition has none
  int framesPerBeat = 0;          // the beat grid used by the sequencer (0: none)
  float peak = 0;                 // largest absolute value before conversion (1 = full scale)
  std::vector<int16_t> pcm;       // frames * channels
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Renders a definition. On a bad definition returns false with a one-line reason in
// `error` (naming the member at fault) and leaves `out` empty.
bool Render(const nlohmann::json& definition, Sound& out, std::string& error);
// Checks a definition like Render and fills in everything but the samples (pcm stays
// empty, peak 0): cheap, for knowing a sound's length before it is needed.
bool Measure(const nlohmann::json& definition, Sound& out, std::string& error);

// "A4" -> 440 Hz, "C#5", "Bb3"; returns a non-positive value for a malformed name.
double NoteFrequency(std::string_view name);

}  // namespace eng::synth
