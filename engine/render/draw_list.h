#pragma once
// The draw list: every frame, each enabled camera draws the visible Drawables of its
// layers, sorted by sorting layer, then order in layer, then depth (farther first,
// i.e. larger z first), then creation order. Sprite renderers, text labels and
// particle renderers are Drawables; any component may be one (derive from Drawable
// as well as Component and the render system finds it when it is added).
//
// Masks: SpriteMask components cut the quads of drawables whose maskInteraction is
// VisibleInsideMask / VisibleOutsideMask. A mask's shape is its sprite's quad
// (rectangle, any rotation); quads are clipped exactly, so no stencil is needed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/device.h"

namespace eng {

class Camera;
class Sprite;
class SpriteMask;

enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

template <> struct EnumNames<SpriteMaskInteraction> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, SpriteMaskInteraction>> names() {
    return {{"None", SpriteMaskInteraction::None},
            {"VisibleInsideMask", SpriteMaskInteraction::VisibleInsideMask},
            {"VisibleOutsideMask", SpriteMaskInteraction::VisibleOutsideMask}};
  }
};

// Named sorting layers, drawn in list order. "Default" is always present (first
// unless the list places it). Unknown names sort as "Default" (logged once).
class SortingLayers {
 public:
  static void Set(const std::vector<std::string>& names);
  static const std::vector<std::string>& names();
  static int IndexOf(std::string_view name);  // -1 when unknown
  static int SortIndex(std::string_view name);  // unknown -> Default's index
  static uint32_t version();
};

class DrawContext;

class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual Component* drawableComponent() = 0;
  virtual const std::string& drawableSortingLayer() const = 0;
  virtual int drawableSortingOrder() const = 0;
  virtual SpriteMaskInteraction drawableMaskInteraction() const { return SpriteMaskInteraction::None; }
  // z of the drawable's transform by default.
  virtual float drawableDepth();
  // Whether there is anything to draw (besides being active and enabled).
  virtual bool drawableVisible() const { return true; }
  virtual void Draw(DrawContext& ctx) = 0;
  // The index of drawableSortingLayer() in SortingLayers, looked up again only when
  // the name or the layer list changes.
  int SortingLayerIndex() const;

 private:
  mutable std::string layerName_;
  mutable int layerIndex_ = 0;
  mutable uint32_t layerVersion_ = 0;
};

// A texture and the part of it to draw.
struct TextureRegion {
  TextureId id = 0;
  Vec2 uv0{0, 0}, uv1{1, 1};  // uv0: left/top, uv1: right/bottom (v = 0 at the top row)
};

// Given to Drawable::Draw: converts world positions to output pixels for the camera
// being drawn, clips against masks and hands triangles to the device.
class DrawContext {
 public:
  // A clipped vertex and a convex polygon of them (pixels).
  struct PV { Vec2 p; Vec2 uv; Color c; };
  struct Poly { PV v[32]; int n = 0; };
  const Camera& camera() const { return *camera_; }
  // Output pixels per world unit for this camera.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vec2 WorldToPixels(Vec3 world) const;
  // The device texture of a sprite for drawing it `screenPixels` large (its larger
  // side), with the sprite's region as uv. id 0 when there is no device texture.
  TextureRegion Resolve(const Sprite& sprite, float screenPixels) const;
  // A quad with world corners in the order bottom-left, bottom-right, top-right,
  // top-left and uvs in the same order.
  void Quad(TextureId texture, const Vec3 corners[4], const Vec2 uvs[4], Color color, BlendMode blend = BlendMode::Alpha);
  // Triangles with world positions; `colors` may be null (white). Masks apply.
  void Triangles(TextureId texture, const Vec3* positions, const Vec2* uvs, const Color* colors, int vertexCount,
                 const int* indices, int indexCount, BlendMode blend = BlendMode::Alpha);

 private:
  friend class RenderSystem;
  void Submit(TextureId texture, const Poly& poly, BlendMode blend);
  void Emit(TextureId texture, const Poly& poly, BlendMode blend);
  // Ends the batch being gathered (its texture and blend) as one run.
  void Close();
  // Hands every gathered run to the device.
  void Flush();
  const Camera* camera_ = nullptr;
  RenderDevice* device_ = nullptr;
  float pixelsPerUnit_ = 1;
  Vec3 camPos_{};
  Quat camInv_{};
  bool camRotated_ = false;
  Vec2 viewCenter_{};
  SpriteMaskInteraction mask_ = SpriteMaskInteraction::None;
  // Mask polygons in pixels (convex quads) affecting the current drawable.
  std::vector<Vec2> maskQuads_;  // 4 per mask
  // Batch.
  TextureId batchTex_ = 0;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<DrawVertex> verts_;
  std::vector<int> idx_;  // each run's indices count from its first vertex
  std::vector<RenderDevice::Batch> runs_;
  size_t runV0_ = 0, runI0_ = 0;  // where the batch being gathered begins
  // Clipping scratch.
  std::vector<Poly> pieces_, next_;
};

class RenderSystem : public System {
 public:
  struct Item {
    Drawable* drawable = nullptr;
    int layer = 0;
    int order = 0;
    float depth = 0;
    uint32_t seq = 0;
    uint32_t gathered = 0;  // its place in the gathering order (bookkeeping)
  };

  // Takes the drawables, cameras and masks of the world (may be null): at the first
  // Render() it gathers everything in the world, later it follows OnComponentAdded.
  explicit RenderSystem(World* world = nullptr);
  void OnComponentAdded(Component* c) override;
  // Render() then Present().
  void OnDraw() override;
  // Draws every enabled camera (lower depth first) to the device; nothing without one.
  void Render();
  // The sorted list a camera would draw now (tests, dumps).
  const std::vector<Item>& BuildDrawList(const Camera& camera);
  static void Sort(std::vector<Item>& items);
  // Orders items that were sorted before and whose keys may have changed since: an
  // insertion sort, linear when the order holds. Gives the same order as Sort.
  static void Resort(std::vector<Item>& items);
  // Full sorts of a draw list so far (diagnostics, tests): a list whose drawables are
  // the same as the previous frame's is re-sorted from the previous order instead.
  uint64_t fullSorts() const { return fullSorts_; }
  // Whether OnDraw presents the frame (tests may render without presenting).
  bool presentFrames = true;
  // Colour when no camera is enabled.
  Color emptyColor = Color::Black();

  const std::vector<Camera*>& cameras() const { return cameras_; }
  // Milliseconds the last OnDraw took (building, sorting and drawing every camera's
  // list, and presenting), on the steady clock.
  static double LastDrawMs();
  int lastItemCount() const { return lastItems_; }

 private:
  void Take(Component* c);
  void Gather();
  World* world_ = nullptr;
  bool gathered_ = false;
  void DrawCamera(Camera& cam);
  std::vector<Drawable*> drawables_;
  std::vector<Camera*> cameras_;
  std::vector<SpriteMask*> masks_;
  struct MaskPx { SpriteMask* mask; Vec2 q[4]; };
  std::vector<MaskPx> activeMasks_;
  std::vector<Item> items_;
  // Per camera: the drawables of its last list in gathering order, and for each place
  // of the sorted list the gathering index of its drawable.
  struct Cache {
    const Camera* camera = nullptr;
    std::vector<Drawable*> gathered;
    std::vector<uint32_t> from;
  };
  std::vector<Cache> caches_;
  std::vector<Item> fresh_;
  uint64_t fullSorts_ = 0;
  std::vector<Camera*> camOrder_;
  DrawContext ctx_;
  int lastItems_ = 0;
};

}  // namespace eng
