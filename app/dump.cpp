/*
 * Turns a world into JSON and writes it to a file. DumpWorld starts at each root, and DumpObject
 * appends one entry per active object to a single flat array, a parent before its children. Boxes
 * in world space become screen rectangles through the camera picked for the object's layer.
 * WriteDump takes the finished document and lays it out line by line; main calls it after a
 * frame's step, once the clock has reached the dump's time.
 */
#include "app/dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/time.h"
#include "engine/platform/json_util.h"
#include "engine/render/screen.h"

#if __has_include("engine/render/camera.h") && __has_include("engine/render/sprite.h")
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#define APP_DUMP_SPRITES 1
#endif
#if __has_include("engine/render/text.h")
#include "engine/render/text.h"
#endif
#if __has_include("engine/physics/collider2d.h")
#include "engine/physics/collider2d.h"
#include "engine/physics/physics3d.h"
#define APP_DUMP_COLLIDERS 1
#endif

namespace app {
namespace {

using Json = nlohmann::json;

#ifdef APP_DUMP_SPRITES
// The camera that draws objects of a layer: the lowest-depth enabled one whose mask has it.
const eng::Camera* CameraFor(int layer) {
  const eng::Camera* best = nullptr;
  for (const eng::Camera* c : eng::Camera::allCameras()) {
    // Bit n of the mask stands for layer n: layer 5 tests 1u << 5, which is 32.
    if (!(c->cullingMask & (1u << layer))) continue;
    // The strict comparison keeps the first of several cameras with equal depth. With no match the
    // result stays null.
    if (!best || c->depth < best->depth) best = c;
  }
  return best;
}

// Screen rectangle of a world box (its corners projected).
Json ScreenRect(const eng::Camera* cam, eng::Vec3 min, eng::Vec3 max) {
  // Without a camera the rectangle is JSON null, so the key is still present in the entry.
  if (!cam) return nullptr;
  eng::Vec3 corners[4] = {{min.x, min.y, 0}, {max.x, min.y, 0}, {max.x, max.y, 0}, {min.x, max.y, 0}};
  // Starts as a huge inverted box, so that the first projected corner replaces all four limits.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto& c : corners) {
    eng::Vec3 s = cam->WorldToScreenPoint(c);
    x0 = std::min(x0, s.x);
    y0 = std::min(y0, s.y);
    x1 = std::max(x1, s.x);
    y1 = std::max(y1, s.y);
  }
  // Rounds to two decimals: 12.3456 becomes 12.35.
  auto r = [](float v) { return std::round(v * 100.0f) / 100.0f; };
  return Json::array({r(x0), r(y0), r(x1 - x0), r(y1 - y0)});
}
#endif

void DumpObject(const eng::GameObject* go, Json& out) {
  // Returning here also skips the whole subtree, as the children are visited only at the end.
  if (!go->activeInHierarchy()) return;
  Json o;
  o["path"] = go->Path();
  o["name"] = go->name();
  o["layer"] = go->layer();
  o["tag"] = go->tag();
  Json comps = Json::array();
  // Lists disabled components too; only the transform is left out.
  for (auto& c : go->components())
    if (c.get() != go->transform()) comps.push_back(c->TypeName());
  o["components"] = comps;
  eng::Vec3 p = go->transform()->position();
  o["position"] = Json::array({p.x, p.y, p.z});
#ifdef APP_DUMP_SPRITES
  const eng::Camera* cam = CameraFor(go->layer());
  if (auto* sr = go->GetComponent<eng::SpriteRenderer>(); sr && sr->isActiveAndEnabled() && sr->sprite) {
    eng::Bounds b = sr->bounds();
    o["sprite"] = ScreenRect(cam, b.min(), b.max());
  }
#ifdef APP_DUMP_COLLIDERS
  std::vector<eng::Collider2D*> cols;
  go->GetComponents(cols);
  Json cj = Json::array();
  for (auto* c : cols) {
    if (!c->isActiveAndEnabled()) continue;
    eng::Rect r = c->bounds();
    cj.push_back({{"type", c->TypeName()}, {"trigger", c->isTrigger()},
                  {"rect", ScreenRect(cam, {r.x, r.y, 0}, {r.xMax(), r.yMax(), 0})}});
  }
  // 3D boxes (touch blockers, buttons) by the screen rectangle of their world bounds.
  std::vector<eng::BoxCollider*> boxes;
  go->GetComponents(boxes);
  for (auto* c : boxes) {
    if (!c->isActiveAndEnabled()) continue;
    eng::Bounds b = c->bounds();
    cj.push_back({{"type", c->TypeName()}, {"trigger", c->isTrigger}, {"rect", ScreenRect(cam, b.min(), b.max())}});
  }
  // Enabled 2D and 3D colliders share this list. Without one the key is left out, not written as
  // an empty array.
  if (!cj.empty()) o["colliders"] = cj;
#endif
  if (auto* tl = go->GetComponent<eng::TextLabel>(); tl && tl->isActiveAndEnabled()) o["text"] = tl->text;
#endif
  out.push_back(std::move(o));
  for (eng::Transform* ch : go->transform()->children()) DumpObject(ch->gameObject(), out);
}

}  // namespace

Json DumpWorld(const eng::World& world) {
  Json objects = Json::array();
  for (const eng::GameObject* r : world.roots()) DumpObject(r, objects);
  return {{"t", eng::Time::timeAsDouble()},
          {"f", eng::Time::frameCount()},
          {"screen", Json::array({eng::Screen::width(), eng::Screen::height()})},
          {"objects", objects}};
}

bool WriteDump(const eng::World& world, const std::string& file, std::string& error) {
  // One object per line, so dumps diff and grep well.
  Json d = DumpWorld(world);
  // The outer object is put together by hand and must use the keys of DumpWorld: operator[] on
  // this non-const document would insert a missing key and print null.
  std::string text = "{\"t\":" + eng::json::Dump(d["t"]) + ",\"f\":" + eng::json::Dump(d["f"]) +
                     ",\"screen\":" + eng::json::Dump(d["screen"]) + ",\"objects\":[\n";
  const Json& objs = d["objects"];
  // The last object gets no comma, which keeps the file valid JSON.
  for (size_t i = 0; i < objs.size(); ++i) text += eng::json::Dump(objs[i]) + (i + 1 < objs.size() ? ",\n" : "\n");
  text += "]}\n";
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) { error = file + ": cannot write the dump"; return false; }
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // fclose stands first so that the file is closed even after a short write. It also flushes the
  // buffer, so a write error may show up only here.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = file + ": writing the dump failed";
  return ok;
}

}  // namespace app
