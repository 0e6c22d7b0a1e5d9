/*
 * Screens build on these free functions, which hold no state and look up the shared views,
 * resources and settings on each call. Text takes one path: SetText stores it and UseBoldFace then
 * picks the face from its script, so PlaceLineStart and ShrinkToWidth belong after it, since they
 * read or measure the label's current text and font. For touches, ReadPointer gives a world point
 * that ViewColliderAt turns into a collider. A missing node, label or renderer makes a helper
 * return early, so half-filled templates can be laid out.
 */
#include "sdk/ui/view_util.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {

void SetLocalXY(eng::Transform* node, float x, float y) {
  if (!node) return;
  eng::Vec3 p = node->localPosition();
  node->setLocalPosition({x, y, p.z});
}

void SetLocalX(eng::Transform* node, float x) {
  if (node) SetLocalXY(node, x, node->localPosition().y);
}

void SetLocalY(eng::Transform* node, float y) {
  if (node) SetLocalXY(node, node->localPosition().x, y);
}

void SetLocalScale(eng::Transform* node, float s) {
  if (node) node->setLocalScale({s, s, 1});
}

// Mode and size are set together here; the overload without a size leaves the renderer's size
// field as it was.
void SetPicture(eng::SpriteRenderer* renderer, eng::SpriteRef sprite, eng::Vec2 size) {
  if (!renderer) return;
  renderer->sprite = std::move(sprite);
  renderer->drawMode = eng::SpriteDrawMode::Sliced;
  renderer->size = size;
}

void SetPicture(eng::SpriteRenderer* renderer, eng::SpriteRef sprite) {
  if (!renderer) return;
  renderer->sprite = std::move(sprite);
  renderer->drawMode = eng::SpriteDrawMode::Simple;
}

eng::SpriteRef CutSprite(const std::shared_ptr<eng::Texture>& texture, float w, float h, eng::Vec2 pivot,
                         float pixelsPerUnit) {
  if (!texture) return nullptr;
  float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  // Width and height are clamped separately, so asking for 512 x 512 of a 256 x 600 texture gives
  // 256 x 512 and the rectangle never leaves the texture.
  eng::Rect r{0, 0, std::min(w, tw), std::min(h, th)};
  return eng::Sprite::Create(texture, r, pivot, pixelsPerUnit);
}

void SetCollider(eng::BoxCollider2D* collider, eng::Vec2 size, eng::Vec2 offset) {
  if (!collider) return;
  collider->setSize(size);
  collider->setOffset(offset);
}

void SetFont(eng::TextLabel* label, int fontSize) {
  if (label) label->fontSize = std::max(1, fontSize);
}

void SetText(eng::TextLabel* label, const std::string& text) {
  if (label && label->text != text) label->text = text;
  // Runs even when the text is unchanged, so a label whose template already holds the right words
  // still gets its face.
  UseBoldFace(label);
}

namespace {

// The order matters: BoldFaceFor picks by index, and UseBoldFace searches the list to recognise
// labels it has already changed.
constexpr std::string_view kBoldFaces[] = {"NotoSans-Bold", "NotoSansArabic-Bold", "NotoSansHebrew-Bold",
                                           "NotoSansThai-Bold", "NotoSansDevanagari-Bold", "NotoSansCJK-Bold"};

// The next code point of UTF-8 text (a broken byte reads as itself).
char32_t NextCodePoint(std::string_view s, size_t& i) {
  // Needs i < s.size(). The lead byte gives n, the number of bytes that follow; i always moves
  // forward, so the callers' loops end even on broken text.
  const auto b = static_cast<unsigned char>(s[i]);
  const int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
  if (n && i + n >= s.size()) {  // cut short
    ++i;
    return b;
  }
  // The mask drops the length bits of the lead byte. For 0xD7 0x90, n is 1: 0xD7 & 0x1F is 0x17,
  // and shifted by 6 with 0x10 added it gives 0x5D0, a Hebrew letter.
  char32_t c = n ? (b & (0x3F >> n)) : b;
  for (int k = 1; k <= n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n + 1;
  return c;
}

}  // namespace

bool IsRightToLeft(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF)) return true;
    // The first letter decides; digits, spaces and the signs 0xD7 and 0xF7 (times and divide) are
    // passed over, so "12" before a Hebrew word still reads right to left.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0x00C0 && c != 0x00D7 && c != 0x00F7)) return false;
  }
  return false;
}

