#include "engine/render/texture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "engine/core/log.h"
#include "engine/core/memory.h"
#include "engine/platform/resources.h"

namespace eng {
namespace {

RenderDevice* gDevice = nullptr;
uint32_t gEpoch = 1;

// Memory and rasterising bounds.
size_t gBudget = 96u << 20;
size_t gBytes = 0;
int gIdleFrames = 300;
uint64_t gFrame = 1;
bool gDrawing = false;
long long gFramePixels = 600000;
long long gFrameLeft = 0;
bool gBackground = false;  // pictures decoded on worker threads
bool gSyncFrame = false;   // this frame is read back: every picture it draws is made now
bool gReleaseAfterDraw = false;
// Rasters replaced or dropped while a frame is drawn. The draw list batches quads
// before it hands them to the device, so a picture drawn earlier in the frame may
// still be waiting in a batch under its old raster: those go when the frame's drawing
// ends, once every batch has reached the device (which keeps what its recorded
// draws use).
std::vector<TextureId> gRetired;

// Never destroyed: textures held by other static caches (sprites, sheets) may be
// released after these would be, during the program's exit.
std::map<std::string, std::weak_ptr<Texture>, std::less<>>& PathCache() {
  static auto* m = new std::map<std::string, std::weak_ptr<Texture>, std::less<>>;
  return *m;
}
std::vector<Texture*>& Live() {
  static auto* v = new std::vector<Texture*>;
  return *v;
}
Texture::Reader& CustomReader() {
  static Texture::Reader r;
  return r;
}

bool ReadFile(const std::string& file, std::vector<uint8_t>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  auto size = in.tellg();
  if (size < 0 || size > (64 << 20)) return false;  // pictures are far below 64 MB
  in.seekg(0);
  out.resize(static_cast<size_t>(size));
  if (size > 0) in.read(reinterpret_cast<char*>(out.data()), size);
  return static_cast<bool>(in);
}

// Pictures decoded away from the frame's thread: a few workers take jobs in the order
// they were asked for. A job owns copies of what it needs, so its picture may go (the
// job is then dropped unseen) and the device may change meanwhile.
}  // namespace

struct PictureJob {
  std::vector<uint8_t> bytes;
  bool svg = false;
  int askW = 0, askH = 0, side = 0;
  RenderDevice::PictureDecoder decode = nullptr;
  Image out;
  size_t cost = 0;  // bytes the decoding holds at its height: the picture twice (decoded, copied)
  bool ok = false;
  enum State { Queued, Running, Done } state = Queued;  // guarded by the pool's lock
  bool cancelled = false;
};

namespace {

class DecodePool {
 public:
  // Bytes the pictures being decoded at once may hold (Texture::SetDecodeBytes; 0: no
  // bound): past it, a job waits for those under way (one alone always runs), so that
  // the large pictures an area brings in are not all held at the same moment.
  void SetBound(size_t bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    bound_ = bytes;
    peak_ = inflight_;
  }
  size_t peak() {
    std::lock_guard<std::mutex> lock(mu_);
    return peak_;
  }
  void Submit(const std::shared_ptr<PictureJob>& job) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (threads_.empty()) {
        unsigned n = std::thread::hardware_concurrency();
        int count = n >= 4 ? 2 : 1;
        for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
      }
      queue_.push_back(job);
    }
    wake_.notify_one();
  }
  bool Done(const PictureJob& job) {
    std::lock_guard<std::mutex> lock(mu_);
    return job.state == PictureJob::Done;
  }
  void Cancel(const std::shared_ptr<PictureJob>& job) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      job->cancelled = true;
      if (job->state == PictureJob::Queued) queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
    }
    wake_.notify_all();  // the next in the queue may fit under the bound
  }
  // Until the job is done; one still waiting in the queue is decoded here, as soon as
  // it fits under the bound with those under way.
  void Wait(const std::shared_ptr<PictureJob>& job) {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      if (job->state == PictureJob::Done) return;
      if (job->state == PictureJob::Queued && Fits(*job)) break;
      done_.wait(lock);
    }
    queue_.erase(std::remove(queue_.begin(), queue_.end(), job), queue_.end());
    job->state = PictureJob::Running;
    Hold(job->cost);
    lock.unlock();
    Run(*job);
    lock.lock();
    job->state = PictureJob::Done;
    inflight_ -= job->cost;
    lock.unlock();
    done_.notify_all();
    wake_.notify_all();
  }
  // Until nothing is queued or running.
  void WaitAll() {
    std::unique_lock<std::mutex> lock(mu_);
    done_.wait(lock, [&] { return queue_.empty() && running_ == 0; });
  }

 private:
  static void Run(PictureJob& j) {
    j.ok = j.decode && j.decode(j.bytes, j.svg, j.askW, j.askH, j.out);
    std::vector<uint8_t>().swap(j.bytes);
  }
  void Work() {
#if defined(__linux__)
    // Below the frame's thread: on a busy (or single) core the frames come first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      wake_.wait(lock, [&] { return !queue_.empty() && Fits(*queue_.front()); });
      std::shared_ptr<PictureJob> job = queue_.front();
      queue_.pop_front();
      job->state = PictureJob::Running;
      ++running_;
      Hold(job->cost);
      bool skip = job->cancelled;
      lock.unlock();
      if (!skip) Run(*job);
      lock.lock();
      job->state = PictureJob::Done;
      --running_;
      inflight_ -= job->cost;
      done_.notify_all();
      wake_.notify_all();  // a job held back by the bound may go now
    }
  }
  bool Fits(const PictureJob& job) const { return inflight_ == 0 || !bound_ || inflight_ + job.cost <= bound_; }
  void Hold(size_t cost) {
    inflight_ += cost;
    peak_ = std::max(peak_, inflight_);
  }
  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::deque<std::shared_ptr<PictureJob>> queue_;
  std::vector<std::thread> threads_;
  int running_ = 0;
  size_t inflight_ = 0;  // cost of the jobs being decoded
  size_t bound_ = 24u << 20;
  size_t peak_ = 0;  // the most inflight_ was since the bound was set
};

