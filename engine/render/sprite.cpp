/*
 * Turns sprite references and JSON into Sprite objects, and sprites into textured quads in world
 * space. A string reference goes through Sprite::Load, which takes a whole picture or a frame of a
 * SpriteSheet; inline objects and listed frames share SpriteFromJson, and both ways end in
 * Sprite::Create, which fills in the defaults. For drawing, the pivot and size give a local
 * rectangle, flips mirror it about the pivot, and the transform's origin and two axes carry its
 * corners into the world. The two caches are plain maps without a lock, so loads must not run on
 * several threads at once.
 */
#include "engine/render/sprite.h"

#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/render/camera.h"

namespace eng {
namespace {

// Holds strong references and is never emptied here, so a loaded sprite keeps its texture alive.
// The transparent comparator lets a string_view be looked up without building a string.
std::map<std::string, SpriteRef, std::less<>>& SpriteCache() {
  static std::map<std::string, SpriteRef, std::less<>> m;
  return m;
}
std::map<std::string, std::shared_ptr<SpriteSheet>, std::less<>>& SheetCache() {
  static std::map<std::string, std::shared_ptr<SpriteSheet>, std::less<>> m;
  return m;
}

// The length must match exactly. On failure `out` may be partly written, so callers read it only
// after a true result.
bool ReadFloats(const nlohmann::json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// Sprite settings from a JSON object; `error` is set on a bad member.
SpriteRef SpriteFromJson(const nlohmann::json& j, std::shared_ptr<Texture> tex, float defaultPpu, std::string& error) {
  // These starting values are what an absent member leaves in place; a member that is present but
  // malformed fails the whole sprite instead.
  Rect rect{0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
  Vec2 pivot{0.5f, 0.5f};
  float ppu = defaultPpu;
  SpriteBorder border;
  float f[4];
  if (j.contains("rect")) {
    // ReadFloats has to come first: the size tests read `f`, which is unset or stale unless it
    // succeeded.
    if (!ReadFloats(j["rect"], f, 4) || f[2] <= 0 || f[3] <= 0) { error = "rect: expected [x, y, w, h] with a positive size"; return nullptr; }
    rect = {f[0], f[1], f[2], f[3]};
  }
  if (j.contains("pivot")) {
    if (!ReadFloats(j["pivot"], f, 2)) { error = "pivot: expected [x, y]"; return nullptr; }
    pivot = {f[0], f[1]};
  }
  if (j.contains("pixelsPerUnit")) {
    if (!j["pixelsPerUnit"].is_number() || j["pixelsPerUnit"].get<float>() <= 0) { error = "pixelsPerUnit: expected a positive number"; return nullptr; }
    ppu = j["pixelsPerUnit"].get<float>();
  }
  if (j.contains("border")) {
    if (!ReadFloats(j["border"], f, 4) || f[0] < 0 || f[1] < 0 || f[2] < 0 || f[3] < 0) { error = "border: expected [left, bottom, right, top] >= 0"; return nullptr; }
    border = {f[0], f[1], f[2], f[3]};
  }
  auto s = Sprite::Create(std::move(tex), rect, pivot, ppu, border);
  if (j.contains("name") && j["name"].is_string()) s->name = j["name"].get<std::string>();
  return s;
}

// Local rectangle of a sprite drawn simple or sliced, flips applied by the caller.
void SpriteLocalRect(const Sprite& s, SpriteDrawMode mode, Vec2 size, Vec2& mn, Vec2& mx) {
  // Sliced mode takes its extent from `size` and not from the picture; size (4, 2) with a centre
  // pivot gives (-2, -1) to (2, 1). A negative size covers the same area as a positive one and
  // does not mirror.
  if (mode == SpriteDrawMode::Sliced) {
    Vec2 sz{std::fabs(size.x), std::fabs(size.y)};
    mn = {-s.pivot.x * sz.x, -s.pivot.y * sz.y};
    mx = mn + sz;
  } else {
    mn = -s.pivotOffset();
    mx = mn + s.size();
  }
}

// A transform reduced to what it does to the local z = 0 plane. Three transformed points are
// enough for any number of corners, because an affine map keeps sums: with origin (5, 0, 0) and
// scale 2, At(1, 0) is (7, 0, 0).
struct Affine {
  Vec3 o, ex, ey;
  Vec3 At(float x, float y) const { return o + ex * x + ey * y; }
  static Affine Of(const Transform* t) {
    Affine a;
    a.o = t->TransformPoint({0, 0, 0});
    a.ex = t->TransformPoint({1, 0, 0}) - a.o;
    a.ey = t->TransformPoint({0, 1, 0}) - a.o;
    return a;
  }
};

}  // namespace

SpriteRef Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot, float pixelsPerUnit, SpriteBorder border) {
  auto s = std::make_shared<Sprite>();
  // The texture is settled before anything else, since the name and the default rect are read from
  // it.
  if (!texture) texture = Texture::Load("");
  s->texture = std::move(texture);
  s->name = s->texture->path();
  // A rect without a positive size stands for the whole texture; the overload without a rect
  // relies on this.
  if (rect.w <= 0 || rect.h <= 0) rect = {0, 0, static_cast<float>(s->texture->width()), static_cast<float>(s->texture->height())};
  s->rect = rect;
  s->pivot = pivot;
  // size() and pivotOffset() divide by this value, so it must stay above zero.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  s->border = border;
  return s;
}

SpriteRef Sprite::Create(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit, SpriteBorder border) {
  return Create(std::move(texture), Rect{}, pivot, pixelsPerUnit, border);
}

SpriteRef Sprite::Load(std::string_view reference) {
  auto& cache = SpriteCache();
  auto it = cache.find(reference);
  if (it != cache.end()) return it->second;
  SpriteRef s;
  size_t hash = reference.find('#');
  // Without a '#', `hash` is npos and substr yields the whole reference.
  std::string_view path = reference.substr(0, hash);
  bool sheet = path.size() > 5 && path.substr(path.size() - 5) == ".json";
  if (sheet) {
    auto sh = SpriteSheet::Load(path);
    if (hash == std::string_view::npos) {
      // A sheet named without a frame gives its first sprite.
      if (!sh->sprites.empty()) s = sh->sprites.front();
    } else {
      s = sh->Find(reference.substr(hash + 1));
    }
    if (!s) {
      log::WarnOnce("unknown sprite: " + std::string(reference));
      // A miss is not stored, so the next call searches again, but in the sheet that is already
      // cached.
      return nullptr;
    }
  } else {
    s = Create(Texture::Load(path));
  }
  // The key is the full reference, frame included. Later callers get this same object, so changing
  // its fields changes it for all of them.
  cache[std::string(reference)] = s;
  return s;
}

Vec2 Sprite::size() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
Vec2 Sprite::pivotOffset() const { return {pivot.x * rect.w / pixelsPerUnit, pivot.y * rect.h / pixelsPerUnit}; }

void Sprite::Uv(Vec2& uv0, Vec2& uv1) const {
  float W = texture && texture->width() > 0 ? static_cast<float>(texture->width()) : 1.0f;
  float H = texture && texture->height() > 0 ? static_cast<float>(texture->height()) : 1.0f;
  // Pixel rows count up from the bottom while v counts down from the top, hence the 1 - y. In a
  // 100 x 200 texture, the rect {0, 150, 50, 50} gives uv0 (0, 0) and uv1 (0.5, 0.25).
  uv0 = {rect.x / W, 1.0f - rect.yMax() / H};
  uv1 = {rect.xMax() / W, 1.0f - rect.y / H};
}

std::shared_ptr<SpriteSheet> SpriteSheet::Load(std::string_view path) {
  auto& cache = SheetCache();
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  auto sheet = std::make_shared<SpriteSheet>();
  // Stored before the file is read, so a missing or bad file leaves a cached empty sheet and is
  // not read again. Sprites added below show up through the same pointer.
  cache[std::string(path)] = sheet;
  std::vector<uint8_t> bytes;
  if (!Texture::ReadAsset(path, bytes)) {
    log::Warn("sprite sheet not found: " + std::string(path));
    return sheet;
  }
  // With exceptions turned off, a syntax error comes back as a discarded value, which the next
  // test catches.
  auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("texture") || !j["texture"].is_string()) {
    log::Warn("sprite sheet " + std::string(path) + ": expected an object with a \"texture\"");
    return sheet;
  }
  auto tex = Texture::Load(j["texture"].get<std::string>());
  float ppu = 100;
  if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].is_number() && j["pixelsPerUnit"].get<float>() > 0)
    ppu = j["pixelsPerUnit"].get<float>();
  if (j.contains("frames") && j["frames"].is_array()) {
    for (size_t i = 0; i < j["frames"].size(); ++i) {
      const auto& f = j["frames"][i];
      std::string err;
      SpriteRef s = f.is_object() ? SpriteFromJson(f, tex, ppu, err) : nullptr;
      if (!s) {
        log::Warn("sprite sheet " + std::string(path) + " frame " + std::to_string(i) + ": " + (err.empty() ? "expected an object" : err));
        // A bad frame is skipped and the rest still load. Unnamed frames take their index in the
        // file, so if frame 1 of three is bad the others are still "0" and "2".
        continue;
      }
      if (!f.contains("name")) s->name = std::to_string(i);
      sheet->sprites.push_back(s);
    }
  } else if (j.contains("grid")) {
    float g[2];
    // The range is checked while the values are floats, before the casts to int; a fraction is
    // then cut off, 2.5 columns becoming 2.
    if (!ReadFloats(j["grid"], g, 2) || g[0] < 1 || g[1] < 1 || g[0] > 256 || g[1] > 256) {
      log::Warn("sprite sheet " + std::string(path) + ": grid: expected [columns, rows]");
      return sheet;
    }
    int cols = static_cast<int>(g[0]), rows = static_cast<int>(g[1]);
    float cw = static_cast<float>(tex->width()) / cols, ch = static_cast<float>(tex->height()) / rows;
    int n = 0;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // Rows run from the top but rects start at the bottom, so the row is turned round: with 2
        // rows in a 64 pixel high texture, row 0 starts at y = 32.
        auto s = Sprite::Create(tex, Rect{c * cw, (rows - 1 - r) * ch, cw, ch}, {0.5f, 0.5f}, ppu);
        s->name = std::to_string(n++);
        sheet->sprites.push_back(s);
      }
  }
  return sheet;
}

