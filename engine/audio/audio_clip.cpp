/*
 * Loads sounds from WAV files, JSON definitions or whatever the audio device can decode, and keeps
 * them in a process-wide cache by path. Load tries the cache, then the list of failed paths, then
 * a reader chosen by extension, and passes the result to Register. A clip made from a definition
 * knows its length at once but gets its samples later, from a job rendered on the worker thread or
 * in samples() itself. The worker's mutex guards the queue and each job's mutex guards its result;
 * where both are held, the worker's comes first. The cache has no lock, so loading and registering
 * belong on one thread.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/platform/json_util.h"
#include "engine/platform/resources.h"

namespace eng {
namespace {

// Clips are held by pointer, so their addresses stay the same while the map grows. std::less<>
// lets Load search with a string_view without building a string.
std::map<std::string, std::unique_ptr<AudioClip>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> cache;
  return cache;
}

// Paths that could not be loaded, so that each is reported once.
std::set<std::string, std::less<>>& Unloadable() {
  static std::set<std::string, std::less<>> failed;
  return failed;
}

// "sfx/hit.big.wav" gives "hit.big". A name that starts with its only dot is kept whole.
std::string Stem(std::string_view path) {
  size_t slash = path.find_last_of('/');
  std::string_view f = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = f.find_last_of('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? f : f.substr(0, dot));
}

// Includes the dot and is in lower case: "a/B.WAV" gives ".wav". A dot in a folder name does not
// count, so "v1.2/hit" gives an empty string.
std::string Extension(std::string_view path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string e(path.substr(dot));
  for (char& ch : e) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return e;
}

// Little-endian, put together byte by byte so that neither alignment nor the host's byte order
// matters. The top byte is made unsigned before the shift, as it could otherwise reach the sign
// bit of an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

// ---------------------------------------------------------------- rendering ahead

// With speakers, definitions are rendered on one worker thread as soon as they are
// loaded, longest first (the music), so that no frame waits for a track to be rendered
// when it starts. A clip wanted before its turn is hurried (HurryAhead: the speakers start
// it once it is there) or, asked for its samples, rendered where it is asked for.
struct AudioClip::AheadJob {
  // Shared with the clip, so the worker can finish even if the clip is gone by then.
  std::shared_ptr<const nlohmann::json> definition;
  // Used only to order the queue, and counts samples over all channels: 1000 stereo frames are
  // 2000 here.
  int frames = 0;
  uint64_t hurried = 0;  // when wanted now: the order of the asking (0: not asked)
  // Moves only forward. Whoever changes Queued to Running does the rendering, so a job is rendered
  // once.
  enum class State { Queued, Running, Done } state = State::Queued;
  bool ok = false;
  synth::Sound sound;
  std::string error;
  // Guards state and the results. `hurried` is under the worker's mutex instead, because the queue
  // order depends on it.
  std::mutex m;
  std::condition_variable done;

  // Works without the lock, so that ready() and Hurry need not wait for a whole track; only the
  // handover of the result is locked.
  void Render() {
    synth::Sound s;
    std::string err;
    bool rendered = synth::Render(*definition, s, err);
    std::lock_guard<std::mutex> lock(m);
    ok = rendered;
    sound = std::move(s);
    error = std::move(err);
    state = State::Done;
    done.notify_all();
  }
  // The result, rendering it here when the worker has not begun it.
  bool Take(synth::Sound& out, std::string& err) {
    // For a single call per job, since the result is moved out. If the worker is in the middle of
    // the job, this blocks until it is done.
    std::unique_lock<std::mutex> lock(m);
    if (state == State::Queued) {
      state = State::Running;
      // Render locks the same mutex, so it must be free here. The state is already Running, which
      // makes the worker pass over the job.
      lock.unlock();
      Render();
      lock.lock();
    }
    done.wait(lock, [this] { return state == State::Done; });
    out = std::move(sound);
    err = std::move(error);
    return ok;
  }
};

namespace {

class AheadWorker {
 public:
  static AheadWorker& Get() {
    static AheadWorker worker;
    return worker;
  }
  void Add(std::shared_ptr<AudioClip::AheadJob> job) {
    std::lock_guard<std::mutex> lock(m_);
    // The thread starts with the first job, so a program that never renders ahead has none. It
    // waits for this lock before it looks at the queue.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    queue_.push_back(std::move(job));
    wake_.notify_one();
  }
  // The job is wanted now: it goes before every job not asked for (and after those asked
  // for earlier). False when the worker no longer has it queued or running.
  bool Hurry(const std::shared_ptr<AudioClip::AheadJob>& job) {
    std::lock_guard<std::mutex> lock(m_);
    {
      std::lock_guard<std::mutex> jl(job->m);
      if (job->state == AudioClip::AheadJob::State::Done) return false;
      // Nothing left to bring forward, but the result is on its way.
      if (job->state == AudioClip::AheadJob::State::Running) return true;
    }
    if (std::find(queue_.begin(), queue_.end(), job) == queue_.end()) return false;
    // Counts from 1 because 0 means not asked. Asking again keeps the earlier place.
    if (!job->hurried) job->hurried = ++asked_;
    return true;
  }
  // Keeps the worker from starting jobs; one already being rendered goes on, and Take can still
  // render a queued one on the calling thread.
  void Hold(bool hold) {
    {
      std::lock_guard<std::mutex> lock(m_);
      held_ = hold;
    }
    wake_.notify_all();
  }
  ~AheadWorker() {
    {
      // Set under the lock so that the worker cannot miss it between testing its condition and
      // going to sleep.
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    // Waits for the job in hand; those still queued are dropped.
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    for (;;) {
      std::shared_ptr<AudioClip::AheadJob> job;
      {
        std::unique_lock<std::mutex> lock(m_);
        wake_.wait(lock, [this] { return stop_ || (!held_ && !queue_.empty()); });
        if (stop_) return;
        // What is wanted now, in the order asked; else the longest.
        auto next = std::min_element(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) {
          // Searched anew for each job, as Hurry changes the order while jobs wait. Jobs of 100
          // and 900 samples with two others hurried second and first come out as: first asked,
          // second asked, 900, 100.
          if ((a->hurried != 0) != (b->hurried != 0)) return a->hurried != 0;
          if (a->hurried) return a->hurried < b->hurried;
          return a->frames > b->frames;
        });
        job = std::move(*next);
        queue_.erase(next);
      }
      {
        // The queue's lock is released by now, so Add and Hurry are not held up during the render.
        std::lock_guard<std::mutex> lock(job->m);
        if (job->state != AudioClip::AheadJob::State::Queued) continue;  // taken on the main thread
        job->state = AudioClip::AheadJob::State::Running;
      }
      job->Render();
    }
  }
  std::mutex m_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<AudioClip::AheadJob>> queue_;
  std::thread thread_;
  bool stop_ = false;
  bool held_ = false;
  uint64_t asked_ = 0;
};

bool renderAhead = false;

}  // namespace

// Does nothing for a clip that has its samples or already has a job, so it can be called on every
// clip.
void AudioClip::QueueAhead() const {
  if (!renderAhead || !definition_ || ahead_) return;
  ahead_ = std::make_shared<AheadJob>();
  ahead_->definition = definition_;
  ahead_->frames = frames_ * channels_;
  AheadWorker::Get().Add(ahead_);
}

// A clip without a definition has its samples in place. One with a definition but no job is not
// ready, because samples() would render it on the spot.
bool AudioClip::ready() const {
  if (!definition_) return true;
  if (!ahead_) return false;
  std::lock_guard<std::mutex> lock(ahead_->m);
  return ahead_->state == AheadJob::State::Done;
}

bool AudioClip::HurryAhead() const {
  if (!definition_ || !ahead_) return false;
  return AheadWorker::Get().Hurry(ahead_);
}

void AudioClip::HoldAheadWorker(bool hold) { AheadWorker::Get().Hold(hold); }

// Switching it on also queues the clips loaded before. Switching it off only stops new jobs; those
// queued are still rendered.
void AudioClip::RenderAhead(bool on) {
  renderAhead = on;
  if (!on) return;
  for (auto& [path, clip] : Cache())
    if (clip) clip->QueueAhead();
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate > 0 ? sampleRate : 44100), channels_(channels == 2 ? 2 : 1),
      samples_(std::move(samples)) {
  // Drops an incomplete last frame: 7 stereo samples become 6, which are 3 frames.
  if (samples_.size() % channels_) samples_.resize(samples_.size() - samples_.size() % channels_);
  frames_ = static_cast<int>(samples_.size() / channels_);
  length_ = static_cast<float>(static_cast<double>(frames_) / sampleRate_);
}

// Only measures the sound, so a bad definition fails here without the cost of rendering. The
// constructor sees no samples and sets a length of 0, hence the fields filled in afterwards;
// QueueAhead comes last because it reads them.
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
  clip->QueueAhead();
  return clip;
}

const std::vector<int16_t>& AudioClip::samples() const {
  if (definition_) {
    // Definition and job are used up by the first call, so later calls return the samples
    // directly. After a failed render that is an empty list, and the warning is not repeated.
    std::shared_ptr<const nlohmann::json> def = std::move(definition_);
    definition_.reset();
    synth::Sound s;
    std::string err;
    std::shared_ptr<AheadJob> ahead = std::move(ahead_);
    ahead_.reset();
    // The definition was checked when the clip was made, and rendering is deterministic.
    const bool ok = ahead ? ahead->Take(s, err) : synth::Render(*def, s, err);
    // The shape must match what was measured, since frames_ and length_ were set from that.
    if (ok && s.frames == frames_ && s.channels == channels_) samples_ = std::move(s.pcm);
    else log::Warn("sound '" + name_ + "' not rendered: " + (err.empty() ? "unexpected shape" : err));
  }
  return samples_;
}

// Walks all chunks first and checks the format afterwards, so the order of the chunks does not
// matter and unknown ones are skipped.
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
    // Chunks are padded to an even size: a body of 5 bytes advances by 8 + 5 + 1 = 14.
    pos += 8 + static_cast<size_t>(len) + (len & 1);
  }
  if (format != 1) return fail("only PCM WAVE is supported");
  if (channels < 1 || channels > 2) return fail("only 1 or 2 channels are supported");
  if (rate < 4000 || rate > 192000) return fail("sample rate out of range");
  if (bits != 8 && bits != 16) return fail("only 8 or 16 bit samples are supported");
  if (!data) return fail("no data chunk");
  std::vector<int16_t> pcm;
  if (bits == 16) {
    // An odd last byte is left out.
    pcm.resize(dataLen / 2);
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(U16(data + 2 * i));
  } else {
    pcm.resize(dataLen);
    // 8 bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) << 8);
  }
  return std::make_unique<AudioClip>(std::move(name), rate, channels, std::move(pcm));
}

// Takes ownership and returns the cache's pointer. An earlier failure of the path is forgotten.
AudioClip* AudioClip::Register(std::string path, std::unique_ptr<AudioClip> clip) {
  if (!clip) return nullptr;
  if (auto it = Unloadable().find(path); it != Unloadable().end()) Unloadable().erase(it);
  clip->path_ = path;
  auto& slot = Cache()[path];
  // Empty for a new path, as operator[] has just made the slot. For a known one the device is told
  // before the old samples are replaced under it.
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

// The cache owns the result. A path that failed is not tried again until something is registered
// under it.
AudioClip* AudioClip::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second.get();
  if (Unloadable().count(path)) return nullptr;
  std::string err;
  std::string ext = Extension(path);
  std::unique_ptr<AudioClip> clip;
  // What is wrong with the file is said once, below (the resource layer stays quiet for a
  // file that is not there or is not JSON).
  if (!Resources::Exists(path)) {
    err = "no such file in the assets";
  } else if (ext == ".json") {
    if (auto text = Resources::ReadText(path, &err)) {
      auto def = json::Parse(*text, &err);
      if (def) clip = FromDefinition(Stem(path), *def, &err);
    }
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
    log::Warn("sound '" + std::string(path) + "' not loaded (it stays silent): " + err);
    Unloadable().emplace(path);
    return nullptr;
  }
  return Register(std::string(path), std::move(clip));
}

// ---- the device accessor

namespace {
// Not owned, and null until Set is called, so users test it first.
AudioDevice* g_device = nullptr;
}
AudioDevice* AudioDevice::Get() { return g_device; }
void AudioDevice::Set(AudioDevice* device) { g_device = device; }

}  // namespace eng