// Never destroyed: pictures held by other static caches may go after it would, at
// the program's exit (their jobs are dropped then); workers wait for jobs till the end.
DecodePool& Pool() {
  static auto* pool = new DecodePool;
  return *pool;
}

bool LooksSvg(std::span<const uint8_t> b) {
  size_t n = std::min<size_t>(b.size(), 1024);
  std::string_view head(reinterpret_cast<const char*>(b.data()), n);
  return head.find("<svg") != std::string_view::npos;
}

bool PngSize(std::span<const uint8_t> b, int& w, int& h) {
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (b.size() < 24 || std::memcmp(b.data(), sig, 8) != 0) return false;
  auto be = [&](size_t o) { return (uint32_t(b[o]) << 24) | (uint32_t(b[o + 1]) << 16) | (uint32_t(b[o + 2]) << 8) | b[o + 3]; };
  uint32_t ww = be(16), hh = be(20);
  if (ww == 0 || hh == 0 || ww > 16384 || hh > 16384) return false;
  w = static_cast<int>(ww);
  h = static_cast<int>(hh);
  return true;
}

// Reads a number attribute ("32", "32px", "32.5") of the root element.
bool Attr(std::string_view tag, std::string_view name, std::string& value) {
  size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string_view::npos) {
    bool boundary = pos == 0 || tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t' || tag[pos - 1] == '\r';
    size_t eq = pos + name.size();
    while (eq < tag.size() && tag[eq] == ' ') ++eq;
    if (boundary && eq < tag.size() && tag[eq] == '=') {
      size_t q = eq + 1;
      while (q < tag.size() && tag[q] == ' ') ++q;
      if (q < tag.size() && (tag[q] == '"' || tag[q] == '\'')) {
        char quote = tag[q];
        size_t end = tag.find(quote, q + 1);
        if (end == std::string_view::npos) return false;
        value = std::string(tag.substr(q + 1, end - q - 1));
        return true;
      }
    }
    pos += name.size();
  }
  return false;
}

bool Number(const std::string& s, float& v) {
  if (s.empty() || s.find('%') != std::string::npos) return false;
  char* end = nullptr;
  v = std::strtof(s.c_str(), &end);
  return end != s.c_str() && v > 0;
}

