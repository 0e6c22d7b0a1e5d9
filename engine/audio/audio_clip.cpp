#include "engine/audio/audio_clip.h"

#include <cstring>
#include <map>

#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/platform/resources.h"

namespace eng {
namespace {

std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
  return cache;
}

std::string Stem(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view f = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = f.find_last_of('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? f : f.substr(0, dot));
}

std::string Extension(std::string_view path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string e(path.substr(dot));
  for (char& ch : e) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return e;
}

uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
  if (samples_.size() % channels_) samples_.resize(samples_.size() - samples_.size() % channels_);
  frames_ = static_cast<int>(samples_.size() / channels_);
  length_ = static_cast<float>(static_cast<double>(frames_) / sampleRate_);
}

std::unique_ptr<AudioClip> AudioClip::FromDefinition(std::string name, const nlohmann::json& definition, std::string* error) {
  synth::Sound s;
  std::string err;
  if (!synth::Measure(definition, s, err)) {
    if (error) *error = err;
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>(std::move(name), s.sampleRate, s.channels, std::vector<int16_t>{});
  clip->frames_ = s.frames;
  clip->length_ = static_cast<float>(static_cast<double>(s.frames) / clip->sampleRate_);
  clip->loopable_ = s.loop;
  clip->definition_ = std::make_shared<const nlohmann::json>(definition);
  return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
  if (definition_) {
    std::shared_ptr<const nlohmann::json> def = std::move(definition_);
    definition_.reset();
    synth::Sound s;
    std::string err;
    // The definition was checked when the clip was made, and rendering is deterministic.
    if (synth::Render(*def, s, err) && s.frames == frames_ && s.channels == channels_) samples_ = std::move(s.pcm);
    else log::Warn("sound '" + name_ + "' not rendered: " + (err.empty() ? "unexpected shape" : err));
  }
  return samples_;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::string name, const std::vector<uint8_t>& b, std::string* error) {
  auto fail = [&](const char* why) -> std::unique_ptr<AudioClip> {
    if (error) *error = why;
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");
  size_t pos = 12;
  int format = 0, channels = 0, rate = 0, bits = 0;
  const uint8_t* data = nullptr;
  size_t dataLen = 0;
  while (pos + 8 <= b.size()) {
    uint32_t len = U32(b.data() + pos + 4);
    const uint8_t* body = b.data() + pos + 8;
    size_t avail = b.size() - pos - 8;
    if (len > avail) len = static_cast<uint32_t>(avail);  // a truncated last chunk: take what is there
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0 && len >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
    } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      data = body;
      dataLen = len;
    }
    pos += 8 + static_cast<size_t>(len) + (len & 1);
  }
  if (format != 1) return fail("only PCM WAVE is supported");
  if (channels < 1 || channels > 2) return fail("only 1 or 2 channels are supported");
  if (rate < 4000 || rate > 192000) return fail("sample rate out of range");
  if (bits != 8 && bits != 16) return fail("only 8 or 16 bit samples are supported");
  if (!data) return fail("no data chunk");
  std::vector<int16_t> pcm;
  if (bits == 16) {
    pcm.resize(dataLen / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(U16(data + 2 * i));
  } else {
    pcm.resize(dataLen);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8);
  }
  return std::make_unique<AudioClip>(std::move(name), rate, channels, std::move(pcm));
}

AudioClip* AudioClip::Register(std::string path, std::unique_ptr<AudioClip> clip) {
  if (!clip) return nullptr;
  clip->path_ = path;
  auto& slot = Cache()[path];
  if (slot) {
    // Keep the address: sources and scenes may hold the clip already.
    if (AudioDevice::Get()) AudioDevice::Get()->Forget(*slot);
    *slot = std::move(*clip);
  } else {
    slot = std::move(clip);
  }
  return slot.get();
}

size_t AudioClip::cachedCount() { return Cache().size(); }

AudioClip* AudioClip::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  std::string err;
  std::string ext = Extension(path);
  std::unique_ptr<AudioClip> clip;
  if (ext == ".json") {
    auto def = Resources::ReadJson(path, &err);
    if (def) clip = FromDefinition(Stem(path), *def, &err);
  } else {
    auto bytes = Resources::ReadBytes(path, &err);
    if (bytes) {
      if (ext == ".wav") {
        clip = FromWav(Stem(path), *bytes, &err);
      } else {
        PcmData pcm;
        AudioDevice* dev = AudioDevice::Get();
        if (dev && dev->Decode(*bytes, ext, pcm) && !pcm.samples.empty())
          clip = std::make_unique<AudioClip>(Stem(path), pcm.sampleRate, pcm.channels, std::move(pcm.samples));
        else
          err = "no decoder for '" + ext + "' files";
      }
    }
  }
  if (!clip) {
    log::Warn("sound '" + std::string(path) + "' not loaded: " + err);
    return nullptr;
  }
  return Register(std::string(path), std::move(clip));
}

// ---- the device accessor

namespace {
AudioDevice* g_device = nullptr;
}
AudioDevice* AudioDevice::Get() { return g_device; }
void AudioDevice::Set(AudioDevice* device) { g_device = device; }

}  // namespace eng
