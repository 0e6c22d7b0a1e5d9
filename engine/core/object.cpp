/*
 * Runs a world of objects: layers, components, a transform tree, cloning and the frame loop with
 * its coroutines. Changes of active and enabled flags end in Sync, which compares what a component
 * should be with what it is and calls the hook for the difference; a batch holds those calls back
 * until its end. World transforms are cached behind a dirty flag and worked out on demand. Hooks
 * and routines may call back into the world, so flags are set before hooks run, and dead routine
 * slots are removed only once no pass or running routine needs their place.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace eng {

namespace {
// The newest world. The constructor keeps the one before it in previous_ and the destructor puts
// that back, so nested worlds are to be destroyed in reverse order.
World* g_current = nullptr;
// Game time may drift by float rounding; a wait this close to its end counts as done.
constexpr double kWaitEpsilon = 1e-5;

// An empty string marks a layer without a built-in name, which is what Fixed and SetName test for.
const std::array<std::string, 32>& FixedLayerNames() {
  static const std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n;
    n[Layers::Default] = "Default";
    n[Layers::TransparentFX] = "TransparentFX";
    n[Layers::IgnoreRaycast] = "Ignore Raycast";
    n[Layers::Water] = "Water";
    n[Layers::UI] = "UI";
    n[Layers::Target1] = "Target1";
    n[Layers::Target2] = "Target2";
    n[Layers::Target3] = "Target3";
    n[Layers::Instruments] = "Instruments";
    n[Layers::Buttons] = "Buttons";
    n[Layers::Chooser] = "Chooser";
    n[Layers::Balloons] = "Balloons";
    n[Layers::Road] = "Road";
    n[Layers::Obstacles] = "Obstacles";
    return n;
  }();
  return names;
}

// The editable table: it starts as a copy of the fixed names, SetName writes to it and ResetNames
// copies them in again.
std::array<std::string, 32>& LayerNames() {
  static std::array<std::string, 32> names = FixedLayerNames();
  return names;
}
}  // namespace

// ---------------------------------------------------------------- Layers

int Layers::NameToLayer(std::string_view name) {
  // Empty entries are skipped, so an empty name gives -1 and not the first unnamed layer. The
  // lowest index wins when two layers share a name.
  auto& n = LayerNames();
  for (int i = 0; i < 32; ++i)
    if (!n[i].empty() && n[i] == name) return i;
  return -1;
}
std::string Layers::LayerToName(int layer) { return layer >= 0 && layer < 32 ? LayerNames()[layer] : std::string(); }
bool Layers::Fixed(int layer) { return layer >= 0 && layer < 32 && !FixedLayerNames()[layer].empty(); }
// A layer with a fixed name accepts that same name (true, nothing changes) and refuses others; a
// free layer may not take a name that is fixed elsewhere, or NameToLayer would become ambiguous
// for it.
bool Layers::SetName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) return false;
  const auto& fixed = FixedLayerNames();
  if (!fixed[layer].empty()) return fixed[layer] == name;
  for (const auto& f : fixed)
    if (!f.empty() && f == name) return false;
  LayerNames()[layer] = std::move(name);
  return true;
}
// Unknown names add no bit. Names at layers 3 and 5 give 8 | 32 = 40.
uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}
void Layers::ResetNames() {
  LayerNames() = FixedLayerNames();
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

// go_ is null until AddComponent or CreateObject sets it; the accessors here then answer null or
// an empty name.
Transform* Component::transform() const { return go_ ? go_->transform() : nullptr; }
World* Component::world() const { return go_ ? go_->world() : nullptr; }
const std::string& Component::name() const {
  static const std::string empty;
  return go_ ? go_->name() : empty;
}

// On an inactive object or inside a batch just the flag changes here; the hook follows when the
// component is next synced.
void Component::setEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (go_ && go_->world_) go_->world_->Sync(this);
}

// Reads the flags, not live_, so during a batch it can be true before OnEnable has run.
bool Component::isActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine, std::string_view name) {
  World* w = world();
  // Without a world the routine is dropped unstarted and the caller gets an empty handle.
  if (!w) return {};
  return w->StartRoutine(this, std::move(routine), name);
}
void Component::StopRoutine(std::string_view name) {
  if (World* w = world()) w->StopRoutine(this, name);
}
void Component::StopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->StopRoutine(handle);
}
void Component::StopAllRoutines() {
  if (World* w = world()) w->StopAllRoutines(this);
}
bool Component::IsRoutineRunning(RoutineHandle handle) const {
  World* w = world();
  return w && w->IsRoutineRunning(handle);
}
bool Component::IsRoutineRunning(std::string_view name) const {
  World* w = world();
  return w && w->IsRoutineRunning(this, name);
}

namespace {
// Null both for a type that is not registered and for a method its table lacks.
const MethodDesc* FindMethod(const Component& c, std::string_view method) {
  const ComponentType* t = Types::Of(c);
  if (!t) return nullptr;
  auto it = t->methods.find(std::string(method));
  return it == t->methods.end() ? nullptr : &it->second;
}
}  // namespace

bool Component::HasMethod(std::string_view method) const { return FindMethod(*this, method) != nullptr; }

bool Component::Call(std::string_view method) {
  const MethodDesc* m = FindMethod(*this, method);
  if (m && m->call0) {
    m->call0(*this);
    return true;
  }
  if (m && m->call1) {  // a record method called without argument gets a default record
    log::WarnOnce(std::string("call ") + TypeName() + "." + std::string(method) + " needs an argument");
    return false;
  }
  log::WarnOnce(std::string("no method ") + TypeName() + "." + std::string(method) + " (on " + name() + ")");
  return false;
}

// A method that takes an argument is preferred. When call1 refuses the argument's type the call
// fails there, without falling back to call0.
bool Component::Call(std::string_view method, const std::any& argument) {
  const MethodDesc* m = FindMethod(*this, method);
  if (m && m->call1) {
    if (m->call1(*this, argument)) return true;
    log::WarnOnce(std::string("call ") + TypeName() + "." + std::string(method) + " with an argument of the wrong type");
    return false;
  }
  if (m && m->call0) {  // an extra argument is ignored
    m->call0(*this);
    return true;
  }
  log::WarnOnce(std::string("no method ") + TypeName() + "." + std::string(method) + " (on " + name() + ")");
  return false;
}

// ---------------------------------------------------------------- Transform

void Transform::MarkWorldDirty() {
  // Stopping at a child that is already dirty is enough: UpdateWorld cleans the parent before the
  // child, so below a dirty transform there is no clean one.
  worldDirty_ = true;
  for (Transform* c : children_)
    if (!c->worldDirty_) c->MarkWorldDirty();
}

// Rebuilds the cached world values, ancestors first, and returns at once when they are current.
// Example without rotation: a parent at x 10 with scale 2 and a child at x 3 with scale 1 give the
// child col[0] = (2, 0, 0) and offset 3 * 2 + 10 = 16.
void Transform::UpdateWorld() const {
  if (!worldDirty_) return;
  // Local: rotate the scaled axes, then offset.
  Vec3 axes[3] = {localRotation_ * Vec3{localScale_.x, 0, 0}, localRotation_ * Vec3{0, localScale_.y, 0},
                  localRotation_ * Vec3{0, 0, localScale_.z}};
  if (parent_) {
    parent_->UpdateWorld();
    const WorldCache& p = parent_->world_;
    // The parent's linear part only: the axes must not be shifted, so its offset is added to the
    // position alone.
    auto apply = [&p](Vec3 v) { return p.col[0] * v.x + p.col[1] * v.y + p.col[2] * v.z; };
    for (int i = 0; i < 3; ++i) world_.col[i] = apply(axes[i]);
    world_.offset = apply(localPosition_) + p.offset;
    world_.rotation = p.rotation * localRotation_;
    // Multiplied axis by axis without regard to rotation, so under a rotated, unevenly scaled
    // chain this is an approximation; the columns hold the exact mapping, skew included.
    world_.scale = Vec3{localScale_.x * p.scale.x, localScale_.y * p.scale.y, localScale_.z * p.scale.z};
    // The greater of the two, and the parent's already covers its own ancestors, so a newer
    // version higher up shows here as well.
    world_.version = version_ > p.version ? version_ : p.version;
  } else {
    for (int i = 0; i < 3; ++i) world_.col[i] = axes[i];
    world_.offset = localPosition_;
    world_.rotation = localRotation_;
    world_.scale = localScale_;
    world_.version = version_;
  }
  worldDirty_ = false;
}

Vec3 Transform::position() const {
  UpdateWorld();
  return world_.offset;
}

void Transform::setPosition(Vec3 world) {
  // The local position is relative to the parent, so the world point is first taken back into the
  // parent's space. On an axis where the parent's scale is 0 it becomes 0.
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
  ++changes_;
  Touch();
}

Quat Transform::rotation() const {
  UpdateWorld();
  return world_.rotation;
}

void Transform::setRotation(Quat world) {
  // World rotation is parent * local, hence local = inverse parent * world. Normalising keeps
  // rounding errors from growing over repeated calls.
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).Normalized();
  ++changes_;
  Touch();
}

Vec3 Transform::lossyScale() const {
  UpdateWorld();
  return world_.scale;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  UpdateWorld();
  return world_.col[0] * local.x + world_.col[1] * local.y + world_.col[2] * local.z + world_.offset;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  // Goes up to the root first, then undoes one level at a time on the way back: offset, rotation,
  // scale, the reverse of UpdateWorld. With the parent at x 10, scale 2, and this at x 3, world 16
  // becomes (16 - 10) / 2 = 3, then 3 - 3 = 0. A zero scale yields 0 instead of a division by
  // zero.
  Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  p = localRotation_.Inverse() * (p - localPosition_);
  auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return Vec3{div(p.x, localScale_.x), div(p.y, localScale_.y), div(p.z, localScale_.z)};
}

// As TransformPoint but without the offset: for directions and distances, which scale and turn but
// do not move.
Vec3 Transform::TransformVector(Vec3 local) const {
  UpdateWorld();
  return world_.col[0] * local.x + world_.col[1] * local.y + world_.col[2] * local.z;
}

// Moves this transform, with its subtree, to the end of the new parent's children, or of the
// world's roots for null. The current parent again is a no-op, so the sibling order stays; a
// parent from its own subtree is refused, since the cycle would make every walk up the tree
// endless.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  if (newParent == this || (newParent && newParent->IsChildOf(this))) {
    log::Warn("SetParent: " + gameObject()->Path() + " cannot become a child of its own descendant");
    return;
  }
  Vec3 wp{};
  Quat wr{};
  Vec3 ws{};
  // Read before the links change, because these values depend on the old parent.
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  World* w = gameObject()->world();
  if (parent_) {
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
  } else if (w) {
    auto& r = w->roots_;
    r.erase(std::remove(r.begin(), r.end(), gameObject()), r.end());
  }
  parent_ = newParent;
  ++changes_;
  Touch();
  if (parent_) parent_->children_.push_back(this);
  else if (w) w->roots_.push_back(gameObject());
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives a local 3; under a parent scale of 0 the world
    // value itself is kept.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    localScale_ = Vec3{div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
    Touch();
  }
  // The new parent may be active where the old one was not, or the reverse. This comes last so
  // that hooks meet the finished transform.
  if (w) w->SyncSubtree(gameObject());
}

// Walks down one name per part, inactive children included. An empty path gives this transform,
// and empty parts are skipped, so "a//b" equals "a/b". The first child of a name is taken without
// going back: if only the second of two children "a" has a "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject()->name() == part) {
        next = c;
        break;
      }
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// For a root this is its place among the world's roots; 0 when it has neither parent nor world.
int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
  }
  if (World* w = gameObject()->world()) {
    auto& r = w->roots_;
    return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
  }
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  auto move = [index](auto& v, auto* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    // The item is already out of the list, so the index counts the others: in a list of 4, index
    // 99 is clamped to 3, the last place, and a negative one to 0.
    int i = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + i, item);
  };
  if (parent_) move(parent_->children_, this);
  else if (World* w = gameObject()->world()) move(w->roots_, gameObject());
}

// A transform counts as a child of itself; a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(World* w, std::string name) : world_(w), name_(std::move(name)) {}
GameObject::~GameObject() = default;

// Under an inactive parent only activeSelf_ changes, and SyncSubtree finds nothing to switch.
void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (world_) world_->SyncSubtree(this);
}

// Takes ownership. A second transform is discarded and the existing one returned. Outside a batch,
// Awake and OnEnable may run before this returns.
Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
  if (!c) return nullptr;
  if (dynamic_cast<Transform*>(c.get()) && transform_) {
    log::Warn("an object has one transform: " + Path());
    return transform_;
  }
  Component* raw = c.get();
  // Set before Register, whose Sync reads the object's state and runs hooks that may use it.
  raw->go_ = this;
  components_.push_back(std::move(c));
  if (world_) world_->Register(raw);
  return raw;
}

// Exact names are tried over all components before base classes, so an exact match late in the
// list beats a derived one ahead of it. A type that is not registered can still be found by its
// exact name.
Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  const ComponentType* t = Types::Find(typeName);
  for (auto& c : components_) {
    if (c->TypeName() == typeName) return c.get();
  }
  if (!t) return nullptr;
  // A registered base class name matches derived components too.
  for (auto& c : components_) {
    for (const ComponentType* k = Types::Of(*c); k; k = k->base) {
      if (k == t) return c.get();
    }
  }
  return nullptr;
}

int GameObject::IndexOf(const Component* c) const {
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i].get() == c) return static_cast<int>(i);
  return -1;
}

// Built from the object upwards, as in "/root/child"; World::Find accepts this form, as it strips
// leading slashes.
std::string GameObject::Path() const {
  std::string p = "/" + name_;
  for (Transform* t = transform_ ? transform_->parent() : nullptr; t; t = t->parent()) p = "/" + t->gameObject()->name() + p;
  return p;
}

// Parents come before their children, which SyncSubtree relies on. Appends without clearing, so
// several trees can be gathered in one list.
void GameObject::CollectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (Transform* c : transform_->children()) c->gameObject()->CollectSubtree(out);
}

// ---------------------------------------------------------------- World

struct World::RoutineSlot {
  // Handles carry this id and not a position, because compaction moves the slots.
  uint64_t id = 0;
  // The component it was started on; it is stopped when that component's object becomes inactive.
  Component* host = nullptr;
  std::string name;
  // The outermost coroutine, owned by the slot; nested ones are reached through their Child waits.
  Routine::Handle handle{};
  bool running = false;  // its code is on the stack right now
  bool dead = false;     // stopped or finished; removed at the next compaction
};

World::World() : slots_(new std::vector<RoutineSlot>()), previous_(g_current) {
  g_current = this;
  // Room to avoid early regrowth, not a limit.
  slots_->reserve(256);
}

World::~World() {
  // Suspended coroutines go before the objects, since their locals may refer to components. One
  // whose code is running is left alone: destroying a coroutine that is not suspended is
  // undefined.
  for (auto& s : *slots_)
    if (s.handle && !s.running) s.handle.destroy();
  delete slots_;
  // Components are destroyed with their objects; no lifecycle hooks run.
  objects_.clear();
  if (g_current == this) g_current = previous_;
}

World* World::Current() { return g_current; }

// Links the transform to its parent directly and not through SetParent, so its local values stay
// relative to the parent and the active flag is copied from there.
GameObject* World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(this, std::move(name))));
  GameObject* go = objects_.back().get();
  auto t = std::make_unique<Transform>();
  Transform* tr = t.get();
  go->transform_ = tr;
  tr->go_ = go;
  go->components_.push_back(std::move(t));
  Register(tr);
  if (parent) {
    tr->parent_ = parent;
    tr->Touch();
    parent->children_.push_back(tr);
    go->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
  } else {
    roots_.push_back(go);
  }
  return go;
}

// Systems hear of the component before its Awake, also within a batch, where only the hooks are
// put off until EndBatch.
void World::Register(Component* c) {
  c->creationIndex_ = nextCreation_++;
  all_.push_back(c);
  orderDirty_ = true;
  for (System* s : systems_) s->OnComponentAdded(c);
  if (batch_ > 0) pending_.push_back(c);
  else Sync(c);
}

// Brings one component to the state its flags ask for; with nothing to change it calls no hook, so
// repeated calls do no harm. Awake needs only an active object, so it runs for a disabled
// component too.
void World::Sync(Component* c) {
  if (batch_ > 0) return;  // the batch end syncs everything
  GameObject* go = c->go_;
  bool active = go && go->activeInHierarchy_;
  if (active && !c->awoken_) {
    // Set before the hook, as live_ is below: a hook that leads back here must not run a second
    // time.
    c->awoken_ = true;
    c->Awake();
    if (!go->activeInHierarchy_) return;  // Awake deactivated the object
  }
  // Reads enabled_ after Awake, so a component that disables itself there gets no OnEnable.
  bool want = active && c->enabled_;
  if (want && !c->live_) {
    c->live_ = true;
    c->OnEnable();
  } else if (!want && c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
}

void World::SyncSubtree(GameObject* root) {
  // Hooks may activate other objects, so each nesting level has its own lists, kept
  // from call to call: showing and hiding pooled objects allocates nothing.
  // (Everything runs on the main thread, so the lists are shared by every world.)
  struct SyncScratch {
    std::vector<GameObject*> sub, changed;
  };
  // Held by pointer so that the scratch reference of an outer level stays valid when a nested call
  // makes the list grow.
  static std::vector<std::unique_ptr<SyncScratch>> levels;
  static size_t depth = 0;
  if (depth == levels.size()) levels.push_back(std::make_unique<SyncScratch>());
  SyncScratch& scratch = *levels[depth];
  ++depth;
  struct Leave {
    // Runs on each way out, an exception from a hook included, so the level is given back.
    ~Leave() { --depth; }
  } leave;
  std::vector<GameObject*>& sub = scratch.sub;
  std::vector<GameObject*>& changed = scratch.changed;
  sub.clear();
  changed.clear();
  root->CollectSubtree(sub);
  // Update every flag first so hooks see a consistent hierarchy.
  for (GameObject* go : sub) {
    Transform* p = go->transform_->parent_;
    // The parent's flag is already up to date, as parents precede children in sub. If A is
    // switched off, its child B, itself still on, reads A's new false and becomes inactive as
    // well.
    bool now = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
    if (now != go->activeInHierarchy_) {
      go->activeInHierarchy_ = now;
      changed.push_back(go);
    }
  }
  for (GameObject* go : changed) {
    if (!go->activeInHierarchy_) {
      // Routines end before OnDisable is called and do not come back when the object is shown
      // again.
      for (auto& c : go->components_) StopAllRoutines(c.get());
    }
    // Components added during a hook are synced by their own registration.
    size_t n = go->components_.size();
    // By index, since a hook that adds a component can reallocate the list, and the second test
    // covers a list that has become shorter.
    for (size_t i = 0; i < n && i < go->components_.size(); ++i) {
      // A hook may have flipped the hierarchy again; Sync reads the current state.
      Sync(go->components_[i].get());
    }
  }
}

// Batches nest: only the outermost EndBatch runs the hooks.
void World::BeginBatch() { ++batch_; }

void World::EndBatch() {
  if (batch_ == 0) return;
  if (--batch_ > 0) return;
  std::vector<Component*> pending;
  // Taken out first: batch_ is 0 by now, so components made by the hooks below sync at once, and a
  // batch opened by a hook fills its own list.
  pending.swap(pending_);
  // Every object of the batch awakes first, then enables, as a scene load does.
  for (Component* c : pending) {
    GameObject* go = c->go_;
    if (go && go->activeInHierarchy_ && !c->awoken_) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  // Sync skips what a hook has already enabled, and awakes components whose object became active
  // only during the first pass.
  for (Component* c : pending) Sync(c);
}

// Queues the components of existing trees for the end of the current batch; without one it does
// nothing. Sync returns early during a batch, so a tree activated inside it gets its hooks by
// being queued here.
void World::WakeWithBatch(const std::vector<GameObject*>& roots) {
  if (batch_ == 0) return;
  size_t first = pending_.size();
  std::vector<GameObject*> sub;
  for (GameObject* root : roots)
    if (root) root->CollectSubtree(sub);
  for (GameObject* go : sub)
    for (auto& c : go->components_)
      if (!c->awoken_ || !c->live_) pending_.push_back(c.get());
  // Only the part added by this call is put in creation order: with 4 components already pending,
  // first is 4 and those stay in front.
  std::stable_sort(pending_.begin() + static_cast<std::ptrdiff_t>(first), pending_.end(),
                   [](const Component* a, const Component* b) { return a->creationIndex_ < b->creationIndex_; });
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  if (!original) return nullptr;
  // Copy the tree first (inactive until wired), then remap references, then activate.
  std::vector<std::pair<const GameObject*, GameObject*>> map;
  // Holds back every Awake until the copied fields point at the copies; run earlier, a hook could
  // act on the original's objects.
  BeginBatch();
  std::function<GameObject*(const GameObject*, Transform*)> copy = [&](const GameObject* src, Transform* dstParent) {
    GameObject* dst = CreateObject(src->name_, dstParent);
    dst->tag_ = src->tag_;
    dst->layer_ = src->layer_;
    dst->activeSelf_ = src->activeSelf_;
    // CreateObject took the flag from the parent alone; here the object's own switch joins in. The
    // parent copy is finished before its children, so its flag can be trusted to be final.
    dst->activeInHierarchy_ = src->activeSelf_ && (!dstParent || dstParent->gameObject()->activeInHierarchy_);
    Transform* t = dst->transform_;
    t->localPosition_ = src->transform_->localPosition_;
    t->localRotation_ = src->transform_->localRotation_;
    t->localScale_ = src->transform_->localScale_;
    t->Touch();
    t->enabled_ = src->transform_->enabled_;
    map.emplace_back(src, dst);
    for (auto& c : src->components_) {
      // CreateObject has already made the transform.
      if (c.get() == src->transform_) continue;
      dst->AddComponent(c->CloneComponent());
    }
    for (Transform* ch : src->transform_->children()) copy(ch->gameObject(), t);
    return dst;
  };
  GameObject* top = copy(original, parent);
  // Keeps the original's world position and rotation; the local scale is copied as it is and so
  // follows the new parent.
  if (parent && worldPositionStays) {
    Transform* t = top->transform_;
    Vec3 wp = original->transform_->position();
    Quat wr = original->transform_->rotation();
    t->setPosition(wp);
    t->setRotation(wr);
  }
  // Maps an original to its copy; null tells a field's remap function that the object lies outside
  // the copied tree.
  ObjectRemap remap = [&map](GameObject* g) -> GameObject* {
    for (auto& [s, d] : map)
      if (s == g) return d;
    return nullptr;
  };
  // A separate pass, because a field may refer to an object that is copied later than its owner.
  for (auto& [src, dst] : map) {
    for (auto& c : dst->components_) {
      if (const ComponentType* t = Types::Of(*c))  // a type's table holds its bases' fields too
        for (auto& f : t->fields)
          if (f.remap) f.remap(*c, remap);
    }
  }
  // Inside an outer batch the hooks still wait for that one to end.
  EndBatch();
  return top;
}

// Unlike Transform::Find at its levels, this goes on to the next root of the same name when the
// rest of the path is not found under the first.
GameObject* World::Find(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform_->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

// Adding a system twice has no effect. Systems are called in the order they were added.
void World::AddSystem(System* s) {
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}
void World::RemoveSystem(System* s) { systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end()); }

// Lower numbers run first and the default is 0, so -10 runs ahead of types without an order. The
// exact type is matched: a derived class does not take over its base's number.
void World::SetExecutionOrder(std::type_index type, int order) {
  for (auto& [t, o] : orders_)
    if (t == type) {
      o = order;
      orderDirty_ = true;
      return;
    }
  orders_.emplace_back(type, order);
  orderDirty_ = true;
}

// Rebuilds the list after a component was registered or an order changed. Transforms are left out,
// as they take no part in the update passes. The stable sort keeps creation order among equals: A
// 0, B -5, C 0 gives B, A, C.
const std::vector<Component*>& World::updateOrder() {
  if (orderDirty_) {
    auto orderOf = [this](const Component* c) {
      std::type_index t(typeid(*c));
      for (auto& [k, o] : orders_)
        if (k == t) return o;
      return 0;
    };
    ordered_.clear();
    ordered_.reserve(all_.size());
    for (Component* c : all_)
      if (!dynamic_cast<Transform*>(c)) ordered_.push_back(c);
    std::vector<std::pair<int, Component*>> keyed;
    keyed.reserve(ordered_.size());
    for (Component* c : ordered_) keyed.emplace_back(orderOf(c), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) ordered_[i] = keyed[i].second;
    orderDirty_ = false;
  }
  return ordered_;
}

void World::RunUpdates() {
  const auto& order = updateOrder();
  // Components created during this pass wait for the next frame.
  size_t n = order.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = ordered_[i];
    if (c->live_ && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
  // A second loop, so that each Start of this pass comes before the first Update. A component
  // enabled during this loop that has not started waits for the next frame.
  for (size_t i = 0; i < n; ++i) {
    Component* c = ordered_[i];
    if (c->live_ && c->started_) c->Update();
  }
}

// Later phases build on earlier ones: LateUpdate sees what Update, routines and animation did, and
// drawing comes after the end-of-frame routines.
void World::Step() {
  Time::BeginFrame();
  for (System* s : systems_) s->OnInput();
  // Can be more than one. A component gets no FixedUpdate before its Start, which runs after this
  // loop, so its first comes in a later frame.
  int steps = Time::fixedStepsThisFrame();
  for (int k = 0; k < steps; ++k) {
    Time::s.inFixedStep = true;
    const auto& order = updateOrder();
    size_t n = order.size();
    for (size_t i = 0; i < n; ++i)
      if (ordered_[i]->live_ && ordered_[i]->started_) ordered_[i]->FixedUpdate();
    for (System* s : systems_) s->OnFixedStep();
    Time::s.inFixedStep = false;
  }
  RunUpdates();
  ResumeRoutines(false);
  for (System* s : systems_) s->OnAnimate();
  {
    const auto& order = updateOrder();
    size_t n = order.size();
    for (size_t i = 0; i < n; ++i)
      if (ordered_[i]->live_ && ordered_[i]->started_) ordered_[i]->LateUpdate();
  }
  ResumeRoutines(true);
  for (System* s : systems_) s->OnDraw();
  for (System* s : systems_) s->OnAudio();
}

// ---------------------------------------------------------------- routines

bool World::Ready(const Routine::promise_type& p, bool endOfFrame) const {
  // waitFrame < frame keeps a wait from ending in the frame it began, even one of zero seconds.
  // With until 2.0 and the time at 1.999995, adding 1e-5 gives 2.000005, so the wait is over.
  int64_t frame = Time::frameCount();
  if (endOfFrame) return p.kind == WaitKind::EndOfFrame;
  switch (p.kind) {
    case WaitKind::None: return true;
    case WaitKind::EndOfFrame: return false;
    case WaitKind::NextFrame: return p.waitFrame < frame;
    case WaitKind::Seconds: return p.waitFrame < frame && Time::timeAsDouble() + kWaitEpsilon >= p.until;
    case WaitKind::Realtime: return p.waitFrame < frame && Time::realtimeSinceStartup() + kWaitEpsilon >= p.until;
    case WaitKind::Until: return p.waitFrame < frame && (!p.predicate || p.predicate());
    // An id that is no longer in the list counts as finished, so waiting on a routine that has
    // ended does not hang.
    case WaitKind::Handle: return !IsRoutineRunning(RoutineHandle{p.awaitedId});
    case WaitKind::Child: return false;
  }
  return false;
}

void World::ResumeSlot(size_t index) {
  RoutineSlot& s0 = (*slots_)[index];
  if (s0.dead || !s0.handle || s0.running) return;
  // Follows the Child waits down to the innermost coroutine, the one actually suspended on
  // something.
  Routine::Handle leaf = s0.handle;
  while (leaf.promise().kind == WaitKind::Child && leaf.promise().child) leaf = leaf.promise().child;
  (*slots_)[index].running = true;
  leaf.resume();
  RoutineSlot& s = (*slots_)[index];  // the vector may have grown
  s.running = false;
  // A routine stopped while its own code ran was only marked dead by Kill; its coroutine is
  // destroyed here, now that it is suspended again.
  if (s.handle.done() || s.dead) {
    s.handle.destroy();
    s.handle = {};
    s.dead = true;
  }
}

void World::ResumeRoutines(bool endOfFrame) {
  bool outer = !resuming_;
  resuming_ = true;
  // Fixed at the start: routines started during the pass have already run their first stretch in
  // StartRoutine.
  size_t n = slots_->size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& s = (*slots_)[i];
    if (s.dead || !s.handle || s.running) continue;
    Routine::Handle leaf = s.handle;
    while (leaf.promise().kind == WaitKind::Child && leaf.promise().child) leaf = leaf.promise().child;
    if (!Ready(leaf.promise(), endOfFrame)) continue;
    ResumeSlot(i);
  }
  // Only the outermost pass compacts; a nested one would shift the indices the outer loop still
  // uses.
  if (outer) {
    resuming_ = false;
    CompactSlots();
  }
}

void World::CompactSlots() {
  // Erasing moves later slots, so nothing is removed while a routine runs: if its first stretch
  // starts another routine, the index held by the outer StartRoutine stays valid.
  auto& v = *slots_;
  for (auto& s : v)
    if (s.running) return;  // a routine is on the stack; compact later
  v.erase(std::remove_if(v.begin(), v.end(), [](const RoutineSlot& s) { return s.dead; }), v.end());
}

// Runs the routine up to its first wait before returning. The host's object must be active, but
// the host itself may be disabled.
RoutineHandle World::StartRoutine(Component* host, Routine r, std::string_view name) {
  if (!r.valid()) return {};
  if (!host || !host->go_ || !host->go_->activeInHierarchy_) {
    log::Warn(std::string("routine ") + std::string(name) + " not started: " + (host && host->go_ ? host->go_->Path() : std::string("?")) + " is inactive");
    return {};
  }
  RoutineSlot slot;
  slot.id = nextRoutineId_++;
  slot.host = host;
  slot.name = std::string(name);
  // From here the slot owns the coroutine and must destroy it.
  slot.handle = r.release();
  slots_->push_back(std::move(slot));
  size_t index = slots_->size() - 1;
  // Read now, because the slot may be gone after the calls below if the routine finishes at once;
  // its handle then simply reports not running.
  uint64_t id = (*slots_)[index].id;
  ResumeSlot(index);
  if (!resuming_) CompactSlots();
  return RoutineHandle{id};
}

namespace {
template <class V, class F> void ForSlots(V& v, F f) {
  // Reads the size anew each round, so slots appended meanwhile are visited too.
  for (size_t i = 0; i < v.size(); ++i) f(v[i]);
}
}  // namespace

static void Kill(Routine::Handle& h, bool running, bool& dead) {
  // Marked first, so a nested stop passes over this slot. A running coroutine is left for
  // ResumeSlot to destroy.
  dead = true;
  if (!running && h) {
    h.destroy();
    h = {};
  }
}

// Stops all routines of this host that carry the name, not just the first.
void World::StopRoutine(Component* host, std::string_view name) {
  ForSlots(*slots_, [&](RoutineSlot& s) {
    if (!s.dead && s.host == host && s.name == name) Kill(s.handle, s.running, s.dead);
  });
  // During a resume pass dead slots keep their place; the end of the pass removes them.
  if (!resuming_) CompactSlots();
}

void World::StopRoutine(RoutineHandle h) {
  if (!h) return;
  ForSlots(*slots_, [&](RoutineSlot& s) {
    if (!s.dead && s.id == h.id) Kill(s.handle, s.running, s.dead);
  });
  if (!resuming_) CompactSlots();
}

void World::StopAllRoutines(Component* host) {
  ForSlots(*slots_, [&](RoutineSlot& s) {
    if (!s.dead && s.host == host) Kill(s.handle, s.running, s.dead);
  });
  if (!resuming_) CompactSlots();
}

bool World::IsRoutineRunning(RoutineHandle h) const {
  if (!h) return false;
  // Ids are handed out once each, so the first match decides.
  for (auto& s : *slots_)
    if (s.id == h.id) return !s.dead;
  return false;
}

bool World::IsRoutineRunning(const Component* host, std::string_view name) const {
  for (auto& s : *slots_)
    if (!s.dead && s.host == host && s.name == name) return true;
  return false;
}

// Dead slots may still await compaction, so the list's size would be too high.
size_t World::routineCount() const {
  size_t n = 0;
  for (auto& s : *slots_)
    if (!s.dead) ++n;
  return n;
}

}  // namespace eng
