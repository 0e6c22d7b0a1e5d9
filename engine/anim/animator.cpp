/*
 * Plays animation clips on scene objects, either through a state machine read from JSON or as one
 * clip on its own. A parsed controller is shared and read-only; each Animator keeps its own state,
 * time, triggers and clip bindings, rebuilt by EnsureReady when the controller changes. Enabled
 * components join the AnimScene of their world, and AnimatorSystem ticks that scene once per
 * OnAnimate call. A tick advances the time, takes at most one transition and then applies the clip
 * of the resulting state.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/resources.h"

namespace eng {

// ---------------------------------------------------------------- controller

int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindTrigger(std::string_view n) const {
  for (size_t i = 0; i < triggers.size(); ++i)
    if (triggers[i] == n) return static_cast<int>(i);
  return -1;
}

// Names become indices here, so states are read before the default state and the transitions, and
// triggers before the transitions that use them. On a structural mistake it fills error and
// returns null, and the half-built controller is dropped.
std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, std::string name,
                                                                       std::string& error) {
  auto c = std::make_shared<AnimatorController>();
  c->name = std::move(name);
  if (!j.is_object()) { error = "a controller must be an object"; return nullptr; }
  auto st = j.find("states");
  if (st == j.end() || !st->is_array() || st->empty()) { error = "a controller needs a non-empty \"states\" list"; return nullptr; }
  for (size_t i = 0; i < st->size(); ++i) {
    const auto& s = (*st)[i];
    AnimatorState state;
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      error = "state " + std::to_string(i) + " needs a \"name\"";
      return nullptr;
    }
    state.name = s["name"].get<std::string>();
    // Only the states read so far are searched, so the second of two equal names is the one
    // reported. Unique names keep FindState unambiguous.
    if (c->FindState(state.name) >= 0) { error = "state '" + state.name + "' appears twice"; return nullptr; }
    if (auto sp = s.find("speed"); sp != s.end()) {
      if (!sp->is_number() || !std::isfinite(sp->get<double>())) { error = "state '" + state.name + "': \"speed\" must be a number"; return nullptr; }
      state.speed = sp->get<float>();
    }
    if (auto cl = s.find("clip"); cl != s.end()) {
      if (!AnimationClip::FromJson(*cl, state.clip, error)) { error = "state '" + state.name + "': " + error; return nullptr; }
    }
    if (state.clip.name.empty()) state.clip.name = state.name;
    c->states.push_back(std::move(state));
  }
  if (auto tr = j.find("triggers"); tr != j.end()) {
    if (!tr->is_array()) { error = "\"triggers\" must be a list of names"; return nullptr; }
    for (const auto& t : *tr) {
      if (!t.is_string()) { error = "\"triggers\" must be a list of names"; return nullptr; }
      // A trigger listed twice is folded into one, unlike a repeated state, which is an error.
      if (c->FindTrigger(t.get<std::string>()) < 0) c->triggers.push_back(t.get<std::string>());
    }
  }
  // Any "triggers" entry, even an empty list, makes the list binding: a transition naming another
  // trigger is refused. Without the entry, triggers are collected from the transitions as they
  // appear.
  bool declared = j.contains("triggers");
  if (auto ds = j.find("defaultState"); ds != j.end()) {
    int d = ds->is_string() ? c->FindState(ds->get<std::string>()) : -1;
    if (d < 0) { error = "\"defaultState\" names no state"; return nullptr; }
    c->defaultState = d;
  }
  if (auto ts = j.find("transitions"); ts != j.end()) {
    if (!ts->is_array()) { error = "\"transitions\" must be a list"; return nullptr; }
    for (size_t i = 0; i < ts->size(); ++i) {
      const auto& t = (*ts)[i];
      std::string where = "transition " + std::to_string(i) + ": ";
      if (!t.is_object()) { error = where + "must be an object"; return nullptr; }
      AnimatorTransition x;
      std::string from = t.value("from", std::string("*"));
      // With "*" or no "from", x.from keeps its default; Tick treats a negative value as a match
      // for every state.
      if (from != "*") {
        x.from = c->FindState(from);
        if (x.from < 0) { error = where + "unknown state '" + from + "'"; return nullptr; }
      }
      if (!t.contains("to") || !t["to"].is_string() || (x.to = c->FindState(t["to"].get<std::string>())) < 0) {
        error = where + "\"to\" must name a state";
        return nullptr;
      }
      if (auto tg = t.find("trigger"); tg != t.end()) {
        if (!tg->is_string()) { error = where + "\"trigger\" must be a name"; return nullptr; }
        x.trigger = c->FindTrigger(tg->get<std::string>());
        if (x.trigger < 0) {
          if (declared) { error = where + "trigger '" + tg->get<std::string>() + "' is not declared"; return nullptr; }
          c->triggers.push_back(tg->get<std::string>());
          x.trigger = static_cast<int>(c->triggers.size()) - 1;
        }
      }
      if (auto et = t.find("exitTime"); et != t.end()) {
        if (!et->is_number() || !std::isfinite(et->get<double>())) { error = where + "\"exitTime\" must be a number"; return nullptr; }
        x.hasExitTime = true;
        x.exitTime = et->get<float>();
      }
      // A transition with neither condition would pass every test in Tick and fire on each tick.
      if (x.trigger < 0 && !x.hasExitTime) { error = where + "needs a \"trigger\" or an \"exitTime\""; return nullptr; }
      c->transitions.push_back(x);
    }
  }
  return c;
}

namespace {
// Never destroyed: controllers hold sprites, which must not outlive the texture
// bookkeeping during static destruction.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
  static auto* cache = new std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>();
  return *cache;
}
}  // namespace

// Animators with the same path share one controller, so nothing that belongs to a single animator
// may be stored in it. Returns null when the file cannot be read or parsed.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view path) {
  auto& cache = Cache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::string err;
  std::shared_ptr<const AnimatorController> c;
  if (auto j = Resources::ReadJson(path, &err)) {
    c = FromJson(*j, std::string(path), err);
    if (!c) log::Error("animator controller " + std::string(path) + ": " + err);
  } else {
    log::Error("animator controller " + std::string(path) + " not readable: " + err);
  }
  cache.emplace(std::string(path), c);  // failures are remembered too: logged once
  return c;
}

// Animators keep their controllers alive through their own shared pointers. Later loads read the
// files again, including those that failed before.
void AnimatorController::ClearCache() { Cache().clear(); }

// ---------------------------------------------------------------- animator

Animator::~Animator() {
  if (scene_) scene_->Leave(this);
}

void Animator::Awake() {
  if (!controller_ && !controllerPath.empty()) controller_ = AnimatorController::Load(controllerPath);
}

void Animator::OnEnable() {
  if (!scene_) scene_ = &AnimScene::Of(world());
  scene_->Join(this);
}

void Animator::OnDisable() {
  if (scene_) scene_->Leave(this);
}

// Clearing ready_ forces a rebuild even when the same controller is given: set triggers are
// dropped and the default state starts from 0.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  controller_ = std::move(c);
  ready_ = nullptr;
  EnsureReady();
}

// Run at the start of the calls that need a controller, so SetTrigger or Play also work before
// Awake. ready_ is the controller that the bindings and triggers were built for; while it matches,
// nothing is rebuilt.
void Animator::EnsureReady() {
  if (!controller_ && !controllerPath.empty()) controller_ = AnimatorController::Load(controllerPath);
  if (ready_ == controller_.get()) return;
  ready_ = controller_.get();
  bindings_.clear();
  triggerSet_.clear();
  state_ = -1;
  if (!ready_) return;
  triggerSet_.assign(ready_->triggers.size(), 0);
  bindings_.resize(ready_->states.size());
  // One binding per state, made up front, so a transition only switches the index. The bindings
  // point at clips inside the controller, which controller_ keeps alive.
  for (size_t i = 0; i < ready_->states.size(); ++i) bindings_[i].Bind(&ready_->states[i].clip, transform());
  Enter(ready_->defaultState, 0);
}

const AnimatorState* Animator::current() const {
  return ready_ && state_ >= 0 ? &ready_->states[state_] : nullptr;
}

// The index is not checked: callers pass a state found by name or one resolved by FromJson. No
// pose is applied here; that happens in Tick.
void Animator::Enter(int state, float time) {
  state_ = state;
  time_ = time;
  ticked_ = false;
  bindings_[state].Reset();
}

void Animator::SetTrigger(std::string_view trigger) {
  EnsureReady();
  int i = ready_ ? ready_->FindTrigger(trigger) : -1;
  if (i < 0) {
    log::WarnOnce("anim-trigger:" + std::string(trigger) + "@" + (ready_ ? ready_->name : std::string("-")),
                  "animator on " + (gameObject() ? gameObject()->Path() : std::string("?")) + ": no trigger '" +
                      std::string(trigger) + "'");
    return;
  }
  // Zero means not set; otherwise the number gives the order of setting. If one trigger gets 5 and
  // the next 6, the first is consumed first.
  if (!triggerSet_[i]) triggerSet_[i] = ++triggerSeq_;  // set again: keeps its place in the order
}

void Animator::ResetTrigger(std::string_view trigger) {
  EnsureReady();
  int i = ready_ ? ready_->FindTrigger(trigger) : -1;
  if (i >= 0) triggerSet_[i] = 0;
}

// Does not build the controller, being const, so it answers false until another call has done so.
bool Animator::IsTriggerSet(std::string_view trigger) const {
  int i = ready_ ? ready_->FindTrigger(trigger) : -1;
  return i >= 0 && triggerSet_[i] != 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  EnsureReady();
  int s = ready_ ? ready_->FindState(state) : -1;
  if (s < 0) {
    log::WarnOnce("anim-state:" + std::string(state), "animator: no state '" + std::string(state) + "'");
    return;
  }
  float len = ready_->states[s].clip.length;
  // A fraction of the clip becomes seconds: 0.5 of a 2 s clip starts at 1 s. Negative values start
  // at 0, as do NaN and infinity.
  Enter(s, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) * len : 0.0f);
}

bool Animator::IsName(std::string_view state) const {
  const AnimatorState* s = current();
  return s && s->name == state;
}

const std::string& Animator::GetCurrentStateName() const {
  static const std::string none;
  const AnimatorState* s = current();
  return s ? s->name : none;
}

// Not wrapped: 3 s into a looping 2 s clip gives 1.5, so an exit time above 1 can wait for later
// rounds. A clip without length counts as 0 until its first tick and as finished, 1, from then on.
float Animator::normalizedTime() const {
  const AnimatorState* s = current();
  if (!s) return 0;
  if (s->clip.length > 0) return time_ / s->clip.length;
  return ticked_ ? 1.0f : 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
  AnimatorStateInfo info;
  if (const AnimatorState* s = current()) {
    info.name = s->name;
    info.normalizedTime = normalizedTime();
    info.length = s->clip.length;
    info.loop = s->clip.loop;
  }
  return info;
}

void Animator::Tick(float dt) {
  EnsureReady();
  if (!ready_ || state_ < 0) return;
  float step = dt * speed * ready_->states[state_].speed;
  // Zero, negative or non-finite steps leave the time alone, so playback never runs backwards;
  // transitions are still checked and the pose still applied.
  if (std::isfinite(step) && step > 0) time_ += step;
  // Must come before normalizedTime(), so that a state with an empty clip can leave through an
  // exit time of 1 on its first tick.
  ticked_ = true;
  float nt = normalizedTime();
  // At most one transition a tick. A transition without a trigger (an exit time)
  // goes first, in file order; otherwise the trigger set first is consumed first,
  // whatever the order of the transitions in the file.
  const AnimatorTransition* take = nullptr;
  for (const AnimatorTransition& t : ready_->transitions) {
    if (t.from >= 0 && t.from != state_) continue;
    if (t.trigger >= 0 && !triggerSet_[t.trigger]) continue;
    // A trigger whose exit time has not come stays set and is tried again next tick.
    if (t.hasExitTime && !(nt >= t.exitTime)) continue;
    if (t.trigger < 0) {
      take = &t;
      break;
    }
    // The strict comparison keeps the earlier transition in the file when two use the same
    // trigger.
    if (!take || triggerSet_[t.trigger] < triggerSet_[take->trigger]) take = &t;
  }
  if (take) {
    // Only the trigger used is cleared. Others stay set and may fire on later ticks from the new
    // state.
    if (take->trigger >= 0) triggerSet_[take->trigger] = 0;
    Enter(take->to, 0);
  }
  // Read again after a possible Enter, so the new state's first pose appears in the same tick.
  // Time past the exit point is not carried over.
  const AnimatorState& s = ready_->states[state_];
  bindings_[state_].Apply(s.clip.WrapTime(time_));
}

// ---------------------------------------------------------------- clip player

ClipPlayer::~ClipPlayer() {
  if (scene_) scene_->Leave(this);
}

void ClipPlayer::Awake() {
  // A clip that already has tracks wins over the path. A failed load is logged and does not stop
  // playOnAwake.
  if (!clipPath.empty() && clip.tracks.empty()) {
    std::string err;
    if (auto j = Resources::ReadJson(clipPath, &err)) {
      if (!AnimationClip::FromJson(*j, clip, err)) log::Error("clip " + clipPath + ": " + err);
    } else {
      log::Error("clip " + clipPath + " not readable: " + err);
    }
  }
  if (playOnAwake) Play();
}

void ClipPlayer::OnEnable() {
  if (!scene_) scene_ = &AnimScene::Of(world());
  scene_->Join(this);
}

void ClipPlayer::OnDisable() {
  if (scene_) scene_->Leave(this);
}

// Starts over from 0 even if already playing, and poses the object at once instead of waiting for
// the next tick.
void ClipPlayer::Play() {
  binding_.Bind(&clip, transform());
  playing_ = true;
  time_ = 0;
  binding_.Apply(0);
}

void ClipPlayer::Stop() { playing_ = false; }

void ClipPlayer::Tick(float dt) {
  if (!playing_) return;
  if (binding_.clip() != &clip) binding_.Bind(&clip, transform());
  float step = dt * speed;
  if (std::isfinite(step) && step > 0) time_ += step;
  binding_.Apply(clip.WrapTime(time_));
  // Checked after Apply, so the final pose is set before playback stops. A non-looping clip
  // without length stops on its first tick.
  if (!clip.loop && time_ >= clip.length) playing_ = false;
}

// ---------------------------------------------------------------- scene and system

AnimScene& AnimScene::Of(World* world) {
  static auto* scenes = new std::unordered_map<World*, std::unique_ptr<AnimScene>>();
  auto& slot = (*scenes)[world];
  if (!slot) slot = std::make_unique<AnimScene>();
  return *slot;
}

void AnimScene::Join(Animator* a) {
  if (a->registered_) return;
  a->registered_ = true;
  animators_.push_back(a);
}
// Disabling and destruction both come here; the flag makes the second call harmless, since erasing
// a missing entry would be undefined.
void AnimScene::Leave(Animator* a) {
  if (!a->registered_) return;
  a->registered_ = false;
  animators_.erase(std::find(animators_.begin(), animators_.end(), a));
  // The running walk may still hold this pointer. Blanking the slot, rather than erasing it, keeps
  // the indices of the loop in Tick valid.
  std::replace(tickA_.begin(), tickA_.end(), a, static_cast<Animator*>(nullptr));
}
void AnimScene::Join(ClipPlayer* p) {
  if (p->registered_) return;
  p->registered_ = true;
  players_.push_back(p);
}
void AnimScene::Leave(ClipPlayer* p) {
  if (!p->registered_) return;
  p->registered_ = false;
  players_.erase(std::find(players_.begin(), players_.end(), p));
  std::replace(tickP_.begin(), tickP_.end(), p, static_cast<ClipPlayer*>(nullptr));
}

void AnimScene::Tick(float dt) {
  // Ticking may switch objects on or off: walk a copy, skipping those that left.
  tickA_.assign(animators_.begin(), animators_.end());
  for (size_t i = 0; i < tickA_.size(); ++i)
    if (Animator* a = tickA_[i]) a->Tick(dt);
  // Copied only after the animators have run, so a player they switch on ticks in this same frame.
  // An animator switched on during its own walk waits for the next.
  tickP_.assign(players_.begin(), players_.end());
  for (size_t i = 0; i < tickP_.size(); ++i)
    if (ClipPlayer* p = tickP_[i]) p->Tick(dt);
}

// Without a world it takes the one current at construction; if there is none either, OnAnimate
// does nothing.
AnimatorSystem::AnimatorSystem(World* world) : world_(world ? world : World::Current()) {}

void AnimatorSystem::OnAnimate() {
  if (world_) AnimScene::Of(world_).Tick(Time::deltaTime());
}

}  // namespace eng
