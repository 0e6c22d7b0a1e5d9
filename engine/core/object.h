#pragma once
// Scene objects: GameObject, Transform, Component and the World that owns them all.
//
// The world owns every object for the whole run (nothing is destroyed while it runs),
// so components refer to each other with plain non-owning pointers.
#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {

class GameObject;
class Transform;
class World;
struct ComponentType;
class Collider2D;

// Every concrete component class states its name and how it is copied:
//   class Spinner : public eng::Component { ENG_COMPONENT(Spinner) ... };
#define ENG_COMPONENT(T)                                                               \
 public:                                                                               \
  std::unique_ptr<::eng::Component> CloneComponent() const override {                  \
    return std::make_unique<T>(*this);                                                 \
  }                                                                                    \
  const char* TypeName() const override { return #T; }                                 \
                                                                                       \
 private:

class Component {
 public:
  Component() = default;
  // A copy takes the settings of the original, never its attachment or run state.
  Component(const Component& o) : enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual std::unique_ptr<Component> CloneComponent() const = 0;
  virtual const char* TypeName() const = 0;

  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  World* world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;

  // Lifecycle hooks, called by the world.
  virtual void Awake() {}        // once, when the object is first active in the hierarchy
  virtual void OnEnable() {}     // component enabled and object active in the hierarchy
  virtual void OnDisable() {}
  virtual void Start() {}        // once, before the first Update
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  // Trigger areas (engine/physics): sent each fixed step when this object's collider
  // and `other` begin or stop overlapping, one of them being a trigger.
  virtual void OnTriggerEnter2D(Collider2D* other) {}
  virtual void OnTriggerExit2D(Collider2D* other) {}

  // Routines hosted by this component.
  RoutineHandle StartRoutine(Routine routine, std::string_view name = {});
  void StopRoutine(std::string_view name);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;
  bool IsRoutineRunning(std::string_view name) const;

  // Calls a method registered for this component's type by name. A name that is
  // not registered logs once and does nothing. Returns whether a method ran.
  bool Call(std::string_view method);
  bool Call(std::string_view method, const std::any& argument);
  bool HasMethod(std::string_view method) const;

  uint32_t creationIndex() const { return creationIndex_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  uint32_t creationIndex_ = 0;
};

class Transform final : public Component {
  ENG_COMPONENT(Transform)
 public:
  Transform() { Touch(); }
  Transform(const Transform& o)
      : Component(o), localPosition_(o.localPosition_), localRotation_(o.localRotation_), localScale_(o.localScale_) {
    Touch();
  }

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p) { localPosition_ = p; ++changes_; Touch(); }
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q) { localRotation_ = q.Normalized(); ++changes_; Touch(); }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; ++changes_; Touch(); }
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void setLocalEulerAngles(Vec3 e) { localRotation_ = Quat::Euler(e.x, e.y, e.z); ++changes_; Touch(); }
  // Grows whenever any transform's position, rotation, scale or parent changes, so
  // caches of world-space data (collider shapes) know when to rebuild.
  static uint64_t ChangeCount() { return changes_; }
  // Changes whenever this transform's world placement may have: the largest version
  // along the parent chain (a version is taken from one growing count at each change
  // of a transform's position, rotation, scale or parent). For caches of world data.
  uint64_t worldVersion() const {
    UpdateWorld();
    return world_.version;
  }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void setEulerAngles(Vec3 e) { setRotation(Quat::Euler(e.x, e.y, e.z)); }
  Vec3 lossyScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }
  Vec3 TransformVector(Vec3 local) const;
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  // Moves by `delta` in world axes.
  void Translate(Vec3 delta) { setPosition(position() + delta); }
  // Moves by `delta` along the object's own axes: turned with its world rotation,
  // not stretched by its scale.
  void TranslateSelf(Vec3 delta) { setPosition(position() + rotation() * delta); }
  void Rotate(float zDegrees) { setLocalRotation(localRotation_ * Quat::EulerZ(zDegrees)); }

  Transform* parent() const { return parent_; }
  // Keeps the world position, rotation and scale when worldPositionStays is true.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return i >= 0 && i < childCount() ? children_[i] : nullptr; }
  const std::vector<Transform*>& children() const { return children_; }
  // Finds a descendant by a relative path of names ("Arm/Hand").
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root() const;

 private:
  friend class GameObject;
  friend class World;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  inline static uint64_t changes_ = 0;
  // A change of this transform: a new version, and the world placement of it and of
  // every descendant to be computed again when next asked for.
  void Touch() {
    version_ = ++versions_;
    MarkWorldDirty();
  }
  void MarkWorldDirty();
  // Brings the cached world placement up to date (its parent's first).
  void UpdateWorld() const;
  uint64_t version_ = 0;
  inline static uint64_t versions_ = 0;
  // The world placement, cached: local-to-world as a 3x3 matrix (columns) and an
  // offset, the world rotation and the product of the scales up the chain. Dirty
  // implies every descendant is dirty too, so marking stops at a dirty child.
  struct WorldCache {
    Vec3 col[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 offset{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    uint64_t version = 0;
  };
  mutable WorldCache world_;
  mutable bool worldDirty_ = true;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = (l >= 0 && l < 32) ? l : 0; }

  bool activeSelf() const { return activeSelf_; }
  // A root kept when the next scene loads (the scene before it goes inactive otherwise).
  bool keptAcrossLoads() const { return keptAcrossLoads_; }
  void KeepAcrossLoads() { keptAcrossLoads_ = true; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);

  Transform* transform() const { return transform_; }
  World* world() const { return world_; }

  // Adds a component; its Awake/OnEnable run at once when the object is active
  // (or when a scene load in progress finishes).
  Component* AddComponent(std::unique_ptr<Component> c);
  template <class T, class... Args> T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first, this object first; inactive objects included only when asked.
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
    std::vector<T*> v;
    GetComponentsInChildren(v, includeInactive);
    return v;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent() const;
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  int IndexOf(const Component* c) const;

  // "/Root/Child/Leaf"
  std::string Path() const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  GameObject(World* w, std::string name);
  void CollectSubtree(std::vector<GameObject*>& out);
  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keptAcrossLoads_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Engine subsystems (physics, animation, drawing, audio, input) plug into the frame.
class System {
 public:
  virtual ~System() = default;
  virtual void OnComponentAdded(Component*) {}
  virtual void OnInput() {}
  virtual void OnFixedStep() {}     // after every component's FixedUpdate
  virtual void OnAnimate() {}       // after routines, before late updates
  virtual void OnDraw() {}
  virtual void OnAudio() {}
};

// Named layers 0..31 and masks of them. The table below is fixed: every scene and
// every mask in content names these layers. A scene may name the free numbers for
// its own use ("layers": {"Props": 20}), never renumber a fixed one.
class Layers {
 public:
  static constexpr int Default = 0, TransparentFX = 1, IgnoreRaycast = 2, Water = 4, UI = 5;
  static constexpr int Target1 = 8, Target2 = 9, Target3 = 10, Instruments = 11, Buttons = 12, Chooser = 13,
                       Balloons = 14, Road = 15, Obstacles = 16;

  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);
  // False (nothing changed) when the name or the number belongs to the fixed table
  // under another number or name.
  static bool SetName(int layer, std::string name);
  static bool Fixed(int layer);
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
  static constexpr uint32_t Bit(int layer) { return 1u << layer; }
  static void ResetNames();
  static constexpr uint32_t kAll = 0xFFFFFFFFu;
};

