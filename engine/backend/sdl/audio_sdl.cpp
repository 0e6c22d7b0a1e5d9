// The SDL_mixer audio device: every voice is a mixer channel playing a chunk made from
// the clip's PCM (converted once to the output format and kept per clip). A voice of a
// clip still being rendered ahead on the worker waits (sounding, as far as the caller can
// tell) and starts at the first frame end after its samples are there: no frame waits for
// a track to be rendered.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/backend/audio_backend.h"
#include "engine/core/log.h"

namespace eng::backend {
namespace {

constexpr int kMaxChannels = 256;
constexpr VoiceId kChannelSlots = 512;  // voice id = serial * kChannelSlots + channel
// The "channel" of a voice waiting for its clip's samples (never a mixer channel).
constexpr VoiceId kWaitingSlot = kChannelSlots - 1;
static_assert(kMaxChannels < static_cast<int>(kWaitingSlot));
// Clips at least this long that are still being rendered ahead start once they are there.
constexpr float kWaitAtSeconds = 1.0f;

// Converts interleaved S16 PCM to the output format. Empty on failure.
std::vector<uint8_t> Convert(const int16_t* pcm, size_t samples, int rate, int channels, int outRate, Uint16 outFormat,
                             int outChannels) {
  std::vector<uint8_t> out;
  SDL_AudioCVT cvt;
  int r = SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), rate, outFormat,
                            static_cast<Uint8>(outChannels), outRate);
  size_t bytes = samples * sizeof(int16_t);
  if (r < 0) return out;
  if (r == 0) {
    out.resize(bytes);
    std::memcpy(out.data(), pcm, bytes);
    return out;
  }
  out.resize(bytes * static_cast<size_t>(cvt.len_mult));
  std::memcpy(out.data(), pcm, bytes);
  cvt.buf = out.data();
  cvt.len = static_cast<int>(bytes);
  if (SDL_ConvertAudio(&cvt) < 0) return {};
  out.resize(static_cast<size_t>(cvt.len_cvt));
  return out;
}

