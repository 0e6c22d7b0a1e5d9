/*
 * Turns the world's drawables into batches of triangles for the render device, one camera at a
 * time. OnDraw calls Render, which orders the enabled cameras by depth; DrawCamera then sets up
 * the shared DrawContext for one view, builds the sorted list and lets the drawables draw into
 * that context. The context maps world positions to output pixels, cuts shapes against mask quads
 * and collects runs of equal texture and blend until Flush hands them to the device. Drawables,
 * cameras and masks are gathered from the world on first use, and later ones arrive through
 * OnComponentAdded. Sorting layers are process-wide state, with a version number that tells
 * drawables when a cached index is stale.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace eng {

// ---------------------------------------------------------------- sorting layers

namespace {
// A name's position in `names` is its sort index, so earlier names draw first. `warned` holds the
// unknown names already logged.
struct LayerState {
  std::vector<std::string> names{"Default"};
  std::vector<std::string> warned;
  uint32_t version = 1;
};
LayerState& L() {
  static LayerState s;
  return s;
}
}  // namespace

// A repeated name keeps its first place, and "Default" goes to the front when missing, because
// SortIndex falls back on it. Example: {"Back", "Back", "Front"} becomes Default 0, Back 1, Front
// 2. Raising the version makes drawables look their index up again.
void SortingLayers::Set(const std::vector<std::string>& names) {
  LayerState& s = L();
  s.names.clear();
  for (auto& n : names)
    if (std::find(s.names.begin(), s.names.end(), n) == s.names.end()) s.names.push_back(n);
  if (std::find(s.names.begin(), s.names.end(), "Default") == s.names.end()) s.names.insert(s.names.begin(), "Default");
  ++s.version;
}
const std::vector<std::string>& SortingLayers::names() { return L().names; }
int SortingLayers::IndexOf(std::string_view name) {
  const auto& n = L().names;
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  return -1;
}
int SortingLayers::SortIndex(std::string_view name) {
  int i = IndexOf(name);
  if (i >= 0) return i;
  LayerState& s = L();
  if (std::find(s.warned.begin(), s.warned.end(), name) == s.warned.end()) {
    s.warned.emplace_back(name);
    log::Warn("unknown sorting layer '" + std::string(name) + "', drawn as Default");
  }
  return IndexOf("Default");
}
uint32_t SortingLayers::version() { return L().version; }

// The cached index holds while both the layer name and the layer table's version are unchanged,
// which spares a search through the names for every drawable in every frame.
int Drawable::SortingLayerIndex() const {
  const std::string& name = drawableSortingLayer();
  uint32_t v = SortingLayers::version();
  if (layerVersion_ != v || layerName_ != name) {
    layerIndex_ = SortingLayers::SortIndex(name);
    layerName_ = name;
    layerVersion_ = v;
  }
  return layerIndex_;
}

float Drawable::drawableDepth() {
  Component* c = drawableComponent();
  return c && c->transform() ? c->transform()->position().z : 0.0f;
}

// ---------------------------------------------------------------- clipping

namespace {

using PV = DrawContext::PV;
using Poly = DrawContext::Poly;

// Cross product of a->b and a->p: positive when p lies left of the line, zero on it, negative on
// the right. For a (0,0), b (2,0), p (1,3) it is 2 * 3 - 0 * 1 = 6, so left.
inline float Side(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

PV Mix(const PV& a, const PV& b, float t) {
  return {Vec2::Lerp(a.p, b.p, t), Vec2::Lerp(a.uv, b.uv, t), Color::Lerp(a.c, b.c, t)};
}

// Keeps the part of `in` on the left of a->b (keepLeft) or on its right.
void ClipHalf(const Poly& in, Vec2 a, Vec2 b, bool keepLeft, Poly& out) {
  out.n = 0;
  if (in.n == 0) return;
  // Walks the edges p->q: a corner on the kept side is copied, and an edge that changes sides adds
  // its crossing point. Points exactly on the line count as kept for either side, so two halves of
  // a cut share their border.
  for (int i = 0; i < in.n; ++i) {
    const PV& p = in.v[i];
    const PV& q = in.v[(i + 1) % in.n];
    float sp = Side(a, b, p.p), sq = Side(a, b, q.p);
    if (!keepLeft) { sp = -sp; sq = -sq; }
    bool pin = sp >= 0, qin = sq >= 0;
    if (pin && out.n < 32) out.v[out.n++] = p;
    // One side value is negative and the other is not, so the divisor cannot be zero. With sp = 3
    // and sq = -1 the crossing lies at t = 3 / 4 of the way from p to q; uv and colour are blended
    // by the same t.
    if (pin != qin && out.n < 32) out.v[out.n++] = Mix(p, q, sp / (sp - sq));
  }
  // A point or a line has no area; n = 0 is the empty result that the callers test for.
  if (out.n < 3) out.n = 0;
}

// Signed area by the shoelace formula: positive for counter-clockwise corners, negative for
// clockwise ones.
float Area(const Poly& p) {
  float a = 0;
  for (int i = 0; i < p.n; ++i) {
    const Vec2& u = p.v[i].p;
    const Vec2& w = p.v[(i + 1) % p.n].p;
    a += u.x * w.y - w.x * u.y;
  }
  return a * 0.5f;
}

// Mask quad corners in counter-clockwise order.
void Ccw(Vec2 q[4]) {
  float a = 0;
  for (int i = 0; i < 4; ++i) a += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
  // Swapping the two corners beside q[0] reverses the winding. Intersect and Subtract take the
  // left of each edge as inside, so a clockwise quad would turn their results inside out.
  if (a < 0) std::swap(q[1], q[3]);
}

// Clips against the four edges in turn; q must be convex and counter-clockwise. The result goes
// through `b` because ClipHalf cannot read and write the same polygon.
void Intersect(const Poly& in, const Vec2* q, Poly& out) {
  Poly a = in, b;
  for (int e = 0; e < 4 && a.n; ++e) {
    ClipHalf(a, q[e], q[(e + 1) % 4], true, b);
    a = b;
  }
  out = a;
}

// Appends the parts of `in` outside the convex quad q to `out`.
void Subtract(const Poly& in, const Vec2* q, std::vector<Poly>& out) {
  // Each edge slices off what lies outside it, and only the remainder meets the next edge, so the
  // pieces do not overlap. A small quad in the middle of a large square leaves four pieces. What
  // remains after the last edge is inside q and is dropped.
  Poly rest = in, part, keep;
  for (int e = 0; e < 4 && rest.n; ++e) {
    ClipHalf(rest, q[e], q[(e + 1) % 4], false, part);
    // Slivers of almost no area are left out. The absolute value is needed because a mirrored
    // shape winds clockwise and has a negative area.
    if (part.n && std::fabs(Area(part)) > 1e-4f) out.push_back(part);
    ClipHalf(rest, q[e], q[(e + 1) % 4], true, keep);
    rest = keep;
  }
}

}  // namespace

// ---------------------------------------------------------------- draw context

Vec2 DrawContext::WorldToPixels(Vec3 w) const {
  // With the view centre at (400, 300), 30 pixels per unit and an unrotated camera at (1, 0), the
  // world point (3, 2) lands on (460, 360).
  Vec3 d = w - camPos_;
  if (camRotated_) d = camInv_ * d;
  return {viewCenter_.x + d.x * pixelsPerUnit_, viewCenter_.y + d.y * pixelsPerUnit_};
}

TextureRegion DrawContext::Resolve(const Sprite& sprite, float screenPixels) const {
  TextureRegion r;
  if (sprite.texture) r.id = sprite.texture->Acquire(screenPixels);
  sprite.Uv(r.uv0, r.uv1);
  return r;
}

// Corners must go round the quad in order, since it is split along the diagonal from corner 0 to
// corner 2. A masked quad takes the slower way through Submit, where it can be cut.
void DrawContext::Quad(TextureId texture, const Vec3 corners[4], const Vec2 uvs[4], Color color, BlendMode blend) {
  if (mask_ != SpriteMaskInteraction::None) {
    Poly p;
    p.n = 4;
    for (int i = 0; i < 4; ++i) p.v[i] = {WorldToPixels(corners[i]), uvs[i], color};
    Submit(texture, p, blend);
    return;
  }
  // Nothing to cut: straight into the batch (as Emit would put it).
  if (verts_.size() > runV0_ && (texture != batchTex_ || blend != batchBlend_)) Close();
  batchTex_ = texture;
  batchBlend_ = blend;
  const size_t at = verts_.size();
  // Indices count from the start of the run, not of the buffer: with 12 vertices stored and a run
  // that began at 8, the base is 4.
  const int base = static_cast<int>(at - runV0_);
  // Field by field into place: a vertex built whole and copied in stalls on the copy.
  verts_.resize(at + 4);
  // Taken after the resize, which may move the buffer.
  DrawVertex* out = verts_.data() + at;
  for (int i = 0; i < 4; ++i) {
    Vec3 d = corners[i] - camPos_;
    if (camRotated_) d = camInv_ * d;
    out[i].position.x = viewCenter_.x + d.x * pixelsPerUnit_;
    out[i].position.y = viewCenter_.y + d.y * pixelsPerUnit_;
    out[i].uv = uvs[i];
    out[i].color = color;
  }
  const size_t ia = idx_.size();
  idx_.resize(ia + 6);
  int* q = idx_.data() + ia;
  q[0] = base;
  q[1] = base + 1;
  q[2] = base + 2;
  q[3] = base;
  q[4] = base + 2;
  q[5] = base + 3;
  if (verts_.size() > 60000) Flush();
}

void DrawContext::Triangles(TextureId texture, const Vec3* positions, const Vec2* uvs, const Color* colors, int vertexCount,
                            const int* indices, int indexCount, BlendMode blend) {
  // Without uvs the vertices get (0, 0), without colours white. Left-over indices that make no
  // whole triangle are ignored: 7 indices give two triangles.
  if (!positions || vertexCount <= 0 || !indices) return;
  Poly p;
  p.n = 3;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    bool ok = true;
    for (int k = 0; k < 3; ++k) {
      int ix = indices[i + k];
      // A bad index drops its own triangle; the others are still drawn.
      if (ix < 0 || ix >= vertexCount) { ok = false; break; }
      p.v[k] = {WorldToPixels(positions[ix]), uvs ? uvs[ix] : Vec2{0, 0}, colors ? colors[ix] : Color::White()};
    }
    if (ok) Submit(texture, p, blend);
  }
}

void DrawContext::Submit(TextureId texture, const Poly& poly, BlendMode blend) {
  if (mask_ == SpriteMaskInteraction::None) {
    Emit(texture, poly, blend);
    return;
  }
  int masks = static_cast<int>(maskQuads_.size() / 4);
  // With no mask in effect, the inside mode draws nothing, while the outside mode below draws the
  // whole shape.
  if (mask_ == SpriteMaskInteraction::VisibleInsideMask) {
    // Inside any mask: the part in mask i that no earlier mask covered.
    for (int m = 0; m < masks; ++m) {
      Poly in;
      Intersect(poly, &maskQuads_[m * 4], in);
      if (!in.n) continue;
      pieces_.clear();
      pieces_.push_back(in);
      // Removing the earlier masks' areas keeps a spot under two overlapping masks from being
      // drawn twice, which would show with translucent colours.
      for (int k = 0; k < m && !pieces_.empty(); ++k) {
        next_.clear();
        for (const Poly& pc : pieces_) Subtract(pc, &maskQuads_[k * 4], next_);
        pieces_.swap(next_);
      }
      for (const Poly& pc : pieces_) Emit(texture, pc, blend);
    }
    return;
  }
  // Outside every mask: each mask in turn is cut from what the previous ones left.
  pieces_.clear();
  pieces_.push_back(poly);
  for (int m = 0; m < masks && !pieces_.empty(); ++m) {
    next_.clear();
    for (const Poly& pc : pieces_) Subtract(pc, &maskQuads_[m * 4], next_);
    pieces_.swap(next_);
  }
  for (const Poly& pc : pieces_) Emit(texture, pc, blend);
}

void DrawContext::Emit(TextureId texture, const Poly& poly, BlendMode blend) {
  if (poly.n < 3) return;
  // The open run must be closed before the texture and blend change, because Close labels it with
  // the current values.
  if (verts_.size() > runV0_ && (texture != batchTex_ || blend != batchBlend_)) Close();
  batchTex_ = texture;
  batchBlend_ = blend;
  int base = static_cast<int>(verts_.size() - runV0_);
  for (int i = 0; i < poly.n; ++i) verts_.push_back({poly.v[i].p, poly.v[i].uv, poly.v[i].c});
  // A fan from the first corner, which suits convex polygons: five corners give the triangles
  // 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < poly.n; ++i) {
    idx_.push_back(base);
    idx_.push_back(base + i);
    idx_.push_back(base + i + 1);
  }
  if (verts_.size() > 60000) Flush();
}

// Ends the open run and starts the next at the buffers' ends. A run without indices is not
// recorded.
void DrawContext::Close() {
  if (idx_.size() > runI0_)
    runs_.push_back({batchTex_, batchBlend_, static_cast<int>(runV0_), static_cast<int>(verts_.size() - runV0_),
                     static_cast<int>(runI0_), static_cast<int>(idx_.size() - runI0_)});
  runV0_ = verts_.size();
  runI0_ = idx_.size();
}

void DrawContext::Flush() {
  Close();
  if (device_ && !runs_.empty()) device_->DrawBatches(verts_, idx_, runs_.data(), static_cast<int>(runs_.size()));
  // The device may have swapped the buffers for spent ones, so their contents mean nothing now.
  // The run starts must go back to zero together with them. Without a device the collected
  // triangles are simply discarded.
  verts_.clear();
  idx_.clear();
  runs_.clear();
  runV0_ = runI0_ = 0;
}

void RenderDevice::DrawBatches(std::vector<DrawVertex>& vertices, std::vector<int>& indices, const Batch* batches, int batchCount) {
  if (!batches) return;
  for (int k = 0; k < batchCount; ++k) {
    const Batch& b = batches[k];
    if (!b.Within(vertices.size(), indices.size())) continue;
    // The vertex pointer is moved to the run's first vertex, which is where its indices count
    // from.
    DrawTriangles(b.texture, vertices.data() + b.firstVertex, b.vertexCount, indices.data() + b.firstIndex, b.indexCount, b.blend);
  }
}

// ---------------------------------------------------------------- render system

RenderSystem::RenderSystem(World* world) : world_(world) {}

void RenderSystem::Gather() {
  // Set before the world is checked: without a world, the lists filled by Take are kept as they
  // are.
  gathered_ = true;
  if (!world_) return;
  drawables_.clear();
  cameras_.clear();
  masks_.clear();
  std::vector<Component*> all;
  world_->FindComponents<Component>(all, true);
  for (Component* c : all) {
    // Separate tests, not a chain, so one component can enter several lists. Whether it is active
    // is tested per frame, not here.
    if (auto* d = dynamic_cast<Drawable*>(c)) drawables_.push_back(d);
    if (auto* cam = dynamic_cast<Camera*>(c)) cameras_.push_back(cam);
    if (auto* m = dynamic_cast<SpriteMask*>(c)) masks_.push_back(m);
  }
}

void RenderSystem::OnComponentAdded(Component* c) { Take(c); }

void RenderSystem::Take(Component* c) {
  if (!gathered_ && world_) return;  // the first Render gathers everything
  if (auto* d = dynamic_cast<Drawable*>(c)) {
    if (std::find(drawables_.begin(), drawables_.end(), d) == drawables_.end()) drawables_.push_back(d);
  }
  if (auto* cam = dynamic_cast<Camera*>(c)) {
    if (std::find(cameras_.begin(), cameras_.end(), cam) == cameras_.end()) cameras_.push_back(cam);
  }
  if (auto* m = dynamic_cast<SpriteMask*>(c)) {
    if (std::find(masks_.begin(), masks_.end(), m) == masks_.end()) masks_.push_back(m);
  }
}

namespace {
bool Before(const RenderSystem::Item& a, const RenderSystem::Item& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  if (a.depth != b.depth) return a.depth > b.depth;  // farther first
  // The creation index settles the remaining ties, which matters because std::sort does not keep
  // equal items in order.
  return a.seq < b.seq;
}
}  // namespace

void RenderSystem::Sort(std::vector<Item>& items) { std::sort(items.begin(), items.end(), Before); }

void RenderSystem::Resort(std::vector<Item>& items) {
  // Many keys moved far (a shuffle, not a nudge): a full sort costs less.
  size_t budget = 8 * items.size() + 64, moves = 0;
  // Insertion sort, close to linear when few items moved. The budget grows with the list: 100
  // items allow 864 moves before the full sort takes over.
  for (size_t i = 1; i < items.size(); ++i) {
    if (!Before(items[i], items[i - 1])) continue;
    Item moving = items[i];
    size_t j = i;
    for (; j > 0 && Before(moving, items[j - 1]); --j) items[j] = items[j - 1];
    // The item is put back before the budget is checked, so the list is complete if Sort takes
    // over.
    items[j] = moving;
    moves += i - j;
    if (moves > budget) {
      Sort(items);
      return;
    }
  }
}

// The result is a buffer shared by all cameras; the next call overwrites it.
const std::vector<RenderSystem::Item>& RenderSystem::BuildDrawList(const Camera& cam) {
  if (!gathered_) Gather();
  fresh_.clear();
  for (Drawable* d : drawables_) {
    Component* c = d->drawableComponent();
    if (!c || !c->gameObject() || !c->isActiveAndEnabled() || !d->drawableVisible()) continue;
    // Object layer n is tested against bit n of the mask: layer 5 passes a mask of 0x20.
    if (!((cam.cullingMask >> c->gameObject()->layer()) & 1u)) continue;
    // Filled in place (an item built aside and copied in stalls on the copy).
    const uint32_t at = static_cast<uint32_t>(fresh_.size());
    Item& it = fresh_.emplace_back();
    it.drawable = d;
    it.layer = d->SortingLayerIndex();
    it.order = d->drawableSortingOrder();
    it.depth = d->drawableDepth();
    it.seq = c->creationIndex();
    it.gathered = at;
  }
  // Kept per camera, as culling masks can give each camera a different list.
  Cache* cache = nullptr;
  for (Cache& k : caches_)
    if (k.camera == &cam) cache = &k;
  if (!cache) {
    caches_.push_back({&cam, {}, {}});
    cache = &caches_.back();
  }
  // Compares the drawables in gathering order, before sorting; one that appeared, vanished or was
  // hidden forces the full sort.
  bool same = cache->gathered.size() == fresh_.size();
  for (size_t i = 0; same && i < fresh_.size(); ++i) same = cache->gathered[i] == fresh_[i].drawable;
  items_.clear();
  if (same) {
    // The same drawables as last time: last frame's order with today's keys, which
    // is sorted already unless a key moved.
    for (uint32_t k : cache->from) items_.push_back(fresh_[k]);
    Resort(items_);
  } else {
    items_ = fresh_;
    Sort(items_);
    ++fullSorts_;
    cache->gathered.clear();
    for (const Item& it : fresh_) cache->gathered.push_back(it.drawable);
  }
  cache->from.resize(items_.size());
  // Remembers the order as positions in the gathered list. If A, B, C sorted to C, A, B, this
  // stores 2, 0, 1, and the next frame starts from that order.
  for (size_t k = 0; k < items_.size(); ++k) cache->from[k] = items_[k].gathered;
  return items_;
}

// Needs a device in the context; Render returns early when there is none.
void RenderSystem::DrawCamera(Camera& cam) {
  RenderDevice* dev = ctx_.device_;
  float sw = static_cast<float>(dev->width()), sh = static_cast<float>(dev->height());
  Rect vp{cam.rect.x * sw, cam.rect.y * sh, cam.rect.w * sw, cam.rect.h * sh};
  if (vp.w <= 0 || vp.h <= 0) return;
  bool full = vp.x <= 0 && vp.y <= 0 && vp.xMax() >= sw && vp.yMax() >= sh;
  dev->SetClipRect(full ? nullptr : &vp);

  ctx_.camera_ = &cam;
  // The view is two orthographic sizes high: 600 pixels at size 10 give 30 pixels per unit. The
  // lower bound prevents a division by zero.
  ctx_.pixelsPerUnit_ = vp.h / (2.0f * std::max(cam.orthographicSize, 1e-6f));
  ctx_.camPos_ = cam.transform() ? cam.transform()->position() : Vec3{};
  Quat rot = cam.transform() ? cam.transform()->rotation() : Quat{};
  ctx_.camRotated_ = !(rot == Quat{});
  ctx_.camInv_ = rot.Inverse();
  ctx_.viewCenter_ = {vp.x + vp.w * 0.5f, vp.y + vp.h * 0.5f};
  ctx_.mask_ = SpriteMaskInteraction::None;

  // The background is an opaque quad in output pixels, so it covers this camera's viewport and
  // leaves the rest of the frame alone. Its alpha is forced to 1.
  if (cam.clearFlags == CameraClearFlags::SolidColor) {
    ctx_.Flush();
    Poly p;
    p.n = 4;
    Color bg = cam.backgroundColor;
    bg.a = 1;
    p.v[0] = {{vp.x, vp.y}, {0, 1}, bg};
    p.v[1] = {{vp.xMax(), vp.y}, {1, 1}, bg};
    p.v[2] = {{vp.xMax(), vp.yMax()}, {1, 0}, bg};
    p.v[3] = {{vp.x, vp.yMax()}, {0, 0}, bg};
    ctx_.Emit(0, p, BlendMode::Opaque);
    ctx_.Flush();
  }

  // Masks seen by this camera, in pixels.
  activeMasks_.clear();
  for (SpriteMask* m : masks_) {
    if (!m->gameObject() || !m->isActiveAndEnabled()) continue;
    Vec3 w[4];
    if (!m->WorldQuad(w)) continue;
    MaskPx mp;
    mp.mask = m;
    // Uses the camera values set above, so it has to come after them.
    for (int i = 0; i < 4; ++i) mp.q[i] = ctx_.WorldToPixels(w[i]);
    Ccw(mp.q);
    activeMasks_.push_back(mp);
  }

  const auto& items = BuildDrawList(cam);
  lastItems_ += static_cast<int>(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // The drawable drawn a few turns on is asked for from memory now (the list's order
    // is not the order the drawables lie in).
    if (i + 4 < items.size()) {
      const char* ahead = reinterpret_cast<const char*>(items[i + 4].drawable);
      // Starts 128 bytes before the pointer, since the Drawable may be a base part in the middle
      // of a larger component.
      for (int line = -2; line < 4; ++line) __builtin_prefetch(ahead + line * 64);
    }
    const Item& it = items[i];
    SpriteMaskInteraction mi = it.drawable->drawableMaskInteraction();
    // Quad and Submit read the mask mode and quads, so both are replaced before each drawable
    // draws.
    ctx_.mask_ = mi;
    ctx_.maskQuads_.clear();
    if (mi != SpriteMaskInteraction::None)
      for (const MaskPx& mp : activeMasks_)
        if (mp.mask->Affects(it.layer, it.order)) ctx_.maskQuads_.insert(ctx_.maskQuads_.end(), mp.q, mp.q + 4);
    it.drawable->Draw(ctx_);
  }
  // Must come before the clip rectangle is lifted, or the last triangles would spill out of the
  // viewport.
  ctx_.Flush();
  ctx_.mask_ = SpriteMaskInteraction::None;
  dev->SetClipRect(nullptr);
}

void RenderSystem::Render() {
  RenderDevice* dev = RenderDevice::Get();
  // Stored even when null, because OnDraw tests it before presenting.
  ctx_.device_ = dev;
  lastItems_ = 0;
  if (!dev) return;
  if (!gathered_) Gather();
  camOrder_.clear();
  for (Camera* c : cameras_)
    if (c->gameObject() && c->isActiveAndEnabled()) camOrder_.push_back(c);
  // Insertion sort: stable, and no temporary buffer (a handful of cameras).
  for (size_t i = 1; i < camOrder_.size(); ++i)
    for (size_t j = i; j > 0 && camOrder_[j - 1]->depth > camOrder_[j]->depth; --j) std::swap(camOrder_[j - 1], camOrder_[j]);
  // Fills the whole output first, for the areas that no camera clears.
  dev->BeginFrame(emptyColor);
  Texture::BeginDrawFrame();
  for (Camera* c : camOrder_) DrawCamera(*c);
  Texture::EndDrawFrame();
}

namespace {
// One value for the whole process: the render system that drew last sets it.
double gLastDrawMs = 0;
}

double RenderSystem::LastDrawMs() { return gLastDrawMs; }

void RenderSystem::OnDraw() {
  auto t0 = std::chrono::steady_clock::now();
  Render();
  if (presentFrames && ctx_.device_) ctx_.device_->Present();
  // The time includes Present, and so any wait or screenshot work done there.
  gLastDrawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace eng
