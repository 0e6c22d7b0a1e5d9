/*
 * Answers ray and point queries against 2D colliders and 3D boxes, and sends the enter and exit
 * hooks of 2D trigger areas. Colliders join their world's scene when enabled and leave it when
 * disabled; the static fronts and the fixed-step system look that scene up and forward to it. 2D
 * queries and the trigger step call Sync first, because they and the sort orders read cached world
 * shapes, while 3D rays read each box's transform directly. The trigger step sorts overlapping
 * pairs, merges them with the pairs kept from the previous step, and sends the differences as
 * events.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/physics/affine.h"
#include "engine/physics/geometry2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics3d.h"

namespace eng {

// ---------------------------------------------------------------- colliders

Collider2D::~Collider2D() {
  // scene_ stays set after a disable, so a disabled collider still listed in a contact pair is
  // purged here too; otherwise the next trigger step would follow a dangling pointer.
  if (scene_) scene_->Forget(this);
}

void Collider2D::OnEnable() {
  if (!scene_) scene_ = &PhysicsScene::Of(world());
  scene_->Join(this);
}

void Collider2D::OnDisable() {
  if (scene_) scene_->Leave(this);
}

void Collider2D::ShapeChanged() {
  // Before the first enable there is no scene to tell, and none is needed: Join marks the scene
  // dirty itself.
  if (scene_) scene_->MarkDirty();
}

void Collider2D::ComputeWorldShape(WorldShape2D& out) const {
  ShapeBuildContext ctx{phys::Affine::World(transform())};
  // BuildShape only appends points, and the cached shape is passed in again on each rebuild, so
  // old points must go first.
  out.points.clear();
  BuildShape(ctx, out);
  out.z = ctx.world.translation().z;
  // Must come last: the bounds and the empty flag are derived from the points or circle just
  // built.
  phys::FinishShape(out);
}

bool Collider2D::OverlapPoint(Vec2 p) const {
  WorldShape2D s;
  ComputeWorldShape(s);
  return phys::ShapeContains(s, p);
}

Rect Collider2D::bounds() const {
  WorldShape2D s;
  ComputeWorldShape(s);
  return s.aabb;
}

void BoxCollider2D::BuildShape(const ShapeBuildContext& ctx, WorldShape2D& out) const {
  out.circle = false;
  // A negative size gives the same box as a positive one. Size (2, 1) with offset (3, 0) gives
  // local corners from (2, -0.5) to (4, 0.5), which the world matrix then moves, turns and scales.
  float hx = std::fabs(size_.x) * 0.5f, hy = std::fabs(size_.y) * 0.5f;
  Vec2 o = offset();
  const Vec2 corners[4] = {{o.x - hx, o.y - hy}, {o.x + hx, o.y - hy}, {o.x + hx, o.y + hy}, {o.x - hx, o.y + hy}};
  for (const Vec2& c : corners) out.points.push_back(ctx.world.Point(Vec3{c, 0}).xy());
}

void CircleCollider2D::BuildShape(const ShapeBuildContext& ctx, WorldShape2D& out) const {
  out.circle = true;
  out.center = ctx.world.Point(Vec3{offset(), 0}).xy();
  // The xy lengths of the matrix columns are the scales along the local x and y axes, and being
  // lengths they ignore mirroring. Radius 0.5 under an unrotated scale of (2, -3) becomes 0.5 * 3
  // = 1.5.
  Vec3 cx = ctx.world.Column(0), cy = ctx.world.Column(1);
  float sx = Vec2{cx.x, cx.y}.Length(), sy = Vec2{cy.x, cy.y}.Length();
  out.radius = std::fabs(radius_) * std::max(sx, sy);
}

void PolygonCollider2D::BuildShape(const ShapeBuildContext& ctx, WorldShape2D& out) const {
  out.circle = false;
  Vec2 o = offset();
  for (const Vec2& p : points_) out.points.push_back(ctx.world.Point(Vec3{p + o, 0}).xy());
}

BoxCollider::~BoxCollider() {
  if (scene_ && registered_) scene_->Leave(this);
}

void BoxCollider::OnEnable() {
  if (!scene_) scene_ = &PhysicsScene::Of(world());
  scene_->Join(this);
}

void BoxCollider::OnDisable() {
  if (scene_) scene_->Leave(this);
}

Bounds BoxCollider::bounds() const {
  phys::Affine m = phys::Affine::World(transform());
  Vec3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  Vec3 c = m.Point(center);
  Vec3 e{};
  for (int i = 0; i < 3; ++i) {
    // The half extent along world axis i sums what each local half size adds to it, signs dropped.
    // A box with half sizes of 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
    float v = std::fabs(m.m[i][0]) * h.x + std::fabs(m.m[i][1]) * h.y + std::fabs(m.m[i][2]) * h.z;
    (i == 0 ? e.x : i == 1 ? e.y : e.z) = v;
  }
  return Bounds{c, e};
}

// ---------------------------------------------------------------- scene

PhysicsScene& PhysicsScene::Of(World* world) {
  // Never destroyed: colliders may leave their scene during static destruction.
  static auto* scenes = new std::unordered_map<World*, std::unique_ptr<PhysicsScene>>();
  auto& slot = (*scenes)[world];
  if (!slot) slot = std::make_unique<PhysicsScene>();
  return *slot;
}

void PhysicsScene::Join(Collider2D* c) {
  // Joining twice would list the collider twice and pair or report it twice, so registered_ makes
  // the call idempotent.
  if (c->registered_) return;
  c->registered_ = true;
  live2d_.push_back(c);
  sweep_.push_back(c);
  dirty_ = true;
}

void PhysicsScene::Leave(Collider2D* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  // Relies on registered_ meaning that the collider is in both lists. Erasing in place keeps the
  // join order of live2d_ and the near-sorted order of sweep_. contacts_ is left alone on purpose:
  // the next step finds the pair gone and sends its exit.
  live2d_.erase(std::find(live2d_.begin(), live2d_.end(), c));
  sweep_.erase(std::find(sweep_.begin(), sweep_.end(), c));
  dirty_ = true;
}

void PhysicsScene::Forget(Collider2D* c) {
  Leave(c);
  // Unlike Leave, this also drops the collider's pairs and queued events, so its former partners
  // get no exit for it.
  auto gone = [c](const Pair& p) { return p.a == c || p.b == c; };
  contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), gone), contacts_.end());
  current_.erase(std::remove_if(current_.begin(), current_.end(), gone), current_.end());
  events_.erase(std::remove_if(events_.begin(), events_.end(), [c](const Event& e) { return e.a == c || e.b == c; }),
                events_.end());
}

void PhysicsScene::Join(BoxCollider* c) {
  if (c->registered_) return;
  c->registered_ = true;
  live3d_.push_back(c);
}

void PhysicsScene::Leave(BoxCollider* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  live3d_.erase(std::find(live3d_.begin(), live3d_.end(), c));
}

void PhysicsScene::Sync() {
  uint64_t stamp = Transform::ChangeCount();
  // The change count is not kept per collider, so one moved transform rebuilds the whole list;
  // with no change, repeated queries reuse the cache.
  if (!dirty_ && stamp == builtAt_) return;
  near_.clear();
  for (Collider2D* c : live2d_) {
    c->ComputeWorldShape(c->cache_);
    const WorldShape2D& s = c->cache_;
    if (s.empty) continue;
    // As ShapeContains widens them.
    float eps = phys::EdgeEpsilon(s);
    near_.push_back({s.aabb.x - eps, s.aabb.y - eps, s.aabb.xMax() + eps, s.aabb.yMax() + eps, c});
  }
  dirty_ = false;
  builtAt_ = stamp;
}

namespace {

bool InMask(const Component* c, uint32_t mask) {
  int layer = c->gameObject()->layer();
  // Bit n stands for layer n: mask 5 (binary 101) accepts layers 0 and 2. The layer must be in
  // 0..31 for the shift to be defined.
  return (mask >> layer) & 1u;
}

bool HitLess(const RaycastHit2D& x, const RaycastHit2D& y) {
  // The creation index as last key makes the result repeatable, since std::sort does not keep the
  // order of equal elements.
  if (x.distance != y.distance) return x.distance < y.distance;
  float zx = x.collider->cachedShape().z, zy = y.collider->cachedShape().z;
  if (zx != zy) return zx < zy;
  return x.collider->creationIndex() < y.collider->creationIndex();
}

bool ColliderLess(const Collider2D* x, const Collider2D* y) {
  float zx = x->cachedShape().z, zy = y->cachedShape().z;
  if (zx != zy) return zx < zy;
  return x->creationIndex() < y->creationIndex();
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Segment (o + d*t, t in [0, len]) against a box, both ways expanded by eps.
bool RayHitsRect(const Rect& r, Vec2 o, Vec2 d, float len, float eps) {
  // Slab test: each axis narrows the interval [t0, t1] in which the ray is between that axis's two
  // sides, and an empty interval is a miss. From (0, 0) along +x against x 2..4, y -1..1 the
  // interval becomes 2..4 for a length of 10; a length of 1 leaves t0 = 2 above t1 = 1.
  float t0 = 0, t1 = len;
  float lo[2] = {r.x - eps, r.y - eps}, hi[2] = {r.xMax() + eps, r.yMax() + eps};
  float oo[2] = {o.x, o.y}, dd[2] = {d.x, d.y};
  for (int i = 0; i < 2; ++i) {
    // Parallel to this pair of sides: dividing would blow up, and the ray is between them either
    // for its whole length or not at all.
    if (std::fabs(dd[i]) < 1e-12f) {
      if (oo[i] < lo[i] || oo[i] > hi[i]) return false;
      continue;
    }
    float a = (lo[i] - oo[i]) / dd[i], b = (hi[i] - oo[i]) / dd[i];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

int PhysicsScene::RaycastAll(Vec2 origin, Vec2 direction, float length, uint32_t layerMask,
                             std::vector<RaycastHit2D>& results) {
  results.clear();
  // An infinite length is legal and passes; only NaN is refused.
  if (!Finite(origin) || !Finite(direction) || std::isnan(length)) {
    log::WarnOnce("physics2d-bad-ray", "2D ray cast with a non-finite origin, direction or length ignored");
    return 0;
  }
  Sync();
  if (length < 0) length = 0;
  float dl = direction.Length();
  bool pointQuery = !(dl > 1e-12f);
  Vec2 d = pointQuery ? Vec2{} : direction / dl;
  float len = pointQuery ? 0.0f : length;
  // Keeps the interval of the bounds test finite for an infinite ray; the exact test below still
  // gets the full length.
  float slabLen = std::min(len, 1e30f);
  for (Collider2D* c : live2d_) {
    const WorldShape2D& s = c->cache_;
    if (s.empty || !InMask(c, layerMask)) continue;
    float eps = phys::EdgeEpsilon(s);
    RaycastHit2D h;
    if (pointQuery) {
      if (origin.x < s.aabb.x - eps || origin.x > s.aabb.xMax() + eps || origin.y < s.aabb.y - eps ||
          origin.y > s.aabb.yMax() + eps || !phys::ShapeContains(s, origin))
        continue;
      h.distance = 0;
      h.normal = {};
    } else {
      // Cheap rejection by bounds, widened by the edge tolerance so that it does not discard a
      // shape touched right at its outline.
      if (!RayHitsRect(s.aabb, origin, d, slabLen, eps)) continue;
      float t = 0;
      Vec2 n;
      if (!phys::ShapeRaycast(s, origin, d, len, t, n)) continue;
      h.distance = t;
      h.normal = n;
    }
    h.collider = c;
    h.point = origin + d * h.distance;
    // A hit at 2.5 on a ray of length 10 gives 0.25; the guard avoids dividing by zero or
    // infinity.
    h.fraction = (std::isfinite(len) && len > 0) ? h.distance / len : 0.0f;
    results.push_back(h);
  }
  std::sort(results.begin(), results.end(), HitLess);
  return static_cast<int>(results.size());
}

RaycastHit2D PhysicsScene::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask) {
  RaycastAll(origin, direction, length, layerMask, scratch_);
  // The list is sorted, so its front is the nearest hit. Rejected input leaves scratch_ cleared,
  // not holding the hits of an earlier call.
  return scratch_.empty() ? RaycastHit2D{} : scratch_.front();
}

int PhysicsScene::OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& results) {
  results.clear();
  if (!Finite(point)) return 0;
  Sync();
  for (Collider2D* c : live2d_) {
    const WorldShape2D& s = c->cache_;
    if (s.empty || !InMask(c, layerMask)) continue;
    if (phys::ShapeContains(s, point)) results.push_back(c);
  }
  std::sort(results.begin(), results.end(), ColliderLess);
  return static_cast<int>(results.size());
}

Collider2D* PhysicsScene::OverlapPoint(Vec2 point, uint32_t layerMask) {
  if (!Finite(point)) return nullptr;
  Sync();
  Collider2D* best = nullptr;
  for (const Near& n : near_) {
    if (point.x < n.x0 || point.x > n.x1 || point.y < n.y0 || point.y > n.y1) continue;
    Collider2D* c = n.c;
    if (!InMask(c, layerMask)) continue;
    // Order is checked before the exact containment test, so a collider that could not beat the
    // current best costs no geometry work. The result equals the first entry OverlapPointAll would
    // give.
    if (best && !ColliderLess(c, best)) continue;
    if (phys::ShapeContains(c->cache_, point)) best = c;
  }
  return best;
}

bool PhysicsScene::PairLess(const Pair& x, const Pair& y) {
  // contacts_ and current_ must both be sorted by this order, or the merge in StepTriggers would
  // misjudge which pairs are old and new.
  if (x.a != y.a) return x.a->creationIndex() < y.a->creationIndex();
  return x.b->creationIndex() < y.b->creationIndex();
}

void PhysicsScene::Send(Collider2D* to, Collider2D* other, bool enter) {
  GameObject* go = to->gameObject();
  if (!go || !go->activeInHierarchy()) return;
  const auto& comps = go->components();
  // A hook may add components: walk by index and re-read the size.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    // Checked again for each component, because an earlier hook may have disabled this one or
    // deactivated the object.
    if (!c->enabled() || !go->activeInHierarchy()) continue;
    if (enter) c->OnTriggerEnter2D(other);
    else c->OnTriggerExit2D(other);
  }
}

void PhysicsScene::StepTriggers() {
  // A nested step would rebuild events_ while the loop below is still walking it.
  if (stepping_) return;  // a hook stepped again: ignored
  Sync();
  // Sweep along x over the nearly sorted list (insertion sort: cheap when little moved).
  for (size_t i = 1; i < sweep_.size(); ++i) {
    Collider2D* c = sweep_[i];
    float x = c->cache_.aabb.x;
    size_t j = i;
    while (j > 0 && sweep_[j - 1]->cache_.aabb.x > x) {
      sweep_[j] = sweep_[j - 1];
      --j;
    }
    sweep_[j] = c;
  }
  current_.clear();
  for (size_t i = 0; i < sweep_.size(); ++i) {
    Collider2D* a = sweep_[i];
    const WorldShape2D& sa = a->cache_;
    if (sa.empty) continue;
    float eps = phys::EdgeEpsilon(sa);
    for (size_t j = i + 1; j < sweep_.size(); ++j) {
      Collider2D* b = sweep_[j];
      const WorldShape2D& sb = b->cache_;
      // The list is sorted by left edge, so once one collider starts beyond the right edge of a,
      // the later ones do too. With a spanning 0..2, a neighbour starting at 3 ends the search.
      if (sb.aabb.x > sa.aabb.xMax() + eps) break;
      if (sb.empty || !(a->isTrigger() || b->isTrigger())) continue;
      if (a->gameObject() == b->gameObject()) continue;
      if (sb.aabb.y > sa.aabb.yMax() + eps || sa.aabb.y > sb.aabb.yMax() + eps) continue;
      if (!phys::ShapesOverlap(sa, sb)) continue;
      // A fixed order within the pair gives it one identity. Otherwise two colliders swapping
      // places in the sweep would look like one pair ending and another beginning.
      if (a->creationIndex() < b->creationIndex()) current_.push_back({a, b});
      else current_.push_back({b, a});
    }
  }
  std::sort(current_.begin(), current_.end(), PairLess);

  // Merge with the previous step: exits (old only) first, then enters (new only).
  events_.clear();
  {
    // Both passes walk the two sorted lists in step. With old pairs P, Q and new pairs Q, R, this
    // pass queues the exit of P and the next one the enter of R; Q is in both and sends nothing.
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < current_.size()) {
      if (j == current_.size() || (i < contacts_.size() && PairLess(contacts_[i], current_[j]))) {
        events_.push_back({contacts_[i].a, contacts_[i].b, false});
        ++i;
      } else if (i == contacts_.size() || PairLess(current_[j], contacts_[i])) {
        ++j;
      } else {
        ++i, ++j;
      }
    }
    i = 0, j = 0;
    while (j < current_.size()) {
      if (i == contacts_.size() || PairLess(current_[j], contacts_[i])) {
        events_.push_back({current_[j].a, current_[j].b, true});
        ++j;
      } else if (PairLess(contacts_[i], current_[j])) {
        ++i;
      } else {
        ++i, ++j;
      }
    }
  }
  // Done before any hook runs, so contactCount() called from a hook already describes this step,
  // and Forget can purge the list that the next step compares with.
  contacts_.swap(current_);

  stepping_ = true;
  // Hooks may disable colliders or move objects; that shows on the next step. A
  // collider destroyed meanwhile is removed from events_ by Forget.
  for (size_t k = 0; k < events_.size(); ++k) {
    // A copy, since a hook that destroys a collider makes Forget erase entries from events_ and
    // would invalidate a reference.
    Event e = events_[k];
    Send(e.a, e.b, e.enter);
    // The first Send may have destroyed either collider. The second goes out only if this event
    // still sits in its slot.
    if (k < events_.size() && events_[k].a == e.a && events_[k].b == e.b) Send(e.b, e.a, e.enter);
  }
  stepping_ = false;
}

// ---------------------------------------------------------------- 3D

bool PhysicsScene::Raycast3D(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit) {
  hit = RaycastHit{};
  Vec3 o = ray.origin, dir = ray.direction;
  float dl = dir.Length();
  if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || !(dl > 1e-12f) || !std::isfinite(dl) ||
      std::isnan(maxDistance)) {
    return false;
  }
  if (maxDistance < 0) return false;
  Vec3 d = dir / dl;
  float best = std::numeric_limits<float>::infinity();
  for (BoxCollider* c : live3d_) {
    if (!InMask(c, layerMask)) continue;
    phys::Affine m = phys::Affine::World(c->transform()), inv;
    // A transform without an inverse, such as one with a zero scale, cannot take the ray into box
    // space, so that box is not hit.
    if (!m.Inverse(inv)) continue;
    // The local direction is deliberately not normalized. For a unit box at the origin scaled by 2
    // and a ray from x = -5 along +x, the local start is -2.5 and the local step 0.5, so t = (-0.5
    // + 2.5) / 0.5 = 4, the world distance to the face at -1.
    Vec3 lo = inv.Point(o), ld = inv.Vector(d);  // t stays the world distance
    Vec3 h{std::fabs(c->size.x) * 0.5f, std::fabs(c->size.y) * 0.5f, std::fabs(c->size.z) * 0.5f};
    Vec3 mn = c->center - h, mx = c->center + h;
    // Starts at minus infinity, not 0, so that a negative t0 afterwards tells that the origin lies
    // past the entry face.
    float t0 = -std::numeric_limits<float>::infinity(), t1 = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    bool miss = false;
    const float oo[3] = {lo.x, lo.y, lo.z}, dd[3] = {ld.x, ld.y, ld.z};
    const float a0[3] = {mn.x, mn.y, mn.z}, a1[3] = {mx.x, mx.y, mx.z};
    for (int i = 0; i < 3 && !miss; ++i) {
      if (std::fabs(dd[i]) < 1e-12f) {
        if (oo[i] < a0[i] || oo[i] > a1[i]) miss = true;
        continue;
      }
      float ta = (a0[i] - oo[i]) / dd[i], tb = (a1[i] - oo[i]) / dd[i];
      float s = -1;
      // A ray going up the axis enters through the low face, whose normal is -1; a swap means it
      // goes down the axis and enters through the high face, normal +1.
      if (ta > tb) std::swap(ta, tb), s = 1;
      if (ta > t0) t0 = ta, axis = i, sign = s;
      t1 = std::min(t1, tb);
      if (t0 > t1) miss = true;
    }
    // A negative exit distance puts the whole box behind the origin.
    if (miss || t1 < 0) continue;
    float t = t0 > 0 ? t0 : 0;  // starting inside: distance 0
    if (t > maxDistance) continue;
    // Boxes at equal distance go to the one created first, independent of the order in which they
    // joined.
    if (t < best || (t == best && hit.collider && c->creationIndex() < hit.collider->creationIndex())) {
      best = t;
      hit.collider = c;
      hit.distance = t;
      hit.point = o + d * t;
      if (t0 > 0 && axis >= 0) {
        // Face normal through the inverse transpose.
        Vec3 ln{axis == 0 ? sign : 0.0f, axis == 1 ? sign : 0.0f, axis == 2 ? sign : 0.0f};
        Vec3 wn{inv.m[0][0] * ln.x + inv.m[1][0] * ln.y + inv.m[2][0] * ln.z,
                inv.m[0][1] * ln.x + inv.m[1][1] * ln.y + inv.m[2][1] * ln.z,
                inv.m[0][2] * ln.x + inv.m[1][2] * ln.y + inv.m[2][2] * ln.z};
        hit.normal = wn.Normalized();
      } else {
        // Starting inside, there is no entry face, so the normal points back along the ray.
        hit.normal = -d;
      }
    }
  }
  return hit.collider != nullptr;
}

// ---------------------------------------------------------------- static fronts

PhysicsScene* Physics2D::Scene() {
  World* w = World::Current();
  return w ? &PhysicsScene::Of(w) : nullptr;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask) {
  PhysicsScene* s = Scene();
  return s ? s->Raycast(origin, direction, length, layerMask) : RaycastHit2D{};
}

int Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float length, uint32_t layerMask,
                          std::vector<RaycastHit2D>& results) {
  // Cleared here as well, so that without a current world the caller does not keep hits from an
  // earlier query.
  results.clear();
  PhysicsScene* s = Scene();
  return s ? s->RaycastAll(origin, direction, length, layerMask, results) : 0;
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
  PhysicsScene* s = Scene();
  return s ? s->OverlapPoint(point, layerMask) : nullptr;
}

int Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask, std::vector<Collider2D*>& results) {
  results.clear();
  PhysicsScene* s = Scene();
  return s ? s->OverlapPointAll(point, layerMask, results) : 0;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  World* w = World::Current();
  if (!w) {
    hit = RaycastHit{};
    return false;
  }
  return PhysicsScene::Of(w).Raycast3D(ray, maxDistance, layerMask, hit);
}

// The fallback world is picked once, at construction; a later change of the current world does not
// move this system. If there was none, world_ stays null and the fixed step does nothing.
PhysicsSystem::PhysicsSystem(World* world) : world_(world ? world : World::Current()) {}

void PhysicsSystem::OnFixedStep() {
  if (world_) PhysicsScene::Of(world_).StepTriggers();
}

}  // namespace eng
