#include "sdk/platforms/desktop_advert.h"

#include <algorithm>

#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "engine/render/texture.h"
#include "sdk/platforms/desktop_plugin.h"

namespace sdk {

namespace {

constexpr eng::Vec2 kButtonCenter{0.0f, -0.5f};
constexpr eng::Vec2 kButtonSize{1.1f, 0.36f};

eng::SpriteRef WhiteSprite() {
  static eng::SpriteRef sprite = [] {
    eng::Image image;
    image.width = image.height = 4;
    image.rgba.assign(4 * 4 * 4, 255);
    // One unit across (4 pixels at 4 pixels per unit).
    return eng::Sprite::Create(eng::Texture::FromImage(image, "desktop-advert-white"), {0.5f, 0.5f}, 4.0f);
  }();
  return sprite;
}

eng::GameObject* Child(eng::World& world, eng::GameObject* parent, const char* name, eng::Vec3 local) {
  eng::GameObject* go = world.CreateObject(name, parent->transform());
  go->setLayer(DesktopAdvertScreen::kLayer);
  go->transform()->setLocalPosition(local);
  return go;
}

}  // namespace

void DesktopAdvertScreen::Build() {
  eng::World* w = world();
  if (!w || root_) return;
  root_ = w->CreateObject("DesktopTestAdvert");
  root_->setLayer(kLayer);
  root_->transform()->setPosition({0, kBelow, 0});

  eng::GameObject* cam = Child(*w, root_, "Camera", {0, 0, -10});
  camera_ = cam->AddComponent<eng::Camera>();
  camera_->orthographicSize = 1;
  camera_->clearFlags = eng::CameraClearFlags::Nothing;
  camera_->depth = 1000;
  camera_->cullingMask = 1u << kLayer;

  eng::GameObject* panel = Child(*w, root_, "Panel", {0, 0, 0});
  panel_ = panel->AddComponent<eng::SpriteRenderer>();
  panel_->sprite = WhiteSprite();
  panel_->color = {0.07f, 0.08f, 0.11f, 0.97f};
  panel_->sortingOrder = 30000;

  eng::GameObject* title = Child(*w, root_, "Title", {0, 0.3f, 0});
  title_ = title->AddComponent<eng::TextLabel>();
  title_->text = "Test advert";
  title_->fontSize = 64;
  title_->characterSize = 0.04f;
  title_->anchor = eng::TextAnchor::MiddleCenter;
  title_->alignment = eng::TextAlignment::Center;
  title_->color = {0.95f, 0.95f, 0.97f, 1};
  title_->sortingOrder = 30001;

  eng::GameObject* button = Child(*w, root_, "Close", {kButtonCenter.x, kButtonCenter.y, 0});
  button->transform()->setLocalScale({kButtonSize.x, kButtonSize.y, 1});
  button_ = button->AddComponent<eng::SpriteRenderer>();
  button_->sprite = WhiteSprite();
  button_->color = {0.16f, 0.49f, 0.91f, 1};
  button_->sortingOrder = 30001;

  eng::GameObject* label = Child(*w, root_, "CloseText", {kButtonCenter.x, kButtonCenter.y, 0});
  buttonText_ = label->AddComponent<eng::TextLabel>();
  buttonText_->text = "Close";
  buttonText_->fontSize = 48;
  buttonText_->characterSize = 0.035f;
  buttonText_->anchor = eng::TextAnchor::MiddleCenter;
  buttonText_->alignment = eng::TextAlignment::Center;
  buttonText_->color = eng::Color::White();
  buttonText_->sortingOrder = 30002;
  root_->SetActive(false);
}

void DesktopAdvertScreen::Layout() {
  if (!panel_ || !camera_) return;
  const float aspect = std::max(0.1f, camera_->aspect());
  // A little larger than the view, so no edge of the game shows.
  panel_->transform()->setLocalScale({2.0f * aspect * 1.02f, 2.04f, 1});
}

void DesktopAdvertScreen::SetOpen(bool open) {
  if (open == open_) return;
  open_ = open;
  if (open) Build();
  if (root_) root_->SetActive(open);
  if (open) Layout();
  eng::trace::Emit("view", {{"name", kTraceName}, {"open", open}});
}

eng::Rect DesktopAdvertScreen::CloseButtonScreenRect() const {
  if (!open_ || !camera_ || !root_) return {};
  const eng::Vec3 base = root_->transform()->position();
  const eng::Vec3 lo = camera_->WorldToScreenPoint(
      {base.x + kButtonCenter.x - kButtonSize.x / 2, base.y + kButtonCenter.y - kButtonSize.y / 2, 0});
  const eng::Vec3 hi = camera_->WorldToScreenPoint(
      {base.x + kButtonCenter.x + kButtonSize.x / 2, base.y + kButtonCenter.y + kButtonSize.y / 2, 0});
  return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

void DesktopAdvertScreen::Update() {
  if (!plugin) return;
  SetOpen(plugin->IsShowingFullScreen());
  if (!open_) return;
  Layout();
  const eng::Rect button = CloseButtonScreenRect();
  for (const eng::Touch& t : eng::Input::touches()) {
    if (t.phase != eng::TouchPhase::Ended) continue;
    if (!button.Contains(t.position) || !button.Contains(t.firstPosition)) continue;
    plugin->CloseFullScreen();
    SetOpen(plugin->IsShowingFullScreen());
    break;
  }
}

}  // namespace sdk