SpriteRef SpriteSheet::Find(std::string_view name) const {
  // When names repeat, the first one wins.
  for (auto& s : sprites)
    if (s->name == name) return s;
  return nullptr;
}

int BuildSlicedQuads(const Sprite& s, Vec2 size, SliceQuad out[9]) {
  float ppu = s.pixelsPerUnit;
  float w = std::fabs(size.x), h = std::fabs(size.y);
  float l = s.border.left / ppu, r = s.border.right / ppu, b = s.border.bottom / ppu, t = s.border.top / ppu;
  // Both borders shrink by one factor: 0.6 and 0.2 on a width of 0.4 become 0.3 and 0.1, leaving
  // the middle column with no width.
  if (l + r > w && l + r > 0) { float k = w / (l + r); l *= k; r *= k; }
  if (b + t > h && b + t > 0) { float k = h / (b + t); b *= k; t *= k; }
  float x0 = -s.pivot.x * w, y0 = -s.pivot.y * h;
  float xs[4] = {x0, x0 + l, x0 + w - r, x0 + w};
  float ys[4] = {y0, y0 + b, y0 + h - t, y0 + h};
  float W = s.texture && s.texture->width() > 0 ? static_cast<float>(s.texture->width()) : 1.0f;
  float H = s.texture && s.texture->height() > 0 ? static_cast<float>(s.texture->height()) : 1.0f;
  // The uvs use the unshrunk borders, so a squeezed corner still shows its whole part of the
  // picture.
  float us[4] = {s.rect.x / W, (s.rect.x + s.border.left) / W, (s.rect.xMax() - s.border.right) / W, s.rect.xMax() / W};
  float py[4] = {s.rect.y, s.rect.y + s.border.bottom, s.rect.yMax() - s.border.top, s.rect.yMax()};
  float vs[4];
  for (int i = 0; i < 4; ++i) vs[i] = 1.0f - py[i] / H;
  int n = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Drops cells without area, from a missing border or a used-up middle; the small tolerance
      // also catches rounding leftovers. The output is therefore packed, and an index in `out`
      // does not tell which cell it is.
      if (xs[i + 1] - xs[i] <= 1e-7f || ys[j + 1] - ys[j] <= 1e-7f) continue;
      out[n++] = {{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}};
    }
  return n;
}

