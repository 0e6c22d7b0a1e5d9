#include "sdk/ui/types.h"

#include "engine/core/type_registry.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/fader.h"
#include "sdk/ui/scroll.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/views_full_screens.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {

void RegisterViewTypes() {
  eng::Types::Add<AView>("AView").field("m_keyCategory", &AView::m_keyCategory);
  eng::Types::Add<AButton>("AButton")
      .field("me_button", &AButton::me_button)
      .field("m_clickScaleHeight", &AButton::m_clickScaleHeight)
      .field("mh_trans", &AButton::mh_trans)
      .field("mh_spRen", &AButton::mh_spRen)
      .field("mh_boxCollider", &AButton::mh_boxCollider)
      .field("mh_text", &AButton::mh_text);
  eng::Types::Add<Button>("Button").inherits<AButton>();
  eng::Types::Add<TextButton>("TextButton").inherits<AButton>();
  eng::Types::Add<Fader>("Fader")
      .field("mh_sprite", &Fader::mh_sprite)
      .field("mac_color", &Fader::mac_color)
      .field("mh_boxCollider", &Fader::mh_boxCollider)
      .field("mh_obj", &Fader::mh_obj);
  eng::Types::Add<ViewResources>("ViewResources")
      .field("mr_closed_bg", &ViewResources::mr_closed_bg)
      .field("mr_closed_icon", &ViewResources::mr_closed_icon)
      .field("mr_closed_full", &ViewResources::mr_closed_full)
      .field("mr_rect_180_angle_0_texture", &ViewResources::mr_rect_180_angle_0_texture)
      .field("mr_rect_180_angle_34_texture", &ViewResources::mr_rect_180_angle_34_texture)
      .field("mr_switchBg", &ViewResources::mr_switchBg)
      .field("mr_switchPoint", &ViewResources::mr_switchPoint)
      .field("mr_music", &ViewResources::mr_music)
      .field("mr_sound", &ViewResources::mr_sound)
      .field("mr_bannerInstall", &ViewResources::mr_bannerInstall)
      .field("mr_zelkAds", &ViewResources::mr_zelkAds)
      .field("mr_interStar", &ViewResources::mr_interStar)
      .field("mr_interInstallPortrait", &ViewResources::mr_interInstallPortrait);
  eng::Types::Add<ViewsFullScreens>("ViewsFullScreens")
      .field("mh_spRenBackground", &ViewsFullScreens::mh_spRenBackground)
      .field("mh_collider_2D", &ViewsFullScreens::mh_collider_2D)
      .field("mh_collider_3D", &ViewsFullScreens::mh_collider_3D)
      .field("mc_viewInterstitial", &ViewsFullScreens::mc_viewInterstitial)
      .field("mc_viewReward", &ViewsFullScreens::mc_viewReward)
      .field("mc_viewRateApp", &ViewsFullScreens::mc_viewRateApp)
      .field("mc_viewAppQuitTry", &ViewsFullScreens::mc_viewAppQuitTry)
      .field("mc_viewLanguages", &ViewsFullScreens::mc_viewLanguages)
      .field("mc_viewLegal", &ViewsFullScreens::mc_viewLegal)
      .field("mc_viewParentControl", &ViewsFullScreens::mc_viewParentControl)
      .field("mc_viewSettings", &ViewsFullScreens::mc_viewSettings);
  eng::Types::Add<ZelkViews>("ZelkViews")
      .field("mc_viewResources", &ZelkViews::mc_viewResources)
      .field("mc_fader", &ZelkViews::mc_fader)
      .field("mc_ViewBannerFon", &ZelkViews::mc_ViewBannerFon)
      .field("mc_ViewBanner", &ZelkViews::mc_ViewBanner)
      .field("mc_viewsFullScreens", &ZelkViews::mc_viewsFullScreens)
      .field("mc_camera", &ZelkViews::mc_camera)
      .field("mac_buttonClick", &ZelkViews::mac_buttonClick)
      .field("mac_movingChange", &ZelkViews::mac_movingChange);
  eng::Types::Add<Scroll>("Scroll")
      .field("mh_transFrameLegalDetails", &Scroll::mh_transFrameLegalDetails)
      .field("mh_transScroll", &Scroll::mh_transScroll)
      .field("m_transMaxDown", &Scroll::m_transMaxDown);
}

}  // namespace sdk::ui
