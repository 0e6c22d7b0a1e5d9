/*
 * Tells the type registry which render components scene data may name and which of their members
 * it may set. Scene loading looks up a component entry's "type" and the keys under its "fields" in
 * this registry, so the strings here are part of the scene and prefab file format.
 */
#include "engine/render/types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"

namespace eng {

// Must run before a scene that uses these components is loaded, since the loader reports a type it
// cannot find as unknown. A member without a field entry cannot be set from JSON, and renaming a
// string breaks files that use the old name.
void RegisterRenderTypes() {
  Types::Add<SpriteRenderer>("SpriteRenderer")
      .field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortingLayerName", &SpriteRenderer::sortingLayerName)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("drawMode", &SpriteRenderer::drawMode)
      .field("size", &SpriteRenderer::size)
      .field("maskInteraction", &SpriteRenderer::maskInteraction);
  Types::Add<SpriteMask>("SpriteMask")
      .field("sprite", &SpriteMask::sprite)
      .field("isCustomRangeActive", &SpriteMask::isCustomRangeActive)
      .field("frontSortingLayerName", &SpriteMask::frontSortingLayerName)
      .field("frontSortingOrder", &SpriteMask::frontSortingOrder)
      .field("backSortingLayerName", &SpriteMask::backSortingLayerName)
      .field("backSortingOrder", &SpriteMask::backSortingOrder);
  // For example, an entry of type "Camera" with the field "depth" reaches Camera::depth through
  // this table.
  Types::Add<Camera>("Camera")
      .field("orthographicSize", &Camera::orthographicSize)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("clearFlags", &Camera::clearFlags)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .field("rect", &Camera::rect);
  Types::Add<TextLabel>("TextLabel")
      .field("text", &TextLabel::text)
      .field("font", &TextLabel::font)
      .field("fontSize", &TextLabel::fontSize)
      .field("fontStyle", &TextLabel::fontStyle)
      .field("characterSize", &TextLabel::characterSize)
      .field("lineSpacing", &TextLabel::lineSpacing)
      .field("anchor", &TextLabel::anchor)
      .field("alignment", &TextLabel::alignment)
      .field("color", &TextLabel::color)
      .field("richText", &TextLabel::richText)
      .field("wrapWidth", &TextLabel::wrapWidth)
      .field("sortingLayerName", &TextLabel::sortingLayerName)
      .field("sortingOrder", &TextLabel::sortingOrder);
}

}  // namespace eng
