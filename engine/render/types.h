#pragma once
// Registers the render module's components (SpriteRenderer, SpriteMask, Camera,
// TextLabel) with their scene fields. Calling it again does nothing new.
namespace eng {
void RegisterRenderTypes();
}  // namespace eng