void PlaceLineStart(eng::TextLabel* label, float x, float y) {
  if (!label || !label->transform()) return;
  const bool rtl = IsRightToLeft(label->text);
  // Anchors are numbered row by row, three to a row: a middle-centre anchor of 4 gives row 1, then
  // 3 for left or 5 for right. As x comes from the caller and not from the node, repeated calls
  // don't flip the label back and forth.
  const int row = static_cast<int>(label->anchor) / 3;
  label->anchor = static_cast<eng::TextAnchor>(row * 3 + (rtl ? 2 : 0));
  label->alignment = rtl ? eng::TextAlignment::Right : eng::TextAlignment::Left;
  SetLocalXY(label->transform(), rtl ? -x : x, y);
}

std::string BoldFaceFor(std::string_view text) {
  // Latin letters don't end the search, unlike in IsRightToLeft: a Latin name followed by Thai
  // words gets the Thai face.
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFDFF) ||
        (c >= 0xFE70 && c <= 0xFEFF))
      return std::string(kBoldFaces[1]);
    if (c >= 0x0590 && c <= 0x05FF) return std::string(kBoldFaces[2]);
    if (c >= 0x0E00 && c <= 0x0E7F) return std::string(kBoldFaces[3]);
    if (c >= 0x0900 && c <= 0x097F) return std::string(kBoldFaces[4]);
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
        (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF))
      return std::string(kBoldFaces[5]);
  }
  return std::string(kBoldFaces[0]);
}

void UseBoldFace(eng::TextLabel* label) {
  if (!label) return;
  const bool ourFace = std::find(std::begin(kBoldFaces), std::end(kBoldFaces), label->font) != std::end(kBoldFaces);
  // Once changed, a label has the Normal style and is known only by its font name; that test lets
  // it switch faces when its text changes script.
  if (!ourFace && !(label->font.empty() && label->fontStyle == eng::FontStyle::Bold)) return;
  std::string face = BoldFaceFor(label->text);
  eng::TextRasteriser* r = eng::TextRasteriser::Get();
  if (r && r->ResolveFont(face).empty()) {
    // No such face here: the default fonts, thickened by the rasteriser.
    label->font.clear();
    // An empty font with the Bold style passes the test above again, so the next call retries the
    // lookup for the new text.
    label->fontStyle = eng::FontStyle::Bold;
    return;
  }
  if (label->font != face) label->font = std::move(face);
  label->fontStyle = eng::FontStyle::Normal;
}

void ShrinkToWidth(eng::TextLabel* label, float maxWidth) {
  constexpr int kSmallest = 8;
  if (!label || !(maxWidth > 0)) return;
  for (int i = 0; i < 4; ++i) {  // the width is nearly proportional to the size: one step mostly does
    const float w = DrawnTextWidth(label);
    if (w <= maxWidth || label->fontSize <= kSmallest) return;
    // Size 40 at width 4 with a limit of 3 becomes 30. Rounding down takes off at least one pixel
    // per pass, and the loop stops after four passes.
    label->fontSize = std::max(kSmallest, static_cast<int>(std::floor(static_cast<float>(label->fontSize) * maxWidth / w)));
  }
}

float DrawnTextWidth(const eng::TextLabel* label) {
  if (!label) return 0;
  // The world scale includes the parents' scale; its sign is dropped so a mirrored node doesn't
  // give a negative width.
  const float sx = label->transform() ? std::fabs(label->transform()->lossyScale().x) : 1.0f;
  return label->PreferredWidth() * sx;
}

void SetActive(eng::Component* part, bool active) {
  if (part) SetActive(part->gameObject(), active);
}

