#pragma once
// The full-screen layer under the full-screen views: a dimming background and two input
// blockers as large as the screen (a 2D collider for the views' pointer tests and a 3D
// box for the game's rays), and the holder of the full-screen views. While the layer is
// on, the banner is paused.
#include "engine/core/object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics3d.h"
#include "engine/render/sprite.h"

namespace sdk::ui {

class AView;

class IViewsFullScreens {
 public:
  virtual ~IViewsFullScreens() = default;
  virtual void Activated(bool _isBackgroungActive) = 0;
  virtual void Activated(bool _isBackgroungActive, float _alpha) = 0;
  virtual void Deactivated() = 0;
};

class ViewsFullScreens : public eng::Component, public IViewsFullScreens {
  ENG_COMPONENT(ViewsFullScreens)
 public:
  ViewsFullScreens() = default;
  ViewsFullScreens(const ViewsFullScreens& o) = default;
  ~ViewsFullScreens() override;

  static IViewsFullScreens* _this() { return mi_this; }
  static ViewsFullScreens* _instance() { return mi_this; }
  static void ResetForTests() { mi_this = nullptr; }

  // Template settings.
  eng::SpriteRenderer* mh_spRenBackground = nullptr;
  eng::BoxCollider2D* mh_collider_2D = nullptr;
  eng::BoxCollider* mh_collider_3D = nullptr;
  AView* mc_viewInterstitial = nullptr;
  AView* mc_viewReward = nullptr;
  AView* mc_viewRateApp = nullptr;
  AView* mc_viewAppQuitTry = nullptr;
  AView* mc_viewLanguages = nullptr;
  AView* mc_viewLegal = nullptr;
  AView* mc_viewParentControl = nullptr;
  AView* mc_viewSettings = nullptr;

  // Publishes the first instance, Init()s every view in field order (each hides
  // itself), hides the background and the blockers.
  void Init();
  void SetOrientation();
  void SetPortrait();
  void SetLandscape();
  void SetLanguage();

  // IViewsFullScreens
  void Activated(bool _isBackgroungActive) override { Activated(_isBackgroungActive, 1); }
  void Activated(bool _isBackgroungActive, float _alpha) override;
  void Deactivated() override;

  bool _isActive() const { return active_; }

 private:
  template <class F> void ForViews(F f);
  static inline ViewsFullScreens* mi_this = nullptr;
  bool active_ = false;
};

}  // namespace sdk::ui