class SdlAudio final : public AudioDevice {
 public:
  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log::Warn(std::string("audio: no audio subsystem: ") + SDL_GetError());
      return false;
    }
    subsystem_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      log::Warn(std::string("audio: cannot open the output: ") + Mix_GetError());
      return false;
    }
    open_ = true;
    int ch = 0;
    Mix_QuerySpec(&rate_, &format_, &ch);
    channels_ = ch;
    SetChannels(32);
    AudioDevice::Set(this);
    return true;
  }
  ~SdlAudio() override {
    if (AudioDevice::Get() == this) AudioDevice::Set(nullptr);
    if (open_) {
      Mix_HaltChannel(-1);
      for (auto& [clip, e] : chunks_) Mix_FreeChunk(e.chunk);
      chunks_.clear();
      Mix_CloseAudio();
    }
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  VoiceId Play(const AudioClip& clip, bool loop, float volume) override {
    // A short sound renders in a moment where it is wanted; a track waits for the worker.
    if (clip.length() >= kWaitAtSeconds && !chunks_.count(&clip) && !clip.ready() && clip.HurryAhead()) {
      const VoiceId id = NextId(kWaitingSlot);
      waiting_.push_back({id, &clip, loop, volume});
      return id;
    }
    return Start(clip, loop, volume);
  }
  VoiceId Start(const AudioClip& clip, bool loop, float volume) {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return 0;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 && static_cast<int>(voiceOf_.size()) < kMaxChannels) {
      SetChannels(std::min(kMaxChannels, static_cast<int>(voiceOf_.size()) * 2));
      ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (ch < 0 || ch >= static_cast<int>(voiceOf_.size())) {
      log::WarnOnce("audio: no free channel", "audio: no free channel; a sound was dropped");
      return 0;
    }
    Mix_Volume(ch, ToMix(volume));
    VoiceId id = NextId(static_cast<VoiceId>(ch));
    voiceOf_[ch] = id;
    return id;
  }
  // Waiting voices whose samples have come start now, under their own ids.
  void EndFrame() override {
    for (size_t i = 0; i < waiting_.size();) {
      Waiting w = waiting_[i];
      if (!w.clip->ready()) {
        ++i;
        continue;
      }
      waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(i));
      if (VoiceId started = Start(*w.clip, w.loop, w.volume)) startedAs_[w.id] = started;
    }
    // Forget the ids of started voices that have ended (their channel moved on).
    for (auto it = startedAs_.begin(); it != startedAs_.end();)
      it = ChannelOf(it->second) < 0 ? startedAs_.erase(it) : std::next(it);
  }
  void Stop(VoiceId id) override {
    if (Waiting* w = WaitingOf(id)) {
      waiting_.erase(waiting_.begin() + (w - waiting_.data()));
      return;
    }
    int ch = ChannelOf(id);
    if (ch >= 0) {
      Mix_HaltChannel(ch);
      voiceOf_[ch] = 0;
    }
  }
  void SetVolume(VoiceId id, float volume) override {
    if (Waiting* w = WaitingOf(id)) w->volume = volume;
    int ch = ChannelOf(id);
    if (ch >= 0) Mix_Volume(ch, ToMix(volume));
  }
  bool IsPlaying(VoiceId id) const override {
    if (id % kChannelSlots == kWaitingSlot && std::any_of(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; }))
      return true;
    int ch = ChannelOf(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
  }
  void StopAll() override {
    waiting_.clear();
    startedAs_.clear();
    Mix_HaltChannel(-1);
    std::fill(voiceOf_.begin(), voiceOf_.end(), 0);
  }
  bool Decode(std::span<const uint8_t> bytes, std::string_view extension, PcmData& out) override {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    Mix_Chunk* c = Mix_LoadWAV_RW(rw, 1);
    if (!c) {
      log::Warn(std::string("audio: cannot decode a '") + std::string(extension) + "' file: " + Mix_GetError());
      return false;
    }
    // The chunk is in the output format; bring it to signed 16 bit.
    std::vector<uint8_t> s16;
    SDL_AudioCVT cvt;
    int r = SDL_BuildAudioCVT(&cvt, format_, static_cast<Uint8>(channels_), rate_, AUDIO_S16SYS,
                              static_cast<Uint8>(channels_ > 2 ? 2 : channels_), rate_);
    bool ok = r >= 0;
    if (ok) {
      s16.resize(static_cast<size_t>(c->alen) * static_cast<size_t>(r > 0 ? cvt.len_mult : 1));
      std::memcpy(s16.data(), c->abuf, c->alen);
      if (r > 0) {
        cvt.buf = s16.data();
        cvt.len = static_cast<int>(c->alen);
        ok = SDL_ConvertAudio(&cvt) == 0;
        if (ok) s16.resize(static_cast<size_t>(cvt.len_cvt));
      } else {
        s16.resize(c->alen);
      }
    }
    Mix_FreeChunk(c);
    if (!ok) return false;
    out.sampleRate = rate_;
    out.channels = channels_ > 2 ? 2 : channels_;
    out.samples.resize(s16.size() / 2);
    std::memcpy(out.samples.data(), s16.data(), out.samples.size() * 2);
    return true;
  }
  void Forget(const AudioClip& clip) override {
    std::erase_if(waiting_, [&clip](const Waiting& w) { return w.clip == &clip; });
    auto it = chunks_.find(&clip);
    if (it == chunks_.end()) return;
    for (size_t ch = 0; ch < voiceOf_.size(); ++ch)
      if (Mix_GetChunk(static_cast<int>(ch)) == it->second.chunk) {
        Mix_HaltChannel(static_cast<int>(ch));
        voiceOf_[ch] = 0;
      }
    Mix_FreeChunk(it->second.chunk);
    chunks_.erase(it);
  }

 private:
  struct Entry {
    Mix_Chunk* chunk = nullptr;
    std::vector<uint8_t> data;  // owned here: a quick-loaded chunk does not own its bytes
  };
  static int ToMix(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
  void SetChannels(int n) {
    Mix_AllocateChannels(n);
    voiceOf_.resize(static_cast<size_t>(n), 0);
  }
  struct Waiting {
    VoiceId id = 0;
    const AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 0;
  };
  VoiceId NextId(VoiceId slot) {
    VoiceId id = (serial_++) * kChannelSlots + slot;
    if (serial_ >= 0xFFFFFFFFu / kChannelSlots) serial_ = 1;
    return id;
  }
  Waiting* WaitingOf(VoiceId id) {
    if (id % kChannelSlots != kWaitingSlot) return nullptr;
    for (Waiting& w : waiting_)
      if (w.id == id) return &w;
    return nullptr;
  }
  int ChannelOf(VoiceId id) const {
    if (!id) return -1;
    if (id % kChannelSlots == kWaitingSlot) {  // a voice that waited: under the id it started with
      auto it = startedAs_.find(id);
      if (it == startedAs_.end()) return -1;
      id = it->second;
    }
    int ch = static_cast<int>(id % kChannelSlots);
    if (ch >= static_cast<int>(voiceOf_.size()) || voiceOf_[ch] != id) return -1;
    return ch;
  }
  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    auto it = chunks_.find(&clip);
    if (it != chunks_.end()) return it->second.chunk;
    if (clip.samples().empty()) return nullptr;
    Entry e;
    e.data = Convert(clip.samples().data(), clip.samples().size(), clip.frequency(), clip.channels(), rate_, format_,
                     channels_);
    if (e.data.empty()) {
      log::Warn("audio: cannot convert sound '" + clip.name() + "'");
      return nullptr;
    }
    e.chunk = Mix_QuickLoad_RAW(e.data.data(), static_cast<Uint32>(e.data.size()));
    if (!e.chunk) return nullptr;
    auto& slot = chunks_[&clip];
    slot = std::move(e);
    return slot.chunk;
  }

  bool subsystem_ = false, open_ = false;
  int rate_ = 44100, channels_ = 2;
  Uint16 format_ = AUDIO_S16SYS;
  std::vector<VoiceId> voiceOf_;  // per channel: the voice playing on it
  std::unordered_map<const AudioClip*, Entry> chunks_;
  std::vector<Waiting> waiting_;                     // voices waiting for their samples
  std::unordered_map<VoiceId, VoiceId> startedAs_;   // a voice that waited -> the voice it started as
  VoiceId serial_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudio() {
  auto d = std::make_unique<SdlAudio>();
  if (!d->Open()) return nullptr;
  return d;
}

}  // namespace eng::backend