// A set of layers. Scene files write it as a list of layer names
// (["Target1", "Target2"]), a single name, or a number.
struct LayerMask {
  uint32_t value = 0;
  constexpr LayerMask() = default;
  constexpr LayerMask(uint32_t v) : value(v) {}  // NOLINT: a mask is its bits
  constexpr operator uint32_t() const { return value; }
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the running frame belongs to (the most recently created one).
  static World* Current();

  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Copies an object with its children and components. References inside the copied
  // tree are redirected to the copies; references outside it are kept.
  GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
  // "/Root/Child" (first match by name at each level).
  GameObject* Find(std::string_view path) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  size_t objectCount() const { return objects_.size(); }
  template <class T> void FindComponents(std::vector<T*>& out, bool includeInactive = true) const {
    for (auto* r : roots_) r->GetComponentsInChildren(out, includeInactive);
  }
  template <class T> T* FindComponent(bool includeInactive = false) const {
    for (auto* r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  // One frame: input, fixed steps, updates, routines, animators, late updates,
  // end-of-frame routines, draw, audio.
  void Step();
  // Pieces of a frame, for tests that drive one phase.
  void RunUpdates();
  void ResumeRoutines(bool endOfFrame);

  void AddSystem(System* s);
  void RemoveSystem(System* s);
  const std::vector<System*>& systems() const { return systems_; }

  // Update order: lower first; equal orders run in creation order.
  void SetExecutionOrder(std::type_index type, int order);
  template <class T> void SetExecutionOrder(int order) { SetExecutionOrder(std::type_index(typeid(T)), order); }

  // While a batch is open (scene loading), new components wait with their
  // Awake/OnEnable until the batch closes; then they run in creation order.
  void BeginBatch();
  void EndBatch();
  // The components under `roots` that have not woken (built while their objects were
  // inactive) join the open batch: at its end they awake and enable with it, in
  // creation order.
  void WakeWithBatch(const std::vector<GameObject*>& roots);

  // Routine bookkeeping (used by Component).
  RoutineHandle StartRoutine(Component* host, Routine r, std::string_view name);
  void StopRoutine(Component* host, std::string_view name);
  void StopRoutine(RoutineHandle h);
  void StopAllRoutines(Component* host);
  bool IsRoutineRunning(RoutineHandle h) const;
  bool IsRoutineRunning(const Component* host, std::string_view name) const;
  size_t routineCount() const;

  // Components of the update list, in update order.
  const std::vector<Component*>& updateOrder();

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct RoutineSlot;
  void Register(Component* c);
  void Sync(Component* c);
  void SyncSubtree(GameObject* go);
  void ResumeSlot(size_t index);
  bool Ready(const Routine::promise_type& p, bool endOfFrame) const;
  void CompactSlots();

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<System*> systems_;
  std::vector<Component*> all_;
  std::vector<Component*> ordered_;
  bool orderDirty_ = true;
  std::vector<std::pair<std::type_index, int>> orders_;
  int batch_ = 0;
  std::vector<Component*> pending_;
  std::vector<RoutineSlot>* slots_;
  uint64_t nextRoutineId_ = 1;
  uint32_t nextCreation_ = 1;
  bool resuming_ = false;
  World* previous_ = nullptr;
};

// ---- template bodies ----

template <class T> void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents(out);
  for (Transform* c : transform_->children()) c->gameObject()->GetComponentsInChildren(out, includeInactive);
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* c : transform_->children())
    if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T> T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

template <class T> T* Component::GetComponent() const { return go_ ? go_->GetComponent<T>() : nullptr; }
template <class T> T* Component::GetComponentInChildren(bool inc) const {
  return go_ ? go_->GetComponentInChildren<T>(inc) : nullptr;
}
template <class T> T* Component::GetComponentInParent() const { return go_ ? go_->GetComponentInParent<T>() : nullptr; }

}  // namespace eng
