#pragma once
// Small helpers the SDK's screens share: placing nodes, sizing pictures and touch areas,
// reading the pointer through the views' camera, and the links a screen may open.
#include <memory>
#include <string>
#include <string_view>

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
// Sets a label's text; a bold label then draws with the bold face of the text's script.
void SetText(eng::TextLabel* label, const std::string& text);
// Whether a text reads from right to left: its first letter is Arabic or Hebrew.
bool IsRightToLeft(std::string_view text);
// Places a label that starts a line at `x` from the left edge of its block (`x` negative), or,
// for right-to-left text, at -x from the right edge: anchor and alignment follow the reading
// direction; the anchor's row is kept.
void PlaceLineStart(eng::TextLabel* label, float x, float y);
// The bold face of the script a text is written in ("NotoSans-Bold" for Latin, Cyrillic,
// Greek and text without letters; the Arabic, Hebrew, Thai, Devanagari or CJK bold face
// for the first letter of those scripts).
std::string BoldFaceFor(std::string_view text);
// A bold label (its style Bold, or one of the bold faces above as its font) draws with the
// bold face of its text's script in the normal style: the regular face made thicker by the
// rasteriser widens the strokes but not the advances, so the letters ran into each other.
// A label naming another font, or a machine without the bold face, keeps its style.
void UseBoldFace(eng::TextLabel* label);
// The width of a label's text as it is drawn (shaped, the widest laid-out line) x the
// label's world scale x; 0 without a label.
float DrawnTextWidth(const eng::TextLabel* label);
// Lowers a label's font size until its drawn text is no wider than `maxWidth` (world units;
// never below 8 font pixels); a label that fits keeps its size.
void ShrinkToWidth(eng::TextLabel* label, float maxWidth);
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
// The least width and height of a full-screen page's close button's touch area (world units).
constexpr float kCloseTouchSize = 0.2f;
void LayoutFullScreenPage(eng::SpriteRenderer* background, AButton* close, bool portrait);
// The player's music and sound switches, as the SDK stores them (on by default). A change
// is written to the store at once.
bool ReadSwitchSetting(bool music);
void StoreSwitchSetting(bool music, bool on);
}  // namespace sdk::ui
