/*
 * Draws two test pictures with the engine's own sprites: a full-screen advert and a banner strip,
 * each under its own root object with its own camera and layer. Neither decides when it is on
 * screen: Update asks the plugin every frame and passes the answer to SetOpen, which acts only on
 * a change. The first opening builds the objects, and later ones reuse them by switching the root
 * on and off. While open, Layout fits everything to the screen's shape and Animate then moves the
 * pictures from the places Layout chose. A tap on the advert's cross goes back to the plugin,
 * whose answer closes the screen.
 */
#include "sdk/platforms/desktop_advert.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "sdk/core/enums.h"
#include "sdk/platforms/desktop_plugin.h"

namespace sdk {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kButtonSize = 0.32f;  // the drawn disc, view units
constexpr float kButtonHit = 0.42f;   // what a finger may touch, a little larger
// The disc's radius is 0.16 and a dot reaches in to 0.25 - 0.0225 = 0.2275, so the ring stands
// clear of the disc.
constexpr float kRingRadius = 0.25f;
constexpr float kRingDot = 0.045f;

// A picture one view unit across, from a square picture of `pixels` pixels.
eng::SpriteRef Picture(const char* path, float pixels) {
  // Pixels per unit equals the picture's side, which makes the sprite one unit across, so the size
  // given to Draw is a size in view units.
  return eng::Sprite::Create(eng::Texture::Load(path), {0.5f, 0.5f}, pixels);
}

eng::SpriteRef Disc() {
  // Made on the first call and shared afterwards by the shadow, the disc and every ring dot.
  static eng::SpriteRef sprite = [] {
    // A white disc with a soft edge, 1 unit across.
    constexpr int n = 96;
    eng::Image image;
    image.width = image.height = n;
    image.rgba.assign(n * n * 4, 0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
        // Alpha falls from 1 to 0 over the last pixel of the radius: a pixel centre 47 from the
        // middle is solid, one at 47.5 gets 0.5 (alpha 127), and one at 48 or more is clear.
        float cover = std::clamp(n / 2.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        uint8_t* p = &image.rgba[(y * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = static_cast<uint8_t>(cover * 255);
      }
    return eng::Sprite::Create(eng::Texture::FromImage(image, "desktop-advert-disc"), {0.5f, 0.5f}, static_cast<float>(n));
  }();
  return sprite;
}

eng::SpriteRef WhiteSquare() {
  static eng::SpriteRef sprite = [] {
    eng::Image image;
    image.width = image.height = 4;
    image.rgba.assign(4 * 4 * 4, 255);
    // One unit across (4 pixels at 4 pixels per unit).
    return eng::Sprite::Create(eng::Texture::FromImage(image, "desktop-advert-white"), {0.5f, 0.5f}, 4.0f);
  }();
  return sprite;
}

eng::GameObject* Child(eng::World& world, eng::GameObject* parent, const char* name, eng::Vec3 local,
                       int layer = DesktopAdvertScreen::kLayer) {
  eng::GameObject* go = world.CreateObject(name, parent->transform());
  // The cameras here cull by layer, so each child is given its layer explicitly.
  go->setLayer(layer);
  go->transform()->setLocalPosition(local);
  return go;
}

// Replaces the object's local scale, so a size set on it earlier is lost. Among the button's parts
// the order stacks shadow, then disc and dots, then cross.
eng::SpriteRenderer* Draw(eng::GameObject* go, eng::SpriteRef sprite, eng::Color color, int order, float size) {
  auto* sr = go->AddComponent<eng::SpriteRenderer>();
  sr->sprite = std::move(sprite);
  sr->color = color;
  sr->sortingOrder = order;
  go->transform()->setLocalScale({size, size, 1});
  return sr;
}

}  // namespace

void DesktopAdvertScreen::Build() {
  eng::World* w = world();
  // A set root_ means the objects exist, so they are built once. Without a world the pointers stay
  // null and the lists empty, which the other methods allow for.
  if (!w || root_) return;
  root_ = w->CreateObject("DesktopTestAdvert");
  root_->setLayer(kLayer);
  root_->transform()->setPosition({0, kBelow, 0});

  eng::GameObject* cam = Child(*w, root_, "Camera", {0, 0, -10});
  camera_ = cam->AddComponent<eng::Camera>();
  // Half the view's height is 1 unit, so the view runs from -1 to 1 upwards and from -aspect to
  // aspect across. Every size and position here is in these units.
  camera_->orthographicSize = 1;
  camera_->clearFlags = eng::CameraClearFlags::Nothing;
  camera_->depth = 1000;
  // The 1 is unsigned because layer 31 is the top bit of a 32-bit mask.
  camera_->cullingMask = 1u << kLayer;

  panel_ = Draw(Child(*w, root_, "Panel", {0, 0, 0}), WhiteSquare(), {1.0f, 0.93f, 0.78f, 1}, 30000, 1);
  // Pictures that move, so it is plain that something is showing.
  const struct {
    const char* name;
    const char* path;
    eng::Vec3 at;
    float size;
  } pictures[] = {{"Bear", "art/emoji/teddy-bear.svg", {0, -0.1f, 0}, 0.95f},
                  {"Balloon", "art/emoji/balloon.svg", {-0.85f, 0.2f, 0}, 0.5f},
                  {"Star", "art/emoji/star.svg", {0.85f, -0.35f, 0}, 0.42f}};
  // pictures_ and pictureHome_ must grow in step and in this order: Animate pairs them by index,
  // and Layout takes index 0 as the middle, 1 as the left and 2 as the right picture.
  for (auto& p : pictures) {
    eng::GameObject* go = Child(*w, root_, p.name, p.at);
    Draw(go, Picture(p.path, 32), eng::Color::White(), 30001, p.size);
    pictures_.push_back(go->transform());
    pictureHome_.push_back(p.at);
  }

  // The close button: a white disc with a red cross, the countdown ring around it.
  eng::GameObject* button = Child(*w, root_, "Close", {0, 0, 0});
  button_ = button->transform();
  Draw(Child(*w, button, "Shadow", {0.012f, -0.018f, 0}), Disc(), {0, 0, 0, 0.18f}, 30002, kButtonSize * 1.04f);
  Draw(Child(*w, button, "Disc", {0, 0, 0}), Disc(), eng::Color::White(), 30003, kButtonSize);
  Draw(Child(*w, button, "Cross", {0, 0, 0}), Picture("art/emoji/cross-mark.svg", 32), eng::Color::White(), 30004,
       kButtonSize * 0.62f);
  for (int i = 0; i < kRingDots; ++i) {
    // Clockwise from the top, so the ring empties the way a clock hand goes.
    float a = kTwoPi * static_cast<float>(i) / kRingDots;
    // Sine gives x and cosine gives y, so dot 0 is at (0, 0.25), the top, and dot 6, a quarter
    // turn on, is at (0.25, 0), the right.
    eng::GameObject* dot = Child(*w, button, "RingDot", {kRingRadius * std::sin(a), kRingRadius * std::cos(a), 0});
    ring_.push_back(Draw(dot, Disc(), {0.16f, 0.49f, 0.91f, 1}, 30003, kRingDot));
  }
  root_->SetActive(false);
}

// Layout places the button here and CloseButtonScreenRect tests touches here, so the picture and
// its touch area stay together. At 16:9 the centre is (1.418, 0.64), and the ring's outer edge,
// 0.2725 away, stays inside the view.
eng::Vec2 DesktopAdvertScreen::ButtonCenter() const {
  const float aspect = camera_ ? std::max(0.1f, camera_->aspect()) : 16.0f / 9.0f;
  // In the top right corner, clear of the edges on any screen shape.
  return {std::max(0.0f, aspect - 0.36f), 0.64f};
}

void DesktopAdvertScreen::Layout() {
  if (!panel_ || !camera_) return;
  const float aspect = std::max(0.1f, camera_->aspect());
  if (aspect == aspect_) return;
  aspect_ = aspect;
  // A little larger than the view, so no edge of the game shows.
  panel_->transform()->setLocalScale({2.0f * aspect * 1.02f, 2.04f, 1});
  const eng::Vec2 c = ButtonCenter();
  if (button_) button_->setLocalPosition({c.x, c.y, 0});
  // Pictures spread with the screen's width.
  const float spread = std::min(1.0f, aspect / (16.0f / 9.0f));
  // Worked out from the constants and not from the last x, so repeated layouts do not add up.
  for (size_t i = 0; i < pictureHome_.size(); ++i) pictureHome_[i].x = (i == 0 ? 0.0f : (i == 1 ? -0.85f : 0.85f)) * spread;
}

// Only drives the ring; the plugin says when the advert ends. A show time of zero or less returns
// early, which also keeps it out of the division. With 3 seconds to show, 0.75 seconds gone leaves
// 0.75.
float DesktopAdvertScreen::TimeLeft() const {
  if (!plugin || plugin->config().neverClose) return 1;
  const float show = plugin->config().showTime;
  if (show <= 0) return 0;
  const double gone = eng::Time::realtimeSinceStartup() - openedAt_;
  return std::clamp(1.0f - static_cast<float>(gone / show), 0.0f, 1.0f);
}

int DesktopAdvertScreen::ringDotsLit() const {
  if (!open_) return 0;
  // Rounding up keeps a dot lit until its whole share has passed. The small subtraction stops a
  // rounding error such as 12.00001 from lighting a 13th dot.
  return static_cast<int>(std::ceil(TimeLeft() * kRingDots - 1e-4f));
}

void DesktopAdvertScreen::Animate() {
  // Subtracted as doubles before narrowing, so the motion stays smooth however long the program
  // has run.
  const float t = static_cast<float>(eng::Time::realtimeSinceStartup() - openedAt_);
  for (size_t i = 0; i < pictures_.size(); ++i) {
    // Each frame starts from the home position, so the bobbing never drifts.
    eng::Vec3 p = pictureHome_[i];
    // One bob takes 1.8 seconds and each picture is 0.3 of a turn ahead of the one before. The
    // tilt uses half the phase, so it takes 3.6 seconds.
    float phase = kTwoPi * (t / 1.8f + 0.3f * static_cast<float>(i));
    pictures_[i]->setLocalPosition({p.x, p.y + 0.05f * std::sin(phase), p.z});
    pictures_[i]->setLocalRotation(eng::Quat::EulerZ(6.0f * std::sin(phase * 0.5f)));
  }
  // With a share of 0.75 left, 18 dots are lit: dots 0 to 5, the first quarter from the top, fade
  // to 0.15 and the rest stay full.
  const int lit = ringDotsLit();
  for (int i = 0; i < static_cast<int>(ring_.size()); ++i)
    // Dots go out from the top, clockwise: dot i stays lit while more than i are left.
    ring_[i]->color.a = i >= kRingDots - lit ? 1.0f : 0.15f;
}

void DesktopAdvertScreen::SetOpen(bool open) {
  // Update calls this every frame; returning here keeps the trace to one entry for each change and
  // the start time from being reset.
  if (open == open_) return;
  open_ = open;
  if (open) {
    Build();
    openedAt_ = eng::Time::realtimeSinceStartup();
  }
  if (root_) root_->SetActive(open);
  if (open) {
    // Layout never sees an aspect below 0.1, so 0 forces a fresh layout. Layout and Animate then
    // run at once, so the advert does not appear in the pose of its last showing.
    aspect_ = 0;
    Layout();
    Animate();
  }
  eng::trace::Emit("view", {{"name", kTraceName}, {"open", open}});
}

eng::Rect DesktopAdvertScreen::CloseButtonScreenRect() const {
  if (!open_ || !camera_ || !root_) return {};
  const eng::Vec3 base = root_->transform()->position();
  const eng::Vec2 c = ButtonCenter();
  // The touch area is a square 0.42 units wide. On a screen 1080 pixels high a unit is 540 pixels,
  // so it is about 227 pixels a side.
  const float h = kButtonHit / 2;
  const eng::Vec3 lo = camera_->WorldToScreenPoint({base.x + c.x - h, base.y + c.y - h, 0});
  const eng::Vec3 hi = camera_->WorldToScreenPoint({base.x + c.x + h, base.y + c.y + h, 0});
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

void DesktopAdvertScreen::Update() {
  if (!plugin) return;
  SetOpen(plugin->IsShowingFullScreen());
  if (!open_) return;
  Layout();
  Animate();
  const eng::Rect button = CloseButtonScreenRect();
  for (const eng::Touch& t : eng::Input::touches()) {
    if (t.phase != eng::TouchPhase::Ended) continue;
    // Both ends of the touch must be on the button, so a finger that slides onto it or off it does
    // not close the advert.
    if (!button.Contains(t.position) || !button.Contains(t.firstPosition)) continue;
    plugin->CloseFullScreen();
    // Asks the plugin again, so the screen goes in this same frame if the advert has ended. The
    // break then keeps a second finger lifted in this frame from closing twice.
    SetOpen(plugin->IsShowingFullScreen());
    break;
  }
}

// ---------------------------------------------------------------- the banner strip

namespace {

// A soft sky, one unit square (the strip scales it to its size), pale at the top and a
// little deeper at the bottom.
eng::SpriteRef Sky() {
  static eng::SpriteRef sprite = [] {
    constexpr int n = 32;
    eng::Image image;
    image.width = n;
    image.height = n;
    image.rgba.resize(n * n * 4);
    for (int y = 0; y < n; ++y) {
      const float t = (y + 0.5f) / n;  // 0 at the top row
      // The top row comes out as (213, 239, 254) and the bottom row as (154, 218, 245).
      const uint8_t rgba[4] = {static_cast<uint8_t>(214 - 60 * t), static_cast<uint8_t>(240 - 22 * t),
                               static_cast<uint8_t>(255 - 10 * t), 255};
      for (int x = 0; x < n; ++x) std::copy(rgba, rgba + 4, &image.rgba[(y * n + x) * 4]);
    }
    return eng::Sprite::Create(eng::Texture::FromImage(image, "desktop-banner-sky"), {0.5f, 0.5f}, static_cast<float>(n));
  }();
  return sprite;
}

// The row: the hospital's patients with a heart, a star or a balloon between them.
constexpr const char* kRow[] = {"art/emoji/hippopotamus.svg", "art/emoji/beating-heart.svg", "art/emoji/giraffe.svg",
                                "art/emoji/star.svg",         "art/emoji/elephant.svg",      "art/emoji/balloon.svg",
                                "art/emoji/lion.svg",         "art/emoji/beating-heart.svg", "art/emoji/panda.svg",
                                "art/emoji/star.svg",         "art/emoji/owl.svg",           "art/emoji/balloon.svg",
                                "art/emoji/penguin.svg",      "art/emoji/beating-heart.svg", "art/emoji/monkey.svg",
                                "art/emoji/star.svg",         "art/emoji/bear.svg",          "art/emoji/balloon.svg"};
constexpr float kPictureShare = 0.7f;  // a picture's size, as a share of the strip's height
constexpr float kSlotShare = 1.3f;     // the distance between pictures, the same way

}  // namespace

// Turns pixels into view units: 150 pixels on a screen 1080 high give 2 * 150 / 1080 = 0.278. The
// cap at 2 is the whole view, and 0 means there is nothing to draw, which Update treats as closed.
float DesktopBannerStrip::StripHeight() const {
  const int screen = eng::Screen::height();
  if (!plugin || screen <= 0) return 0;
  const float px = plugin->config().bannerHeightPixels;
  if (!std::isfinite(px) || px <= 0) return 0;
  return 2.0f * std::min(px / static_cast<float>(screen), 1.0f);
}

void DesktopBannerStrip::Build() {
  eng::World* w = world();
  if (!w || root_) return;
  root_ = w->CreateObject("DesktopTestBanner");
  root_->setLayer(kLayer);
  root_->transform()->setPosition({kAside, kBelow, 0});

  eng::GameObject* cam = Child(*w, root_, "Camera", {0, 0, -10}, kLayer);
  camera_ = cam->AddComponent<eng::Camera>();
  camera_->orthographicSize = 1;
  // Nothing is cleared, so what was drawn earlier stays visible around the strip.
  camera_->clearFlags = eng::CameraClearFlags::Nothing;
  camera_->depth = 990;  // over the game and the SDK's views, under the full-screen advert
  camera_->cullingMask = 1u << kLayer;

  eng::GameObject* strip = Child(*w, root_, "Strip", {0, 0, 0}, kLayer);
  strip_ = strip->transform();
  eng::GameObject* sky = Child(*w, strip, "Sky", {0, 0, 0}, kLayer);
  sky_ = Draw(sky, Sky(), eng::Color::White(), 29000, 1);
  // The largest number is built once, and Layout only switches pictures on and off. The row has 18
  // entries, so picture 18 starts it again.
  for (int i = 0; i < kMaxPictures; ++i) {
    const char* path = kRow[i % std::size(kRow)];
    eng::GameObject* go = Child(*w, strip, "Picture", {0, 0, 0}, kLayer);
    Draw(go, Picture(path, 32), eng::Color::White(), 29001, 1);
    pictures_.push_back(go->transform());
  }
  root_->SetActive(false);
}

void DesktopBannerStrip::Layout(bool top) {
  if (!camera_ || !strip_ || !sky_) return;
  const float aspect = std::max(0.1f, camera_->aspect());
  const float h = StripHeight();
  if (aspect == aspect_ && h == height_ && top == top_) return;
  aspect_ = aspect;
  height_ = h;
  top_ = top;
  // The full width (a little more, so no edge shows), h high, against the top or bottom edge.
  strip_->setLocalPosition({0, top ? 1 - h / 2 : -1 + h / 2, 0});
  sky_->transform()->setLocalScale({2.0f * aspect * 1.02f, h, 1});
  const float width = 2.0f * aspect;
  const float slot = std::max(h * kSlotShare, 1e-3f);
  // At 16:9 and a height of 0.278, the width 3.556 over a slot of 0.361 gives 9 whole pictures.
  // Spacing then shares out the full width, 0.395 each, so no gap is left at the end. A very tall
  // strip still shows one picture.
  shown_ = h > 0 ? std::clamp(static_cast<int>(width / slot), 1, kMaxPictures) : 0;
  const float spacing = width / static_cast<float>(std::max(shown_, 1));
  for (int i = 0; i < static_cast<int>(pictures_.size()); ++i) {
    eng::Transform* p = pictures_[i];
    const bool on = i < shown_;
    p->gameObject()->SetActive(on);
    if (!on) continue;
    // Emoji faces are square: their size follows the strip's height.
    p->setLocalScale({h * kPictureShare, h * kPictureShare, 1});
    p->setLocalPosition({-aspect + spacing * (static_cast<float>(i) + 0.5f), 0, 0});
  }
}

void DesktopBannerStrip::Animate() {
  const float t = static_cast<float>(eng::Time::realtimeSinceStartup());
  // A picture's half size is 0.35 of the height. Tipped 5 degrees and lifted by 0.08 it reaches
  // about 0.46, so it stays within the strip.
  const float lift = height_ * 0.08f;
  for (int i = 0; i < shown_ && i < static_cast<int>(pictures_.size()); ++i) {
    eng::Vec3 p = pictures_[i]->localPosition();
    // A wave runs along the row from left to right.
    const float phase = kTwoPi * (t / 2.4f - 0.12f * static_cast<float>(i));
    pictures_[i]->setLocalPosition({p.x, lift * std::sin(phase), p.z});
    pictures_[i]->setLocalRotation(eng::Quat::EulerZ(5.0f * std::sin(phase + 1.0f)));
  }
}

void DesktopBannerStrip::SetOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  if (open) Build();
  if (root_) root_->SetActive(open);
  // The layout needs the gravity, which only Update has, so it is left to the Layout call that
  // follows there in the same frame.
  if (open) aspect_ = 0;  // lay out again on the next look
  eng::trace::Emit("view", {{"name", kTraceName}, {"open", open}});
}

eng::Rect DesktopBannerStrip::ScreenRect() const {
  if (!open_ || !camera_ || !root_ || !strip_) return {};
  const eng::Vec3 base = root_->transform()->position();
  const float half = std::max(0.1f, camera_->aspect());
  // Uses the height and side of the last Layout, so the rectangle matches what is drawn. A top
  // strip 0.278 high starts at 0.722.
  const float bottom = top_ ? 1 - height_ : -1;
  const eng::Vec3 lo = camera_->WorldToScreenPoint({base.x - half, base.y + bottom, 0});
  const eng::Vec3 hi = camera_->WorldToScreenPoint({base.x + half, base.y + bottom + height_, 0});
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

void DesktopBannerStrip::Update() {
  if (!plugin) return;
  const std::optional<int> gravity = plugin->ShownBannerGravity();
  SetOpen(gravity.has_value() && StripHeight() > 0);
  if (!open_) return;
  // Reading gravity is valid here because open_ is true only when it has a value. Any gravity
  // other than the three top ones puts the strip at the bottom.
  const auto g = static_cast<EGravity>(*gravity);
  Layout(g == EGravity::TOP || g == EGravity::TOP_LEFT || g == EGravity::TOP_RIGHT);
  Animate();
}

}  // namespace sdk
