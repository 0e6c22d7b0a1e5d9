#pragma once
// Particle streams: a CPU emitter component (ParticleSystem) and the system that ticks
// every emitter once per frame (ParticleSystemManager). Particles are drawn as quads
// of the emitter's sprite (or plain colour without one) through the draw list.
//
// Emission: `rateOverTime` particles per second while playing, `bursts` at set times
// of each cycle of `duration`, and Emit(n) at any time (also while stopped). No more
// than `maxParticles` live at once; emission beyond that is dropped. Particles live
// `startLifetime` seconds, start at `startSpeed` along `direction` (± `spread`
// degrees), fall with `gravity` (world units/s²), and take `startSize` x
// `sizeOverLifetime`(age / lifetime) and `startColor` x `colorOverLifetime`.
// Ranges are written as a number or [min, max] (a random pick per particle).
//
// Stop() ends emission; the particles already out live on. A non-looping emitter
// stops by itself at the end of `duration`. With stopAction "Disable" the object is
// deactivated once the emitter has stopped and its last particle has died. Disabling
// the emitter (or its object) clears it; enabling it with playOnAwake plays it again.
//
// Memory: the pools are sized to maxParticles when first used; a steady stream
// allocates nothing per frame.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"

namespace eng {

struct ParticleRange {
  float min = 0, max = 0;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(float v) : min(v), max(v) {}
  constexpr ParticleRange(float a, float b) : min(a), max(b) {}
  constexpr float Lerp(float t) const { return min + (max - min) * t; }
};

struct ParticleBurst {
  float time = 0;      // seconds into the cycle
  int count = 1;
  int cycles = 1;      // how many times it repeats
  float interval = 0.01f;  // seconds between repeats
};

// Colour over a particle's life, 0..1. Empty: white.
class ColorGradient {
 public:
  struct Key { float time; Color color; };
  ColorGradient() = default;
  ColorGradient(Color a, Color b) : keys_{{0, a}, {1, b}} {}
  explicit ColorGradient(std::vector<Key> keys);
  Color Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  std::vector<Key> keys_;
};

enum class ParticleStopAction { None = 0, Disable = 1 };
enum class ParticleSimulationSpace { Local = 0, World = 1 };

template <> struct EnumNames<ParticleStopAction> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, ParticleStopAction>> names() {
    return {{"None", ParticleStopAction::None}, {"Disable", ParticleStopAction::Disable},
            {"none", ParticleStopAction::None}, {"disable", ParticleStopAction::Disable}};
  }
};
template <> struct EnumNames<ParticleSimulationSpace> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, ParticleSimulationSpace>> names() {
    return {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World},
            {"local", ParticleSimulationSpace::Local}, {"world", ParticleSimulationSpace::World}};
  }
};

// The settings of an emitter (what a scene file sets; copied with the component).
struct ParticleSettings {
  // main
  float duration = 1.0f;
  bool looping = true;
  bool playOnAwake = true;
  ParticleRange startLifetime{1.0f};
  ParticleRange startSpeed{1.0f};
  ParticleRange startSize{0.1f};
  ParticleRange startRotation{0.0f};    // degrees
  ParticleRange angularVelocity{0.0f};  // degrees per second
  Color startColor = Color::White();
  Vec2 gravity{0, 0};
  int maxParticles = 200;
  ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
  ParticleStopAction stopAction = ParticleStopAction::None;
  bool useUnscaledTime = false;
  uint32_t seed = 0;  // 0: taken from the component's creation order
  // emission
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  // shape: particles start within `radius` of the emitter, heading along `direction`
  Vec2 direction{0, 1};
  float spread = 25.0f;  // degrees either side of the direction
  float radius = 0.0f;
  // over lifetime (empty: constant 1 / white)
  AnimationCurve sizeOverLifetime;
  ColorGradient colorOverLifetime;
  // drawing
  SpriteRef sprite;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  BlendMode blend = BlendMode::Alpha;
};

class ParticleSystem : public Component, public Drawable, public ParticleSettings {
  ENG_COMPONENT(ParticleSystem)
 public:
  struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0, lifetime = 1;
    float size = 0.1f, rotation = 0, angularVelocity = 0;
    Color color;
  };
  // What the renderer draws: one per live particle, world space.
  struct Quad {
    Vec3 position;
    float size = 0;      // world units, the sprite's larger side
    float rotation = 0;  // degrees about z
    Color color;
  };

  ParticleSystem() = default;
  // A copy takes the settings, never the particles or the play state.
  ParticleSystem(const ParticleSystem& o) : Component(o), Drawable(), ParticleSettings(o) {}

  void Play();
  void Stop();
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return elapsed_; }  // seconds into the current cycle
  const std::vector<Particle>& particles() const { return particles_; }
  const std::vector<Quad>& quads() const { return quads_; }

  // Advances the emitter by dt seconds (the manager does this each frame).
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;

  // Drawable
  Component* drawableComponent() override { return this; }
  const std::string& drawableSortingLayer() const override { return sortingLayerName; }
  int drawableSortingOrder() const override { return sortingOrder; }
  bool drawableVisible() const override { return !quads_.empty(); }
  void Draw(DrawContext& ctx) override;

  static constexpr int kMaxParticlesLimit = 100000;

 private:
  void Reserve();
  void EmitOne();
  float Rand();
  void FireBursts(float from, float to);
  void BuildQuads();

  std::vector<Particle> particles_;
  std::vector<Quad> quads_;
  bool playing_ = false;
  bool stopPending_ = false;  // stopped after playing: the stop action waits for the last particle
  float elapsed_ = 0;
  double rateAccumulator_ = 0;
  uint32_t rng_ = 0;
};

// Ticks every emitter of its world once per frame (after routines, before late
// updates). Make it and add it to its world at once: world.AddSystem(&particles).
class ParticleSystemManager : public System {
 public:
  explicit ParticleSystemManager(World* world = nullptr);
  void OnComponentAdded(Component* c) override;
  void OnAnimate() override;
  const std::vector<ParticleSystem*>& emitters() const { return emitters_; }

 private:
  std::vector<ParticleSystem*> emitters_;
};

// Scene fields of the particle types.
template <> struct FieldTraits<ParticleRange> {
  static bool Parse(const nlohmann::json& j, ParticleRange& v, FieldContext& c);
};
template <> struct FieldTraits<ParticleBurst> {
  static bool Parse(const nlohmann::json& j, ParticleBurst& v, FieldContext& c);
};
// Two colours ["#fff", "#fff0"] or keys [[t, "#rrggbbaa"], ...].
template <> struct FieldTraits<ColorGradient> {
  static bool Parse(const nlohmann::json& j, ColorGradient& v, FieldContext& c);
};

// Registers ParticleSystem with its scene fields. Calling it again does nothing new.
void RegisterParticleTypes();

}  // namespace eng
