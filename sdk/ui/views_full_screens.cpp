/*
 * Switches the shared background and input blockers on and off and passes set-up, layout and
 * language calls on to the full-screen views. ZelkViews drives Init, the two orientation calls and
 * SetLanguage, while Activated and Deactivated turn the layer itself on and off. The layer's size
 * comes from ZelkViews, which has to measure the screen first.
 */
#include "sdk/ui/views_full_screens.h"

#include "sdk/ui/a_view.h"
#include "sdk/ui/view_hooks.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {

ViewsFullScreens::~ViewsFullScreens() {
  // Only the published instance withdraws itself; destroying another copy leaves the pointer
  // alone.
  if (mi_this == this) mi_this = nullptr;
}

// Visits the views in a fixed order and skips the slots the template left empty.
template <class F> void ViewsFullScreens::ForViews(F f) {
  AView* views[] = {mc_viewInterstitial, mc_viewReward,   mc_viewRateApp,       mc_viewAppQuitTry,
                    mc_viewLanguages,    mc_viewLegal,    mc_viewParentControl, mc_viewSettings};
  for (AView* v : views)
    if (v) f(*v);
}

void ViewsFullScreens::Init() {
  if (!mi_this) mi_this = this;
  ForViews([](AView& v) { v.Init(); });
  // Switched off directly rather than through Deactivated, which would also call the banner hook.
  if (mh_spRenBackground) mh_spRenBackground->gameObject()->SetActive(false);
  if (mh_collider_2D) mh_collider_2D->setEnabled(false);
  if (mh_collider_3D) mh_collider_3D->setEnabled(false);
  active_ = false;
}

void ViewsFullScreens::SetOrientation() {
  ZelkViews* zv = ZelkViews::_instance();
  eng::Vec2 size = zv ? zv->_screenFullSize() : eng::Vec2{2, 2};
  if (mh_spRenBackground) {
    if (IViewResources* r = ViewResources::_this()) mh_spRenBackground->sprite = r->_rect_180_angle_0_pivol_center();
    mh_spRenBackground->drawMode = eng::SpriteDrawMode::Sliced;
    mh_spRenBackground->size = size;
  }
  if (mh_collider_2D) mh_collider_2D->setSize(size);
  if (mh_collider_3D) mh_collider_3D->size = {size.x, size.y, 0.1f};
}

void ViewsFullScreens::SetPortrait() {
  SetOrientation();
  ForViews([](AView& v) { v.SetPortrait(); });
}

void ViewsFullScreens::SetLandscape() {
  SetOrientation();
  ForViews([](AView& v) { v.SetLandscape(); });
}

void ViewsFullScreens::SetLanguage() {
  ForViews([](AView& v) { v.SetLanguage(); });
}

// The blockers go on even when the background stays hidden, so an undimmed layer still stops
// input. Calls are not counted: after two Activated calls a single Deactivated turns the layer off
// and resumes the banner.
void ViewsFullScreens::Activated(bool _isBackgroungActive, float _alpha) {
  if (auto& pause = ViewHooks::Get().bannerPause) pause(true);
  if (mh_spRenBackground) {
    mh_spRenBackground->color = {0, 0, 0, _alpha};
    mh_spRenBackground->gameObject()->SetActive(_isBackgroungActive);
  }
  if (mh_collider_2D) mh_collider_2D->setEnabled(true);
  if (mh_collider_3D) mh_collider_3D->setEnabled(true);
  active_ = true;
}

void ViewsFullScreens::Deactivated() {
  if (auto& pause = ViewHooks::Get().bannerPause) pause(false);
  if (mh_spRenBackground) mh_spRenBackground->gameObject()->SetActive(false);
  if (mh_collider_2D) mh_collider_2D->setEnabled(false);
  if (mh_collider_3D) mh_collider_3D->setEnabled(false);
  active_ = false;
}

}  // namespace sdk::ui