bool SpriteRenderer::LocalRect(Vec2& mn, Vec2& mx) const {
  if (!sprite) return false;
  SpriteLocalRect(*sprite, drawMode, size, mn, mx);
  // Mirroring about the pivot negates and swaps the ends, so min stays below max: -1 to 3 becomes
  // -3 to 1.
  if (flipX) { float a = -mx.x, b = -mn.x; mn.x = a; mx.x = b; }
  if (flipY) { float a = -mx.y, b = -mn.y; mn.y = a; mx.y = b; }
  return true;
}

Bounds SpriteRenderer::bounds() const {
  Bounds bd;
  Vec2 mn, mx;
  if (!transform()) return bd;
  if (!LocalRect(mn, mx)) {
    bd.center = transform()->position();
    return bd;
  }
  Affine a = Affine::Of(transform());
  // All four corners are needed: under rotation any of them can be the extreme on an axis.
  Vec3 c[4] = {a.At(mn.x, mn.y), a.At(mx.x, mn.y), a.At(mx.x, mx.y), a.At(mn.x, mx.y)};
  Vec3 lo = c[0], hi = c[0];
  for (auto& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  bd.center = (lo + hi) * 0.5f;
  bd.extents = (hi - lo) * 0.5f;
  return bd;
}

void SpriteRenderer::Draw(DrawContext& ctx) {
  const Transform* tr = transform();
  if (!sprite || !tr) return;
  const Sprite& s = *sprite;
  uint64_t version = tr->worldVersion();
  // The pointer is compared as well as the version because copying a renderer clears only `of`;
  // the stale version alone could match.
  if (placement_.of != tr || placement_.version != version) {
    Affine n = Affine::Of(tr);
    placement_.o = n.o;
    placement_.ex = n.ex;
    placement_.ey = n.ey;
    placement_.version = version;
    placement_.of = tr;
  }
  // Read in place (a copy of the placement stalled on the copy).
  const Vec3 &o = placement_.o, &ex = placement_.ex, &ey = placement_.ey;
  auto at = [&](float x, float y) { return o + ex * x + ey * y; };
  float scale = std::max(Vec2{ex.x, ex.y}.Length(), Vec2{ey.x, ey.y}.Length());
  // The whole texture's longer side counts, not the rect's, because a raster covers the entire
  // picture. A 256 pixel side at 100 per unit, scale 2 and 50 screen pixels per unit comes to 256.
  float texSide = static_cast<float>(std::max(s.texture->width(), s.texture->height()));
  float onScreen = texSide / s.pixelsPerUnit * scale * ctx.pixelsPerUnit();
  if (drawMode == SpriteDrawMode::Sliced && s.border.any()) {
    // Borders keep their texture scale; the centre stretches.
    TextureRegion reg = ctx.Resolve(s, onScreen);
    if (s.texture && !reg.id) return;  // its raster waits for a later frame
    SliceQuad q[9];
    int n = BuildSlicedQuads(s, size, q);
    for (int i = 0; i < n; ++i) {
      float x0 = q[i].min.x, x1 = q[i].max.x, y0 = q[i].min.y, y1 = q[i].max.y;
      float u0 = q[i].uv0.x, u1 = q[i].uv1.x, v0 = q[i].uv1.y, v1 = q[i].uv0.y;  // v0 bottom, v1 top
      // Here the ends are negated without swapping, so each uv stays with its corner and the
      // picture itself is mirrored.
      if (flipX) { x0 = -x0; x1 = -x1; }
      if (flipY) { y0 = -y0; y1 = -y1; }
      Vec3 c[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
      Vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
      ctx.Quad(reg.id, c, uv, color);
    }
    return;
  }
  Vec2 mn, mx;
  SpriteLocalRect(s, drawMode, size, mn, mx);
  // Sliced without a border stretches the whole sprite over `size`.
  // As DrawContext::Resolve, with the region kept in registers (a returned region
  // read back whole stalled on its parts' stores).
  const float drawn = drawMode == SpriteDrawMode::Sliced
                          ? texSide * std::max((mx.x - mn.x) / std::max(s.size().x, 1e-6f), (mx.y - mn.y) / std::max(s.size().y, 1e-6f)) / s.pixelsPerUnit * scale * ctx.pixelsPerUnit()
                          : onScreen;
  // Acquire also marks the texture as drawn this frame, which keeps its raster from being released
  // as idle. `drawn` sets the sharpness of an SVG: a 1 x 1 sprite stretched to 3 x 2 asks for
  // three times the side.
  const TextureId id = s.texture ? s.texture->Acquire(drawn) : 0;
  if (s.texture && !id) return;  // its raster waits for a later frame
  Vec2 uv0, uv1;
  s.Uv(uv0, uv1);
  float x0 = mn.x, x1 = mx.x, y0 = mn.y, y1 = mx.y;
  if (flipX) { x0 = -x0; x1 = -x1; }
  if (flipY) { y0 = -y0; y1 = -y1; }
  Vec3 c[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
  // Corners start at the bottom left, and the bottom edge has the larger v, so uv1.y comes first.
  Vec2 uv[4] = {{uv0.x, uv1.y}, {uv1.x, uv1.y}, {uv1.x, uv0.y}, {uv0.x, uv0.y}};
  ctx.Quad(id, c, uv, color);
}

bool SpriteMask::WorldQuad(Vec3 out[4]) const {
  if (!sprite || !transform()) return false;
  Vec2 mn, mx;
  // Simple mode ignores the size argument, so a mask always has its sprite's natural size.
  SpriteLocalRect(*sprite, SpriteDrawMode::Simple, {1, 1}, mn, mx);
  Affine a = Affine::Of(transform());
  out[0] = a.At(mn.x, mn.y);
  out[1] = a.At(mx.x, mn.y);
  out[2] = a.At(mx.x, mx.y);
  out[3] = a.At(mn.x, mx.y);
  return true;
}

bool SpriteMask::Affects(int layerIndex, int order) const {
  if (!isCustomRangeActive) return true;
  // The layer fills the high 32 bits and the order is added, not or-ed, so a negative order sorts
  // just below zero in its own layer: (1, -1) lies above (0, 2147483647) and below (1, 0).
  auto key = [](int l, int o) { return (static_cast<int64_t>(l) << 32) + static_cast<int64_t>(o); };
  int64_t k = key(layerIndex, order);
  int64_t back = key(SortingLayers::SortIndex(backSortingLayerName), backSortingOrder);
  int64_t front = key(SortingLayers::SortIndex(frontSortingLayerName), frontSortingOrder);
  // With back order 0 and front order 5 on one layer, order 0 is left alone and 5 is masked. Equal
  // ends match nothing.
  return k > back && k <= front;
}

// A string yields the shared cached sprite, an object a new one on each parse. `v` keeps its old
// value when the JSON is of another kind or lacks a texture path, but is null after a failed load.
bool FieldTraits<SpriteRef>::Parse(const nlohmann::json& j, SpriteRef& v, FieldContext& c) {
  if (j.is_null()) { v = nullptr; return true; }
  if (j.is_string()) {
    v = Sprite::Load(j.get<std::string>());
    if (!v) { c.error = "unknown sprite '" + j.get<std::string>() + "'"; return false; }
    return true;
  }
  if (j.is_object()) {
    if (!j.contains("texture") || !j["texture"].is_string()) { c.error = "sprite: expected a \"texture\" path"; return false; }
    std::string err;
    v = SpriteFromJson(j, Texture::Load(j["texture"].get<std::string>()), 100, err);
    if (!v) { c.error = "sprite " + err; return false; }
    return true;
  }
  c.error = "expected a sprite path or object, got " + JsonKind(j);
  return false;
}

}  // namespace eng
