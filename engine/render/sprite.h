#pragma once
// Sprites (a region of a texture with a pivot, pixels per unit and an optional
// nine-slice border), sprite sheets, SpriteRenderer and SpriteMask.
//
// Sprite regions are in texture pixels with the origin at the texture's bottom left.
// A sprite reference in a scene file is either a string, "art/emoji/cat.svg" (whole
// picture, centre pivot, 100 pixels per unit) or "sheets/ui.json#button" (a frame of
// a sprite sheet), or an object:
//   {"texture": "art/x.svg", "rect": [x, y, w, h], "pivot": [0.5, 0.5],
//    "pixelsPerUnit": 100, "border": [left, bottom, right, top]}
// with every member but "texture" optional.
//
// A sprite sheet file:
//   {"texture": "art/sheet.png", "pixelsPerUnit": 100,
//    "frames": [{"name": "a", "rect": [x, y, w, h], "pivot": [..], "border": [..]}]}
//   or "grid": [columns, rows] instead of "frames" (frames named "<n>", row by row
//   from the top left).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/draw_list.h"
#include "engine/render/texture.h"

namespace eng {

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;  // pixels
  constexpr bool operator==(const SpriteBorder&) const = default;
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
};

class Sprite {
 public:
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect rect;                    // texture pixels, origin bottom-left
  Vec2 pivot{0.5f, 0.5f};       // fraction of rect
  float pixelsPerUnit = 100;
  SpriteBorder border;

  // Never null; a missing texture gives a placeholder texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100, SpriteBorder border = {});
  // The whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100, SpriteBorder border = {});
  // "path" or "sheet.json#frame"; cached. Null only for an unknown sheet frame (logged).
  static std::shared_ptr<Sprite> Load(std::string_view reference);

  Vec2 size() const;          // world units (rect size / pixels per unit)
  Vec2 pivotOffset() const;   // world units from the rect's bottom-left corner to the pivot
  // uv of the rect's corners: uv0 left/top, uv1 right/bottom (v = 0 at the top row).
  void Uv(Vec2& uv0, Vec2& uv1) const;
};
using SpriteRef = std::shared_ptr<Sprite>;

class SpriteSheet {
 public:
  // Cached by path; an unreadable or bad file logs and gives an empty sheet.
  static std::shared_ptr<SpriteSheet> Load(std::string_view path);
  std::vector<SpriteRef> sprites;
  SpriteRef Find(std::string_view name) const;
};

// One quad of a sliced sprite: local corners (min, max) and uvs (uv0 left/top, uv1
// right/bottom).
struct SliceQuad {
  Vec2 min, max;
  Vec2 uv0, uv1;
};
// The nine quads of a sliced sprite drawn `size` large (world units) around its
// pivot. Borders shrink proportionally when the size is smaller than both borders
// together; quads of zero area are left out. Returns the number of quads (<= 9).
int BuildSlicedQuads(const Sprite& sprite, Vec2 size, SliceQuad out[9]);

enum class SpriteDrawMode { Simple = 0, Sliced = 1 };
template <> struct EnumNames<SpriteDrawMode> {
  static constexpr bool known = true;
  static std::vector<std::pair<std::string, SpriteDrawMode>> names() {
    return {{"Simple", SpriteDrawMode::Simple}, {"Sliced", SpriteDrawMode::Sliced}};
  }
};

class SpriteRenderer : public Component, public Drawable {
  ENG_COMPONENT(SpriteRenderer)
 public:
  SpriteRenderer() = default;
  SpriteRenderer(const SpriteRenderer&) = default;

  SpriteRef sprite;
  Color color = Color::White();
  bool flipX = false, flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{1, 1};  // world units before scale, used in Sliced mode
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  // The local rectangle the sprite covers (min, max), before the transform.
  bool LocalRect(Vec2& min, Vec2& max) const;
  // World-space axis-aligned bounds; zero extents at the position without a sprite.
  Bounds bounds() const;

  // Drawable
  Component* drawableComponent() override { return this; }
  const std::string& drawableSortingLayer() const override { return sortingLayerName; }
  int drawableSortingOrder() const override { return sortingOrder; }
  SpriteMaskInteraction drawableMaskInteraction() const override { return maskInteraction; }
  bool drawableVisible() const override { return sprite != nullptr && color.a > 0; }
  void Draw(DrawContext& ctx) override;

 private:
  // The transform's world origin and axes, kept while its world version stays (a copy
  // starts without).
  struct Placement {
    Vec3 o, ex, ey;
    uint64_t version = ~uint64_t{0};
    const Transform* of = nullptr;
    Placement() = default;
    Placement(const Placement&) {}
    Placement& operator=(const Placement&) {
      of = nullptr;
      return *this;
    }
  };
  Placement placement_;
};

// Cuts sprites that interact with masks: its shape is the quad of its sprite. With a
// custom range it affects only drawables whose (layer, order) lies above the back
// (exclusive) and up to the front (inclusive); otherwise all of them.
class SpriteMask : public Component {
  ENG_COMPONENT(SpriteMask)
 public:
  SpriteMask() = default;
  SpriteMask(const SpriteMask&) = default;

  SpriteRef sprite;
  bool isCustomRangeActive = false;
  std::string frontSortingLayerName = "Default";
  int frontSortingOrder = 0;
  std::string backSortingLayerName = "Default";
  int backSortingOrder = 0;

  // World corners (bottom-left, bottom-right, top-right, top-left). False without a sprite.
  bool WorldQuad(Vec3 out[4]) const;
  bool Affects(int layerIndex, int order) const;
};

// Scene fields holding sprites.
template <> struct FieldTraits<SpriteRef> {
  static bool Parse(const nlohmann::json& j, SpriteRef& v, FieldContext& c);
};

}  // namespace eng