bool Space(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// The attributes of one element's tag body ("a=\"1\" b='2'"); false when malformed.
bool Attributes(std::string_view tag, std::vector<std::pair<std::string_view, std::string_view>>& out) {
  out.clear();
  size_t i = 0;
  while (true) {
    while (i < tag.size() && Space(tag[i])) ++i;
    if (i >= tag.size()) return true;
    size_t n0 = i;
    while (i < tag.size() && !Space(tag[i]) && tag[i] != '=') ++i;
    std::string_view name = tag.substr(n0, i - n0);
    while (i < tag.size() && Space(tag[i])) ++i;
    if (name.empty() || i >= tag.size() || tag[i] != '=') return false;
    ++i;
    while (i < tag.size() && Space(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
    char quote = tag[i++];
    size_t end = tag.find(quote, i);
    if (end == std::string_view::npos) return false;
    out.emplace_back(name, tag.substr(i, end - i));
    i = end + 1;
  }
}

bool Float(std::string_view s, float& v) {
  std::string t(s);
  if (t.size() > 2 && t.compare(t.size() - 2, 2, "px") == 0) t.resize(t.size() - 2);
  char* end = nullptr;
  v = std::strtof(t.c_str(), &end);
  return !t.empty() && end == t.c_str() + t.size() && std::isfinite(v);
}

// True for a picture that is nothing but one rectangle of one flat colour covering
// its whole canvas: every raster of it is the same single colour, whatever its size.
// Anything else, or anything not understood, is not flat.
bool FlatSvg(std::span<const uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  size_t start = text.find("<svg");
  if (start == std::string_view::npos || start + 4 >= text.size() || !Space(text[start + 4])) return false;
  // Only an XML declaration may come before the root.
  std::string_view before = text.substr(0, start);
  while (!before.empty() && Space(before.front())) before.remove_prefix(1);
  while (!before.empty() && Space(before.back())) before.remove_suffix(1);
  if (!before.empty() && !(before.starts_with("<?xml") && before.find("?>") == before.size() - 2)) return false;
  size_t rootEnd = text.find('>', start);
  if (rootEnd == std::string_view::npos || text[rootEnd - 1] == '/') return false;
  std::vector<std::pair<std::string_view, std::string_view>> attrs;
  if (!Attributes(text.substr(start + 4, rootEnd - start - 4), attrs)) return false;
  float w = 0, h = 0, vx = 0, vy = 0, vw = 0, vh = 0;
  bool hasW = false, hasH = false, hasBox = false;
  for (auto [name, value] : attrs) {
    if (name == "xmlns" || name == "version" || name == "xmlns:xlink") continue;
    if (name == "width") hasW = Float(value, w) && w > 0;
    else if (name == "height") hasH = Float(value, h) && h > 0;
    else if (name == "viewBox") {
      std::string vb(value);
      for (char& c : vb)
        if (c == ',') c = ' ';
      hasBox = std::sscanf(vb.c_str(), "%f %f %f %f", &vx, &vy, &vw, &vh) == 4 && vw > 0 && vh > 0;
      if (!hasBox) return false;
    } else {
      return false;
    }
  }
  if (!hasBox) {
    if (!hasW || !hasH) return false;
    vw = w;
    vh = h;
  } else if (hasW && hasH && std::fabs(w / h - vw / vh) > 1e-4f * (w / h)) {
    return false;  // the canvas would be letterboxed around the view box
  } else if (hasW != hasH) {
    return false;
  }
  // The body: one <rect .../> and the closing tag, nothing else.
  std::string_view body = text.substr(rootEnd + 1);
  size_t i = 0;
  while (i < body.size() && Space(body[i])) ++i;
  if (!body.substr(i).starts_with("<rect") || i + 5 >= body.size() || !Space(body[i + 5])) return false;
  size_t close = body.find("/>", i);
  if (close == std::string_view::npos || body.substr(i, close - i).find('>') != std::string_view::npos) return false;
  if (!Attributes(body.substr(i + 5, close - i - 5), attrs)) return false;
  size_t j = close + 2;
  while (j < body.size() && Space(body[j])) ++j;
  if (!body.substr(j).starts_with("</svg>")) return false;
  j += 6;
  while (j < body.size() && Space(body[j])) ++j;
  if (j != body.size()) return false;
  float x = 0, y = 0, rw = 0, rh = 0;
  bool hasRw = false, hasRh = false, hasFill = false;
  for (auto [name, value] : attrs) {
    if (name == "x") { if (!Float(value, x)) return false; }
    else if (name == "y") { if (!Float(value, y)) return false; }
    else if (name == "width") hasRw = Float(value, rw);
    else if (name == "height") hasRh = Float(value, rh);
    else if (name == "fill") {
      // A colour, not a paint server.
      if (value.empty() || value.find("url") != std::string_view::npos || value == "none") return false;
      hasFill = true;
    } else if (name == "fill-opacity" || name == "opacity") {
      float o = 0;
      if (!Float(value, o)) return false;
    } else {
      return false;  // strokes, rounded corners, transforms, styles, ...
    }
  }
  (void)hasFill;  // without a fill the rectangle is black
  return hasRw && hasRh && x <= vx && y <= vy && x + rw >= vx + vw && y + rh >= vy + vh;
}

}  // namespace

RenderDevice* RenderDevice::Get() { return gDevice; }
void RenderDevice::Set(RenderDevice* device) {
  if (device == gDevice) return;
  gDevice = device;
  ++gEpoch;  // device textures of the old device are gone
  gRetired.clear();
}

void RenderDevice::SaveScreenshots(std::vector<std::string>& pending, Stats& stats) {
  if (pending.empty()) return;
  auto ms = [](std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  auto t0 = std::chrono::steady_clock::now();
  Image img;
  bool ok = ReadPixels(img);
  auto t1 = std::chrono::steady_clock::now();
  if (ok)
    for (const auto& p : pending) SavePng(img, p);
  stats.readBackMs += ms(t0, t1);
  stats.encodeMs += ms(t1, std::chrono::steady_clock::now());
  pending.clear();
}

bool Texture::ParseSvgSize(std::span<const uint8_t> svg, int& w, int& h) {
  std::string_view text(reinterpret_cast<const char*>(svg.data()), svg.size());
  size_t start = text.find("<svg");
  if (start == std::string_view::npos) return false;
  size_t end = text.find('>', start);
  if (end == std::string_view::npos) return false;
  std::string_view tag = text.substr(start + 4, end - start - 4);
  std::string sw, sh, vb;
  float fw = 0, fh = 0;
  bool hasW = Attr(tag, "width", sw) && Number(sw, fw);
  bool hasH = Attr(tag, "height", sh) && Number(sh, fh);
  // Sizes come from outside: each side is bounded while it is still a float, before any
  // conversion or arithmetic (a side of 1e10 would overflow an int).
  constexpr float kMaxSide = 16384.0f;
  auto sides = [&](float fx, float fy) {
    if (!(fx > 0 && fx <= kMaxSide && fy > 0 && fy <= kMaxSide)) return false;
    w = static_cast<int>(std::ceil(fx));
    h = static_cast<int>(std::ceil(fy));
    return true;
  };
  if (hasW && hasH) return sides(fw, fh);
  if (Attr(tag, "viewBox", vb)) {
    for (char& c : vb)
      if (c == ',') c = ' ';
    float x = 0, y = 0, vw = 0, vh = 0;
    if (std::sscanf(vb.c_str(), "%f %f %f %f", &x, &y, &vw, &vh) == 4) return sides(vw, vh);
  }
  return false;
}

void Texture::SetReader(Reader reader) { CustomReader() = std::move(reader); }

bool Texture::ReadAsset(std::string_view path, std::vector<uint8_t>& out) {
  if (CustomReader()) return CustomReader()(path, out);
  // Absolute paths are our own files (tools, tests); everything else is an asset.
  if (!path.empty() && path.front() == '/') return ReadFile(std::string(path), out);
  auto bytes = Resources::ReadBytes(path);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

Texture::~Texture() {
  auto& live = Live();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  DropJob();
  DropRaster();
}

void Texture::DropRaster() {
  if (!raster_.id) return;
  if (gDevice && deviceEpoch_ == gEpoch) {
    // Handed out in the frame being drawn: a batch may still hold it.
    if (gDrawing && handedFrame_ == gFrame) gRetired.push_back(raster_.id);
    else gDevice->DestroyTexture(raster_.id);
  }
  gBytes -= std::min(gBytes, static_cast<size_t>(raster_.w) * raster_.h * 4);
  raster_ = {};
}

void Texture::MakePlaceholder(int w, int h) {
  missing_ = true;
  svg_ = false;
  bytes_.clear();
  if (width_ <= 0 || height_ <= 0) {
    width_ = w;
    height_ = h;
  }
  // A grey box with a darker frame: visible, and plainly not art.
  int iw = std::clamp(width_, 4, 256), ih = std::clamp(height_, 4, 256);
  image_.width = iw;
  image_.height = ih;
  image_.rgba.assign(static_cast<size_t>(iw) * ih * 4, 0);
  int frame = std::max(1, std::min(iw, ih) / 16);
  for (int y = 0; y < ih; ++y)
    for (int x = 0; x < iw; ++x) {
      bool edge = x < frame || y < frame || x >= iw - frame || y >= ih - frame;
      uint8_t v = edge ? 96 : 176;
      uint8_t* p = image_.at(x, y);
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
}

std::shared_ptr<Texture> Texture::FromBytes(std::span<const uint8_t> bytes, std::string name) {
  std::shared_ptr<Texture> t(new Texture());
  Live().push_back(t.get());
  t->path_ = std::move(name);
  if (LooksSvg(bytes)) {
    int w = 0, h = 0;
    if (ParseSvgSize(bytes, w, h) || (gDevice && gDevice->SvgNaturalSize(bytes, w, h))) {
      t->svg_ = true;
      t->flat_ = FlatSvg(bytes);
      t->width_ = w;
      t->height_ = h;
      t->bytes_.assign(bytes.begin(), bytes.end());
      return t;
    }
    log::WarnOnce("picture has no usable size: " + t->path_);
    t->MakePlaceholder(64, 64);
    return t;
  }
  int w = 0, h = 0;
  if (PngSize(bytes, w, h)) {
    t->width_ = w;
    t->height_ = h;
    t->bytes_.assign(bytes.begin(), bytes.end());
    return t;
  }
  if (gDevice) {
    // Other formats: the device decodes them (and knows their size).
    TextureId id = gDevice->LoadImage(bytes, &w, &h);
    if (id) {
      t->width_ = w;
      t->height_ = h;
      t->raster_ = {std::max(w, h), w, h, id};
      gBytes += static_cast<size_t>(w) * h * 4;
      t->deviceEpoch_ = gEpoch;
      t->bytes_.assign(bytes.begin(), bytes.end());
      return t;
    }
  }
  log::WarnOnce("picture cannot be decoded: " + t->path_);
  t->MakePlaceholder(64, 64);
  return t;
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, std::string name) {
  std::shared_ptr<Texture> t(new Texture());
  Live().push_back(t.get());
  t->path_ = std::move(name);
  if (image.empty() || image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
    log::WarnOnce("empty or short image: " + t->path_);
    t->MakePlaceholder(64, 64);
    return t;
  }
  t->image_ = image;
  t->width_ = image.width;
  t->height_ = image.height;
  return t;
}

std::shared_ptr<Texture> Texture::Load(std::string_view path) {
  auto& cache = PathCache();
  auto it = cache.find(path);
  if (it != cache.end())
    if (auto t = it->second.lock()) return t;
  std::vector<uint8_t> bytes;
  std::shared_ptr<Texture> t;
  if (ReadAsset(path, bytes)) {
    t = FromBytes(bytes, std::string(path));
  } else {
    log::WarnOnce("picture not found: " + std::string(path));
    t.reset(new Texture());
    Live().push_back(t.get());
    t->path_ = std::string(path);
    t->MakePlaceholder(64, 64);
  }
  cache[std::string(path)] = t;
  return t;
}

bool Texture::MakeRaster(int side) {
  TextureId id = 0;
  int w = 0, h = 0;
  if (svg_) {
    int askW = width_ >= height_ ? side : 0;
    int askH = width_ >= height_ ? 0 : side;
    id = gDevice->RasteriseSvg(bytes_, askW, askH, &w, &h);
    if (!id) {
      log::WarnOnce("SVG cannot be rasterised: " + path_);
      MakePlaceholder(width_, height_);
    }
  } else if (!bytes_.empty()) {
    id = gDevice->LoadImage(bytes_, &w, &h);
    if (!id) {
      log::WarnOnce("picture cannot be decoded: " + path_);
      MakePlaceholder(width_, height_);
    }
  }
  return KeepRaster(side, id, w, h);
}

bool Texture::KeepRaster(int side, TextureId id, int w, int h) {
  DropRaster();
  if (!id && !image_.empty()) {
    id = gDevice->CreateTexture(image_);
    w = image_.width;
    h = image_.height;
  }
  if (!id) return false;
  raster_ = {side, w, h, id};
  size_t bytes = static_cast<size_t>(w) * h * 4;
  gBytes += bytes;
  if (gDrawing) gFrameLeft -= static_cast<long long>(w) * h;
  // Over the budget: drop the rasters drawn least recently (never this frame's).
  if (gBudget && gBytes > gBudget) {
    std::vector<Texture*> idle;
    for (Texture* t : Live())
      if (t != this && t->raster_.id && t->drawnFrame_ < gFrame) idle.push_back(t);
    std::sort(idle.begin(), idle.end(), [](const Texture* a, const Texture* b) { return a->drawnFrame_ < b->drawnFrame_; });
    for (Texture* t : idle) {
      if (gBytes <= gBudget) break;
      t->DropRaster();
    }
  }
  return true;
}

void Texture::Ask(int side) {
  DropJob();
  auto job = std::make_shared<PictureJob>();
  job->bytes = bytes_;
  job->svg = svg_;
  job->askW = svg_ ? (width_ >= height_ ? side : 0) : 0;
  job->askH = svg_ ? (width_ >= height_ ? 0 : side) : 0;
  job->side = side;
  // An SVG is made `side` pixels on its larger side; a bitmap at its own size.
  double scale = svg_ ? static_cast<double>(side) / std::max(1, std::max(width_, height_)) : 1.0;
  job->cost = 2 * 4 * static_cast<size_t>(std::ceil(width_ * scale)) * static_cast<size_t>(std::ceil(height_ * scale));
  job->decode = gDevice->pictureDecoder();
  job_ = job;
  Pool().Submit(job);
}

void Texture::DropJob() {
  nextSide_ = 0;
  if (!job_) return;
  Pool().Cancel(job_);
  job_.reset();
}

bool Texture::TakeJob() {
  std::shared_ptr<PictureJob> job = std::move(job_);
  job_.reset();
  if (!job->ok) {
    log::WarnOnce((svg_ ? "SVG cannot be rasterised: " : "picture cannot be decoded: ") + path_);
    MakePlaceholder(width_, height_);
    return KeepRaster(job->side, 0, 0, 0);
  }
  int w = job->out.width, h = job->out.height;
  // Pixels made for another device (the device changed meanwhile) are asked for again.
  if (job->decode != gDevice->pictureDecoder()) {
    Ask(job->side);
    return false;
  }
  TextureId id = gDevice->AdoptDecoded(job->out);
  if (!KeepRaster(job->side, id, w, h)) return false;
  if (nextSide_ > raster_.side) Ask(nextSide_);
  return true;
}

int Texture::wantedSide() const {
  return std::max({raster_.id ? raster_.side : 0, job_ ? job_->side : 0, nextSide_});
}

TextureId Texture::Acquire(float screenPixels) {
  TextureId id = AcquireRaster(screenPixels);
  if (id) handedFrame_ = gFrame;
  return id;
}

TextureId Texture::AcquireRaster(float screenPixels) {
  if (!gDevice) return 0;
  if (deviceEpoch_ != gEpoch) {
    raster_ = {};  // made on a device that is gone (its bytes went with it)
    deviceEpoch_ = gEpoch;
  }
  drawnFrame_ = gFrame;
  // An SVG is rasterised at the size it is drawn (at least the first size step; a
  // flat one only at that); a bitmap at its own size.
  int side = 0;
  if (svg_) side = flat_ ? SizeBucket(0) : std::clamp(static_cast<int>(std::ceil(screenPixels)), SizeBucket(0), 4096);
  bool decodes = svg_ || !bytes_.empty();
  if (gBackground && decodes && gDevice->pictureDecoder()) {
    // Decoded by a worker: taken in when ready (at once in a frame that is read back).
    // A raster that a job waited for will replace is not drawn meanwhile: it goes
    // first, so a large picture is not held twice over while its new raster is made.
    bool waits = gSyncFrame || !gDrawing;
    if (job_ && waits) {
      DropRaster();
      Pool().Wait(job_);
    }
    if (job_ && Pool().Done(*job_)) TakeJob();
    // Drawn much larger than the raster it has or is being made: a sharper one. A
    // picture with no raster yet keeps the job under way (it shows sooner) and asks for
    // the sharper one once that is in, so which raster a screenshot gets does not hang
    // on whether a worker finished before the picture grew.
    bool stale = svg_ && !flat_ && (raster_.id || job_) && side > wantedSide() * 1.15;
    int sharper = std::min(4096, static_cast<int>(std::ceil(side * 1.25)));
    if (stale && !raster_.id) {
      nextSide_ = sharper;
    } else if (stale) {
      if (waits) DropRaster();
      Ask(sharper);
    } else if (!raster_.id && !job_) {
      Ask(side);
    }
    if (job_ && waits) {
      Pool().Wait(job_);
      TakeJob();
    }
    return raster_.id;
  }
  DropJob();  // asked for while decoding in the background was on
  if (raster_.id) {
    // Drawn much larger than its raster (it would blur): a larger one, with room to
    // grow on (a growing picture is not rasterised at every step), when the frame has
    // rasterising left. A smaller draw keeps the raster until it goes idle.
    bool stale = svg_ && !flat_ && side > raster_.side * 1.15;
    if (!stale || (gDrawing && gFrameLeft <= 0)) return raster_.id;
    MakeRaster(std::min(4096, static_cast<int>(std::ceil(side * 1.25))));
    return raster_.id;
  }
  if (gDrawing && gFrameLeft <= 0 && decodes) return 0;
  MakeRaster(side);
  return raster_.id;
}

int Texture::SizeBucket(float pixels) {
  int b = 16;
  bool half = false;  // alternate x1.5 and x4/3: 16 24 32 48 64 96 ...
  int base = 16;
  while (b < pixels && b < 4096) {
    if (!half) {
      b = base + base / 2;
    } else {
      base *= 2;
      b = base;
    }
    half = !half;
  }
  return std::min(b, 4096);
}

void Texture::ReleaseDeviceTextures() {
  for (Texture* t : Live()) {
    if (gDevice && t->deviceEpoch_ == gEpoch) t->DropRaster();
    t->raster_ = {};
  }
  gBytes = 0;
}

void Texture::SetBudgetBytes(size_t bytes) { gBudget = bytes; }
size_t Texture::budgetBytes() { return gBudget; }
size_t Texture::rasterBytes() { return gBytes; }
void Texture::SetIdleFrames(int frames) { gIdleFrames = std::max(0, frames); }
void Texture::SetFrameRasterPixels(long long pixels) { gFramePixels = std::max(1LL, pixels); }

void Texture::SetBackgroundDecoding(bool on) {
  gBackground = on;
  if (!on) FinishBackgroundWork();
}
bool Texture::backgroundDecoding() { return gBackground; }
void Texture::SetDecodeBytes(size_t bytes) { Pool().SetBound(bytes); }
size_t Texture::decodeBytesPeak() { return Pool().peak(); }
void Texture::FinishBackgroundWork() { Pool().WaitAll(); }

void Texture::BeginDrawFrame() {
  ++gFrame;
  gDrawing = true;
  gSyncFrame = gDevice && gDevice->readBackPending();
  gFrameLeft = gFramePixels;
  // Once a second or so: rasters left undrawn for long (an area that was left) go.
  if (gIdleFrames > 0 && gFrame % 64 == 0) ReleaseUndrawn(gIdleFrames);
}

void Texture::EndDrawFrame() {
  gDrawing = false;
  gSyncFrame = false;
  if (gDevice)
    for (TextureId id : gRetired) gDevice->DestroyTexture(id);
  gRetired.clear();
  if (gReleaseAfterDraw) {
    gReleaseAfterDraw = false;
    // The area left behind: its rasters go, and the heaps hand back what they freed.
    if (ReleaseUndrawn(1) > 0) memory::ReturnFreed();
  }
}

void Texture::ReleaseUndrawnAfterNextDraw() { gReleaseAfterDraw = true; }

size_t Texture::ReleaseUndrawn(int frames) {
  size_t before = gBytes;
  frames = std::max(frames, 1);
  uint64_t limit = gFrame + 1 > static_cast<uint64_t>(frames) ? gFrame + 1 - static_cast<uint64_t>(frames) : 0;
  for (Texture* t : Live())
    if (t->drawnFrame_ < limit) {
      t->DropJob();
      if (t->raster_.id) t->DropRaster();
    }
  return before - gBytes;
}

void Texture::ClearCache() { PathCache().clear(); }

}  // namespace eng
