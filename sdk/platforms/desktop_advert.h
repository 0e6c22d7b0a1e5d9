#pragma once
// The desktop plugin's full-screen test advert, drawn by the engine: a bright panel over
// the whole screen with pictures that move (a teddy bear, a balloon, a star), a big round
// close button with a cross in the top right corner, and around it a ring of dots that
// goes out dot by dot as the advert's show time runs down. Nothing on it is text: a child
// who cannot read sees it will go by itself, and a tap on the cross closes it early (a
// touch that begins and ends on the button). It opens while the plugin shows an
// interstitial or rewarded unit and closes with it, tracing "view" {name, open} each time.
//
// The advert's objects sit far below the game (y = -100) with a camera of their own that
// draws after every other camera and only the advert's object layer.
//
// DesktopBannerStrip is the stand-in's banner: where a device draws the network's banner
// over the SDK's banner strip, the desktop draws a picture of ours in the same place and
// size (the full width, the plugin's "banner_height_px", at the top or bottom as the unit's
// gravity says): a soft sky with a row of the hospital's patients, hearts, stars and
// balloons that bob in a wave. It is there exactly while a banner unit of the plugin is on screen (shown, not hidden, not
// destroyed, not reloading for its next rotation), tracing "view" {name, open} each time.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class Camera;
class SpriteRenderer;
}  // namespace eng

namespace sdk {

class DesktopPlugin;

class DesktopAdvertScreen : public eng::Component {
  ENG_COMPONENT(DesktopAdvertScreen)
 public:
  static constexpr const char* kTraceName = "DesktopTestAdvert";
  static constexpr int kLayer = 31;
  static constexpr float kBelow = -100.0f;
  static constexpr int kRingDots = 24;

  DesktopAdvertScreen() = default;
  DesktopAdvertScreen(const DesktopAdvertScreen& o) : eng::Component(o), plugin(o.plugin) {}

  DesktopPlugin* plugin = nullptr;

  void Update() override;
  bool isOpen() const { return open_; }
  // The close button in screen pixels (origin bottom-left); empty while closed.
  eng::Rect CloseButtonScreenRect() const;
  eng::GameObject* root() const { return root_; }
  // Dots of the countdown ring still lit: all of them at the start, none when the show
  // time is up (all of them while the advert waits for a person).
  int ringDotsLit() const;

 private:
  void Build();
  void Layout();
  void Animate();
  void SetOpen(bool open);
  eng::Vec2 ButtonCenter() const;  // local to the root, in view units
  float TimeLeft() const;          // share of the show time left, 0..1

  bool open_ = false;
  double openedAt_ = 0;
  float aspect_ = 0;
  eng::GameObject* root_ = nullptr;
  eng::Camera* camera_ = nullptr;
  eng::SpriteRenderer* panel_ = nullptr;
  eng::Transform* button_ = nullptr;
  std::vector<eng::SpriteRenderer*> ring_;
  std::vector<eng::Transform*> pictures_;
  std::vector<eng::Vec3> pictureHome_;
};

class DesktopBannerStrip : public eng::Component {
  ENG_COMPONENT(DesktopBannerStrip)
 public:
  static constexpr const char* kTraceName = "DesktopTestBanner";
  static constexpr int kLayer = 28;
  static constexpr float kBelow = -100.0f;
  static constexpr float kAside = 40.0f;  // beside the full-screen advert's objects
  static constexpr int kMaxPictures = 24;

  DesktopBannerStrip() = default;
  DesktopBannerStrip(const DesktopBannerStrip& o) : eng::Component(o), plugin(o.plugin) {}

  DesktopPlugin* plugin = nullptr;

  void Update() override;
  bool isOpen() const { return open_; }
  eng::GameObject* root() const { return root_; }
  // The strip in screen pixels (origin bottom-left); empty while closed.
  eng::Rect ScreenRect() const;
  // Pictures in the row now (they follow the screen's width).
  int picturesShown() const { return shown_; }

 private:
  void Build();
  void Layout(bool top);
  void Animate();
  void SetOpen(bool open);
  float StripHeight() const;  // view units (the view is 2 units high)

  bool open_ = false;
  bool top_ = false;
  float aspect_ = 0, height_ = 0;
  int shown_ = 0;
  eng::GameObject* root_ = nullptr;
  eng::Camera* camera_ = nullptr;
  eng::Transform* strip_ = nullptr;  // its origin is the strip's middle
  eng::SpriteRenderer* sky_ = nullptr;
  std::vector<eng::Transform*> pictures_;
};

}  // namespace sdk
