#pragma once
// Sound clips: PCM in memory with a name and a length. Loaded from the assets by path
// ("sounds/s_Coin.json"): a ".json" file is a synthesiser definition, checked and
// measured at load and rendered when its samples are first asked for (a run that never
// plays a sound aloud, such as a headless one, never renders it),
// or ahead on a worker thread when speakers play (RenderAhead);
// a ".wav" file is read directly, other formats (".ogg") are decoded by the audio
// device. Loaded clips are kept for the whole run (one per path).
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_registry.h"

namespace eng {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  // The file name without folder and extension ("s_Coin"), or the name given.
  const std::string& name() const { return name_; }
  // The asset path it was loaded from (empty for clips made in code).
  const std::string& path() const { return path_; }
  // Length in seconds.
  float length() const { return length_; }
  int frequency() const { return sampleRate_; }
  int channels() const { return channels_; }
  int frames() const { return frames_; }
  // The PCM, frames * channels; a definition is rendered here the first time (main thread).
  const std::vector<int16_t>& samples() const;
  // Whether the samples exist already.
  bool rendered() const { return !definition_; }
  // Whether samples() can answer without rendering (rendered, or rendered ahead).
  bool ready() const;
  // A clip wanted now that is not ready: asks the worker to render it next. True when the
  // worker will bring its samples (ready() turns true later), so the caller need not wait;
  // false when it has none to bring (not rendered ahead, or ready already).
  bool HurryAhead() const;
  // A definition that says it loops is made to repeat seamlessly.
  bool loopable() const { return loopable_; }

  // The clip of an asset path, loading it on first use. Null when the file is missing or
  // malformed, with one log line the first time (later asks for the path answer null quietly).
  static AudioClip* Load(std::string_view path);
  // A clip of a synthesiser definition (not cached), rendered at its first samples().
  // Null on a bad definition.
  static std::unique_ptr<AudioClip> FromDefinition(std::string name, const nlohmann::json& definition, std::string* error = nullptr);
  // Reads RIFF/WAVE PCM (8 or 16 bit, 1 or 2 channels). Null on a malformed file.
  static std::unique_ptr<AudioClip> FromWav(std::string name, const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  // Puts a clip made in code under a path, so that Load(path) finds it (tests, tools).
  static AudioClip* Register(std::string path, std::unique_ptr<AudioClip> clip);
  // Clips loaded so far.
  static size_t cachedCount();
  // With speakers: every definition loaded so far and from now on is rendered on a worker
  // thread right away, longest first, so no frame waits for a track to be rendered when it
  // starts to play. Off (headless): rendered only if ever asked for.
  static void RenderAhead(bool on);
  // Tests: while held, the worker begins no new rendering.
  static void HoldAheadWorker(bool hold);

  struct AheadJob;

 private:
  std::string name_, path_;
  int sampleRate_ = 0, channels_ = 0;
  float length_ = 0;
  bool loopable_ = false;
  int frames_ = 0;
  // The definition still to be rendered (null once the samples are there).
  mutable std::shared_ptr<const nlohmann::json> definition_;
  mutable std::vector<int16_t> samples_;
  // Its rendering on the worker, while rendering ahead.
  mutable std::shared_ptr<AheadJob> ahead_;
  void QueueAhead() const;
};

// A clip field in a scene file is its asset path: "sounds/s_Coin.json"; null for none.
// A path that cannot be loaded leaves the field null (silence) with one log line, except
// under content checks (FieldContext::strictAssets), where it is a load error.
template <> struct FieldTraits<AudioClip*> {
  static bool Parse(const nlohmann::json& j, AudioClip*& v, FieldContext& c) {
    if (j.is_null()) { v = nullptr; return true; }
    if (!j.is_string()) { c.error = "expected a sound path, got " + JsonKind(j); return false; }
    if (j.get<std::string>().empty()) { v = nullptr; return true; }
    v = AudioClip::Load(j.get<std::string>());
    // Load has said what is wrong with the file (once); the field stays silent.
    if (!v && c.strictAssets) { c.error = "cannot load sound '" + j.get<std::string>() + "'"; return false; }
    return true;
  }
};

}  // namespace eng
