/*
 * Runs a CPU particle emitter and parses its settings from scene JSON. Each frame the manager
 * calls Simulate, which ages and moves the live particles, adds new ones through EmitOne, and ends
 * in BuildQuads, which rebuilds the world-space list that Draw reads. Code that changes particles_
 * has to rebuild or clear quads_ as well, as Emit and Clear do. playing_ gates timed emission,
 * while stopPending_ carries a stop forward to the step in which no particle is left.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

// ---- gradient

ColorGradient::ColorGradient(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Evaluate relies on ascending times. The stable sort keeps keys of equal time in the given
  // order, so two keys at 0.5 make a hard step: the earlier colour up to and at 0.5, the later one
  // just after it.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

Color ColorGradient::Evaluate(float t) const {
  if (keys_.empty()) return Color::White();
  if (t <= keys_.front().time) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  for (size_t i = 1; i < keys_.size(); ++i) {
    // The first key at or after t closes the segment. With keys at 0.2 and 0.6, t = 0.3 blends 0.1
    // / 0.4, a quarter of the way.
    if (t <= keys_[i].time) {
      const Key& a = keys_[i - 1];
      const Key& b = keys_[i];
      float span = b.time - a.time;
      return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1.0f);
    }
  }
  // A NaN t fails every comparison above and ends here.
  return keys_.back().color;
}

// ---- emitter

float ParticleSystem::Rand() {
  // Zero means not seeded yet. It is also the one state the xorshift below can never leave, so the
  // seed is forced to be nonzero. Play does not reset it, so a restarted emitter continues its
  // sequence.
  if (rng_ == 0) {
    uint32_t s = seed ? seed : creationIndex() * 2654435761u + 0x9E3779B9u;
    rng_ = s ? s : 1;
  }
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Reserve() {
  // maxParticles is a public field that code can set to anything, so it is clamped at each use and
  // not only when parsed.
  int cap = std::clamp(maxParticles, 0, kMaxParticlesLimit);
  if (static_cast<int>(particles_.capacity()) < cap) particles_.reserve(static_cast<size_t>(cap));
  if (static_cast<int>(quads_.capacity()) < cap) quads_.reserve(static_cast<size_t>(cap));
}

void ParticleSystem::EmitOne() {
  int cap = std::clamp(maxParticles, 0, kMaxParticlesLimit);
  // At the cap the particle is dropped before any random number is drawn, so dropped particles do
  // not advance the sequence.
  if (static_cast<int>(particles_.size()) >= cap) return;
  Reserve();
  Particle p;
  // A direction of almost zero length cannot be normalized, so it falls back to straight up.
  Vec2 dir = direction.SqrLength() > 1e-12f ? direction.Normalized() : Vec2{0, 1};
  // Rand() * 2 - 1 spans -1 to 1: with a spread of 25, a draw of 0.75 turns the heading by +12.5
  // degrees. The order of the Rand calls in this method is part of what a fixed seed reproduces;
  // reordering them changes existing effects.
  float angle = std::atan2(dir.y, dir.x) + (Rand() * 2 - 1) * spread * kDeg2Rad;
  Vec3 heading{std::cos(angle), std::sin(angle), 0};
  Vec3 offset{};
  if (radius > 0) {
    float a = Rand() * 2 * kPi;
    // The square root spreads points evenly over the disc. A draw of 0.25 gives half the radius,
    // and that inner circle holds a quarter of the area; without the root they would crowd the
    // centre.
    float r = radius * std::sqrt(Rand());
    offset = {std::cos(a) * r, std::sin(a) * r, 0};
  }
  float speed = startSpeed.Lerp(Rand());
  // World particles are placed once, here, and no longer follow the emitter. Local ones stay in
  // emitter space and are transformed each time BuildQuads runs.
  if (simulationSpace == ParticleSimulationSpace::World && transform()) {
    p.position = transform()->TransformPoint(offset);
    p.velocity = transform()->TransformDirection(heading) * speed;
  } else {
    p.position = offset;
    p.velocity = heading * speed;
  }
  // The floor keeps age / lifetime in BuildQuads from dividing by zero.
  p.lifetime = std::max(1e-4f, startLifetime.Lerp(Rand()));
  p.size = startSize.Lerp(Rand());
  p.rotation = startRotation.Lerp(Rand());
  p.angularVelocity = angularVelocity.Lerp(Rand());
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  count = std::min(count, kMaxParticlesLimit);
  for (int i = 0; i < count; ++i) EmitOne();
  // Rebuilt at once so that the new particles are visible even if no Simulate call follows.
  BuildQuads();
}

void ParticleSystem::Play() {
  // Calling Play while playing changes nothing; it does not restart the cycle.
  if (playing_) return;
  Reserve();
  playing_ = true;
  // Playing again before the last particle dies cancels the pending stop action.
  stopPending_ = false;
  elapsed_ = 0;
  rateAccumulator_ = 0;
}

void ParticleSystem::Stop() {
  // An emitter that only used Emit was never playing, so Stop does not arm the stop action for it.
  if (!playing_) return;
  playing_ = false;
  stopPending_ = true;
}

void ParticleSystem::Clear() {
  particles_.clear();
  quads_.clear();
}

void ParticleSystem::FireBursts(float from, float to) {
  // Every burst time t with from <= t < to fires (a burst at 0 fires on the first step).
  for (const ParticleBurst& b : bursts) {
    int cycles = std::max(1, b.cycles);
    for (int c = 0; c < cycles; ++c) {
      // Time 0.5 with 3 cycles and an interval of 0.2 gives 0.5, 0.7 and 0.9. With an interval of
      // 0 all repeats fall in the same step.
      float t = b.time + c * std::max(0.0f, b.interval);
      if (t >= from && t < to)
        for (int i = 0; i < b.count; ++i) EmitOne();
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  // The negated test catches NaN as well as negative steps; either would spoil ages and positions
  // for good.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  // Age and move what is out.
  Vec3 g{gravity.x, gravity.y, 0};
  // Gravity is given in world axes, so a rotated local emitter needs it turned into its own space
  // to keep particles falling the same way.
  if (simulationSpace == ParticleSimulationSpace::Local && transform()) g = transform()->InverseTransformDirection(g);
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which avoids shifting the rest but changes their order. i
      // stays put because the moved particle has not been updated yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity changes before position, so the new speed already counts in this step. Emission
    // comes after this loop, so new particles start at age 0.
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    ++i;
  }
  // Emit.
  if (playing_) {
    float dur = duration > 1e-4f ? duration : 1e-4f;
    float remaining = dt;
    float from = elapsed_;
    // A step may cross the end of one or more cycles, so it is cut at each end. With duration 1,
    // elapsed 0.9 and dt 0.3 it covers 0.9 to 1.0, then 0 to 0.2.
    while (playing_) {
      float to = from + remaining;
      bool end = to >= dur;
      float segEnd = end ? dur : to;
      float seg = segEnd - from;
      rateAccumulator_ += static_cast<double>(std::max(0.0f, rateOverTime)) * seg;
      // The fraction carries over: at rate 10 and dt 0.016 each step adds 0.16, so the seventh
      // reaches 1.12, emits one and keeps 0.12. The tiny addend lets a sum that rounding left just
      // under a whole number still count.
      int n = static_cast<int>(std::floor(rateAccumulator_ + 1e-9));
      if (n > 0) {
        rateAccumulator_ -= n;
        for (int i = 0; i < n; ++i) EmitOne();
      }
      // The closing segment reaches slightly past the end, so a burst at exactly 1 s still fires
      // in a 1 s cycle. Other segments end where the next begins, so no burst fires twice.
      FireBursts(from, end ? dur + 1e-6f : segEnd);
      remaining -= seg;
      if (!end) { elapsed_ = segEnd; break; }
      if (!looping) {
        elapsed_ = dur;
        playing_ = false;
        stopPending_ = true;
        break;
      }
      from = 0;
      elapsed_ = 0;
      if (remaining <= 0) break;
    }
  }
  BuildQuads();
  if (stopPending_ && !playing_ && particles_.empty()) {
    // Cleared first so that the action happens once per stop. Deactivating comes last, when this
    // step has finished with the particles and quads.
    stopPending_ = false;
    if (stopAction == ParticleStopAction::Disable && gameObject()) gameObject()->SetActive(false);
  }
}

void ParticleSystem::BuildQuads() {
  quads_.clear();
  Transform* tr = transform();
  bool local = simulationSpace == ParticleSimulationSpace::Local && tr;
  float scale = 1;
  float baseRot = 0;
  if (local) {
    Vec3 s = tr->lossyScale();
    // A quad has a single size, so under uneven scale the larger of the x and y factors wins.
    // World-space particles skip both this scale and the emitter's rotation.
    scale = std::max(std::fabs(s.x), std::fabs(s.y));
    baseRot = tr->rotation().EulerZ();
  }
  for (const Particle& p : particles_) {
    float t = p.age / p.lifetime;
    Quad q;
    q.position = local ? tr->TransformPoint(p.position) : p.position;
    float mul = sizeOverLifetime.empty() ? 1.0f : sizeOverLifetime.Evaluate(t);
    q.size = std::max(0.0f, p.size * mul * scale);
    q.rotation = p.rotation + baseRot;
    q.color = colorOverLifetime.empty() ? p.color : p.color * colorOverLifetime.Evaluate(t);
    quads_.push_back(q);
  }
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) {
    // Resetting the flag gets past the early return in Play, so enabling begins a new cycle.
    playing_ = false;
    Play();
  }
}

void ParticleSystem::OnDisable() {
  // Set directly and not through Stop, which would arm the stop action.
  playing_ = false;
  stopPending_ = false;
  Clear();
}

void ParticleSystem::Draw(DrawContext& ctx) {
  if (quads_.empty()) return;
  TextureRegion reg;
  Vec2 aspect{1, 1};  // half extents per unit of size
  if (sprite) {
    float largest = 0;
    // One resolve serves all quads, so it asks for the detail the largest one needs.
    for (const Quad& q : quads_) largest = std::max(largest, q.size);
    reg = ctx.Resolve(*sprite, largest * ctx.pixelsPerUnit());
    if (sprite->texture && !reg.id) return;  // its raster waits for a later frame
    Vec2 sz = sprite->size();
    float m = std::max(sz.x, sz.y);
    // The longer side becomes 1: a sprite of 0.64 x 0.32 gives {1, 0.5}, so a particle of size 2
    // is drawn 2 wide and 1 high.
    if (m > 1e-6f) aspect = {sz.x / m, sz.y / m};
  }
  // Same order as the corners below, from bottom left counter-clockwise; uv1.y belongs to the
  // bottom edge.
  Vec2 uv[4] = {{reg.uv0.x, reg.uv1.y}, {reg.uv1.x, reg.uv1.y}, {reg.uv1.x, reg.uv0.y}, {reg.uv0.x, reg.uv0.y}};
  for (const Quad& q : quads_) {
    if (q.size <= 0 || q.color.a <= 0) continue;
    float hx = q.size * 0.5f * aspect.x, hy = q.size * 0.5f * aspect.y;
    float a = q.rotation * kDeg2Rad;
    float c = std::cos(a), s = std::sin(a);
    auto at = [&](float x, float y) { return Vec3{q.position.x + x * c - y * s, q.position.y + x * s + y * c, q.position.z}; };
    Vec3 corners[4] = {at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy)};
    ctx.Quad(reg.id, corners, uv, q.color, blend);
  }
}

// ---- manager

ParticleSystemManager::ParticleSystemManager(World* world) {
  // Collects emitters that exist already; later ones arrive through OnComponentAdded.
  if (world) world->FindComponents(emitters_, true);
  emitters_.reserve(emitters_.size() + 64);
}

void ParticleSystemManager::OnComponentAdded(Component* c) {
  if (auto* p = dynamic_cast<ParticleSystem*>(c)) emitters_.push_back(p);
}

void ParticleSystemManager::OnAnimate() {
  float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
  for (ParticleSystem* p : emitters_)
    if (p->isActiveAndEnabled()) p->Simulate(p->useUnscaledTime ? unscaled : scaled);
}

// ---- scene fields

bool FieldTraits<ParticleRange>::Parse(const nlohmann::json& j, ParticleRange& v, FieldContext& c) {
  if (j.is_number()) { v = ParticleRange(j.get<float>()); return true; }
  float f[2] = {0, 0};
  // A reversed pair such as [3, 1] is accepted, since Lerp works in either direction.
  if (!ParseNumbers(j, f, 2, 2, c)) { c.error = "expected a number or [min, max]"; return false; }
  v = ParticleRange(f[0], f[1]);
  return true;
}

bool FieldTraits<ParticleBurst>::Parse(const nlohmann::json& j, ParticleBurst& v, FieldContext& c) {
  if (!j.is_object()) { c.error = "expected a burst {\"time\", \"count\", \"cycles\", \"interval\"}"; return false; }
  // Parsed into a local so that v stays unchanged on failure; members left out keep their
  // defaults.
  ParticleBurst b;
  for (auto& [k, val] : j.items()) {
    bool ok = true;
    if (k == "time") ok = FieldTraits<float>::Parse(val, b.time, c);
    else if (k == "count") ok = FieldTraits<int>::Parse(val, b.count, c);
    else if (k == "cycles") ok = FieldTraits<int>::Parse(val, b.cycles, c);
    else if (k == "interval") ok = FieldTraits<float>::Parse(val, b.interval, c);
    else { c.error = "unknown burst member '" + k + "'"; return false; }
    if (!ok) { c.error = k + ": " + c.error; return false; }
  }
  if (b.count < 0 || b.count > ParticleSystem::kMaxParticlesLimit || b.cycles < 1 || b.cycles > 10000 || b.time < 0 ||
      b.interval < 0) {
    c.error = "burst values out of range";
    return false;
  }
  v = b;
  return true;
}

bool FieldTraits<ColorGradient>::Parse(const nlohmann::json& j, ColorGradient& v, FieldContext& c) {
  if (!j.is_array() || j.empty() || j.size() > 16) {
    c.error = "expected a list of colours or of [time, colour] keys";
    return false;
  }
  std::vector<ColorGradient::Key> keys;
  // The first entry decides the form for the whole list, and the two forms cannot be mixed.
  bool keyed = j[0].is_array() && j[0].size() == 2 && j[0][0].is_number();
  for (size_t i = 0; i < j.size(); ++i) {
    ColorGradient::Key k{};
    const nlohmann::json* col = &j[i];
    if (keyed) {
      if (!j[i].is_array() || j[i].size() != 2 || !j[i][0].is_number()) {
        c.error = "[" + std::to_string(i) + "]: expected [time, colour]";
        return false;
      }
      k.time = j[i][0].get<float>();
      col = &j[i][1];
    } else {
      // Plain colours are spaced evenly: three land at 0, 0.5 and 1. A single one takes 0, which
      // avoids dividing by zero.
      k.time = j.size() == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(j.size() - 1);
    }
    if (!FieldTraits<Color>::Parse(*col, k.color, c)) {
      c.error = "[" + std::to_string(i) + "]: " + c.error;
      return false;
    }
    keys.push_back(k);
  }
  v = ColorGradient(std::move(keys));
  return true;
}

void RegisterParticleTypes() {
  using PS = ParticleSystem;
  // These strings are the keys used in scene data, so renaming one breaks scenes that set it.
  Types::Add<PS>("ParticleSystem")
      .field("duration", &PS::duration)
      .field("looping", &PS::looping)
      .field("playOnAwake", &PS::playOnAwake)
      .field("startLifetime", &PS::startLifetime)
      .field("startSpeed", &PS::startSpeed)
      .field("startSize", &PS::startSize)
      .field("startRotation", &PS::startRotation)
      .field("angularVelocity", &PS::angularVelocity)
      .field("startColor", &PS::startColor)
      .field("gravity", &PS::gravity)
      .field("maxParticles", std::function<bool(PS&, const nlohmann::json&, FieldContext&)>(
                                 [](PS& p, const nlohmann::json& j, FieldContext& c) {
                                   int n = 0;
                                   if (!FieldTraits<int>::Parse(j, n, c)) return false;
                                   // Parsing rejects an out-of-range value with an error, where
                                   // EmitOne and Reserve would quietly clamp it.
                                   if (n < 0 || n > PS::kMaxParticlesLimit) {
                                     c.error = "maxParticles must be within 0.." + std::to_string(PS::kMaxParticlesLimit);
                                     return false;
                                   }
                                   p.maxParticles = n;
                                   return true;
                                 }))
      .field("simulationSpace", &PS::simulationSpace)
      .field("stopAction", &PS::stopAction)
      .field("useUnscaledTime", &PS::useUnscaledTime)
      .field("seed", &PS::seed)
      .field("rateOverTime", &PS::rateOverTime)
      .field("bursts", &PS::bursts)
      .field("direction", &PS::direction)
      .field("spread", &PS::spread)
      .field("radius", &PS::radius)
      .field("sizeOverLifetime", &PS::sizeOverLifetime)
      .field("colorOverLifetime", &PS::colorOverLifetime)
      .field("sprite", &PS::sprite)
      .field("sortingLayerName", &PS::sortingLayerName)
      .field("sortingOrder", &PS::sortingOrder)
      .field("blend", std::function<bool(PS&, const nlohmann::json&, FieldContext&)>(
                          [](PS& p, const nlohmann::json& j, FieldContext& c) {
                            if (j == "Alpha") p.blend = BlendMode::Alpha;
                            else if (j == "Additive") p.blend = BlendMode::Additive;
                            else { c.error = "expected \"Alpha\" or \"Additive\""; return false; }
                            return true;
                          }))
      .method("Play", &PS::Play)
      .method("Stop", &PS::Stop)
      .method("Clear", &PS::Clear);
}

}  // namespace eng
