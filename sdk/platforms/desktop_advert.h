#pragma once
// The desktop plugin's full-screen test advert, drawn by the engine: a dark panel over
// the whole screen, the words "Test advert" and a big close button that a click or a tap
// (a touch that ends on it) closes. It opens while the plugin shows an interstitial or
// rewarded unit and closes with it, tracing "view" {name, open} each time.
//
// The advert's objects sit far below the game (y = -100) with a camera of their own that
// draws after every other camera and only the advert's object layer.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class SpriteRenderer;
class TextLabel;
}  // namespace eng

namespace sdk {

class DesktopPlugin;

class DesktopAdvertScreen : public eng::Component {
  ENG_COMPONENT(DesktopAdvertScreen)
 public:
  static constexpr const char* kTraceName = "DesktopTestAdvert";
  static constexpr int kLayer = 31;
  static constexpr float kBelow = -100.0f;

  DesktopAdvertScreen() = default;
  DesktopAdvertScreen(const DesktopAdvertScreen& o) : eng::Component(o), plugin(o.plugin) {}

  DesktopPlugin* plugin = nullptr;

  void Update() override;
  bool isOpen() const { return open_; }
  // The close button in screen pixels (origin bottom-left); empty while closed.
  eng::Rect CloseButtonScreenRect() const;
  eng::GameObject* root() const { return root_; }

 private:
  void Build();
  void Layout();
  void SetOpen(bool open);

  bool open_ = false;
  eng::GameObject* root_ = nullptr;
  eng::Camera* camera_ = nullptr;
  eng::SpriteRenderer* panel_ = nullptr;
  eng::SpriteRenderer* button_ = nullptr;
  eng::TextLabel* title_ = nullptr;
  eng::TextLabel* buttonText_ = nullptr;
};

}  // namespace sdk