void SetActive(eng::GameObject* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

float PixelsPerUnit(float pixels, float units, float fallback) {
  // Written as !(x > 0) so that NaN is refused along with zero and negatives; isfinite catches a
  // quotient that overflows.
  if (!(units > 0) || !(pixels > 0) || !std::isfinite(pixels / units)) return fallback;
  return pixels / units;
}

bool ReadPointer(Pointer& out) {
  out = {};
  ZelkViews* views = ZelkViews::_instance();
  eng::Camera* cam = views ? views->_camera() : nullptr;
  if (!cam) return false;
  eng::Vec2 screen{};
  bool found = false;
  for (const eng::Touch& t : eng::Input::touches()) {
    // Finger 0 wins wherever it stands in the list; without it the first touch counts. With ids 2,
    // 0, 5, finger 2 is taken, then replaced by 0, and the loop ends.
    if (t.fingerId != 0 && found) continue;
    found = true;
    screen = t.position;
    out.down = t.phase == eng::TouchPhase::Began;
    out.up = t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
    out.held = !out.up;
    if (t.fingerId == 0) break;
  }
  // The mouse is read only in a frame without touches.
  if (!found) {
    eng::Vec3 m = eng::Input::mousePosition();
    screen = {m.x, m.y};
    out.down = eng::Input::GetMouseButtonDown(0);
    out.up = eng::Input::GetMouseButtonUp(0);
    out.held = eng::Input::GetMouseButton(0);
  }
  out.world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return true;
}

eng::Collider2D* ViewColliderAt(eng::Vec3 world) {
  ZelkViews* views = ZelkViews::_instance();
  if (!views) return nullptr;
  return eng::Physics2D::OverlapPoint({world.x, world.y}, views->pointerMask());
}

std::string AddressForLog(const std::string& address) {
  size_t cut = address.find_first_of("?#");
  return cut == std::string::npos ? address : address.substr(0, cut);
}

bool OpenSecureAddress(const std::string& address) {
  auto parsed = eng::http::ParseUrl(address);
  if (!parsed || parsed->scheme != "https" || parsed->host.empty()) {
    eng::log::Warn("views: an address that is not https is not opened: " + AddressForLog(address).substr(0, 64));
    return false;
  }
  // The browser gets the full address, query included. True means the address was handed over, not
  // that a page opened.
  eng::Device::Instance().OpenURL(address);
  return true;
}

}  // namespace sdk::ui

#include "engine/platform/prefs.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/core/zelk_center.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/view_resources.h"

namespace sdk::ui {

void LayoutFullScreenPage(eng::SpriteRenderer* background, AButton* close, bool portrait) {
  IViewResources* res = ViewResources::_this();
  ZelkViews* views = ZelkViews::_instance();
  // Without views, a screen 2 x 2 units around the centre is assumed, which matches the left edge
  // of -1 below.
  const eng::Vec2 full = views ? views->_screenFullSize() : eng::Vec2{2, 2};
  const float xL = views ? views->_xLeft() : -1;
  if (res) SetPicture(background, res->_rect_180_angle_0_pivol_center(), full);
  if (!close) return;
  if (res) {
    eng::SpriteRef picture = res->_closed_full();
    SetPicture(close->_spRen(), picture);
    // The touch area is at least a fingertip wide, though the cross is drawn smaller.
    if (picture) close->SetBgColliderSize({std::max(picture->size().x, kCloseTouchSize), std::max(picture->size().y, kCloseTouchSize)});
  }
  // The right edge is taken as -xL, the left edge mirrored: with xL = -1 the button sits at x 0.92
  // in portrait and 0.79 in landscape.
  SetLocalXY(close->transform(), portrait ? -0.08f - xL : -0.21f - xL, portrait ? 0.88f : 0.8f);
}

bool ReadSwitchSetting(bool music) {
  if (IZelkCenter* c = ZelkFacades::Center()) return music ? c->GetMusic() : c->GetSound();
  auto& prefs = eng::Prefs::Instance();
  // The store holds the switch inverted, 0 for on and 1 for off, so a key never written reads as
  // on. StoreSwitchSetting must keep the same sense.
  return prefs.GetInt(music ? ZelkCenter::mk_music : ZelkCenter::mk_sound, 0) == 0;
}

void StoreSwitchSetting(bool music, bool on) {
  if (ZelkCenter* c = ZelkCenter::Instance()) {
    if (music)
      c->SetMusic(on);
    else
      c->SetSound(on);
  } else {
    eng::Prefs::Instance().SetInt(music ? ZelkCenter::mk_music : ZelkCenter::mk_sound, on ? 0 : 1);
  }
  eng::Prefs::Instance().Save();  // a switch survives a crash
}

}  // namespace sdk::ui
