#pragma once
// Small helpers the SDK's screens share: placing nodes, sizing pictures and touch areas,
// reading the pointer through the views' camera, and the links a screen may open.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"

namespace sdk::ui {

// Local x and y of a node (its depth kept); nothing for a missing node.
void SetLocalXY(eng::Transform* node, float x, float y);
void SetLocalX(eng::Transform* node, float x);
void SetLocalY(eng::Transform* node, float y);
void SetLocalScale(eng::Transform* node, float s);
// A picture drawn at a size (world units before the scale), as a nine-slice picture.
void SetPicture(eng::SpriteRenderer* renderer, eng::SpriteRef sprite, eng::Vec2 size);
// A picture drawn at its own size.
void SetPicture(eng::SpriteRenderer* renderer, eng::SpriteRef sprite);
// A picture cut from a texture (its bottom-left w x h pixels), or the whole texture
// when it is smaller; null without a texture.
eng::SpriteRef CutSprite(const std::shared_ptr<eng::Texture>& texture, float w, float h, eng::Vec2 pivot,
                         float pixelsPerUnit);
void SetCollider(eng::BoxCollider2D* collider, eng::Vec2 size, eng::Vec2 offset = {0, 0});
void SetFont(eng::TextLabel* label, int fontSize);
void SetText(eng::TextLabel* label, const std::string& text);
void SetActive(eng::Component* part, bool active);
void SetActive(eng::GameObject* object, bool active);
// A size in pixels divided by a size in units, never by zero (a zero or broken size
// gives `fallback`).
float PixelsPerUnit(float pixels, float units, float fallback = 100);

// The primary pointer this frame through the views' camera: whether it went down, is
// held or went up, and where (world units). False without views or camera.
struct Pointer {
  bool down = false, held = false, up = false;
  eng::Vec3 world{};
};
bool ReadPointer(Pointer& out);
// The topmost 2D collider of the views under a world point (null when none).
eng::Collider2D* ViewColliderAt(eng::Vec3 world);

// Opens an address in the browser when it is https; anything else is refused with a log
// line that never holds the address's query.
bool OpenSecureAddress(const std::string& address);
// The address without its query and fragment (for log lines).
std::string AddressForLog(const std::string& address);

}  // namespace sdk::ui

namespace sdk::ui {
class AButton;
// A full-screen page (languages, legal texts): its background as large as the screen and
// its round close button in the top right corner.
void LayoutFullScreenPage(eng::SpriteRenderer* background, AButton* close, bool portrait);
// The player's music and sound switches, as the SDK stores them (on by default). A change
// is written to the store at once.
bool ReadSwitchSetting(bool music);
void StoreSwitchSetting(bool music, bool on);
}  // namespace sdk::ui
