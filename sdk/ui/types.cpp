/*
 * Tells the engine's type registry about the components that make up the SDK's screens, so that
 * template values can be matched to C++ members. A single function makes one chained registration
 * per class: the type name, then its base where one is named, then pairs of a text key and a
 * member pointer. It holds no state and creates no component itself. Bases are entered ahead of
 * the classes that name them, and a derived class lists just the members it adds to its base.
 */
#include "sdk/ui/types.h"

#include "engine/core/type_registry.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/fader.h"
#include "sdk/ui/scroll.h"
#include "sdk/ui/view_ad_units.h"
#include "sdk/ui/view_dialogs.h"
#include "sdk/ui/view_languages.h"
#include "sdk/ui/view_legal.h"
#include "sdk/ui/view_parent_control.h"
#include "sdk/ui/view_settings.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/views_full_screens.h"
#include "sdk/ui/zelk_views.h"

namespace sdk::ui {

// Every key here repeats its member's name letter for letter. The compiler checks the member
// pointer but not the text, so after renaming a member the old key still compiles and the two
// differ unnoticed. No guard against a second call stands here; that a repeat is harmless rests on
// eng::Types::Add. A member missing from its class's list gets its value from code instead, as
// Scroll's m_posStart_Y does from Down.
void RegisterViewTypes() {
  // Root of the screen classes: seven types below name AView directly, ViewAdUnits among them, and
  // the ad views reach it through that one. m_keyCategory is entered once here and not repeated by
  // them.
  eng::Types::Add<AView>("AView").field("m_keyCategory", &AView::m_keyCategory);
  // Shared by the six button types below, which is why their own entries add little or nothing.
  eng::Types::Add<AButton>("AButton")
      .field("me_button", &AButton::me_button)
      .field("m_clickScaleHeight", &AButton::m_clickScaleHeight)
      .field("mh_trans", &AButton::mh_trans)
      .field("mh_spRen", &AButton::mh_spRen)
      .field("mh_boxCollider", &AButton::mh_boxCollider)
      .field("mh_text", &AButton::mh_text);
  // Adds no key, but makes the name known as a type of its own beside AButton; TextButton does the
  // same.
  eng::Types::Add<Button>("Button").inherits<AButton>();
  eng::Types::Add<TextButton>("TextButton").inherits<AButton>();
  // Stands outside the AView family: no base is named, so m_keyCategory is not among its keys.
  eng::Types::Add<Fader>("Fader")
      .field("mh_sprite", &Fader::mh_sprite)
      .field("mac_color", &Fader::mac_color)
      .field("mh_boxCollider", &Fader::mh_boxCollider)
      .field("mh_obj", &Fader::mh_obj);
  // The ad views fetch these pictures through ViewResources::_this() and _thisZelkAds(), not
  // through the members, and test both results for null before use.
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
  // Names eight screens whose types are registered further down. The order in this function
  // therefore runs from base to derived class, not from a referenced type to its user.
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
  // The banner and its strip are two separate keys. Both have a capital V after the prefix, unlike
  // mc_viewResources and mc_viewsFullScreens, and a template has to keep that spelling.
  eng::Types::Add<ZelkViews>("ZelkViews")
      .field("mc_viewResources", &ZelkViews::mc_viewResources)
      .field("mc_fader", &ZelkViews::mc_fader)
      .field("mc_ViewBannerFon", &ZelkViews::mc_ViewBannerFon)
      .field("mc_ViewBanner", &ZelkViews::mc_ViewBanner)
      .field("mc_viewsFullScreens", &ZelkViews::mc_viewsFullScreens)
      .field("mc_camera", &ZelkViews::mc_camera)
      .field("mac_buttonClick", &ZelkViews::mac_buttonClick)
      .field("mac_movingChange", &ZelkViews::mac_movingChange);
  // m_transMaxDown is only a starting value: Scroll::SetPositionDefault overwrites it with its
  // argument, null included. The drag values m_posStart_Y and m_posDown_Y are left out because
  // Down sets them when a drag begins. Without mh_transScroll or mh_transFrameLegalDetails, Moving
  // does nothing.
  eng::Types::Add<Scroll>("Scroll")
      .field("mh_transFrameLegalDetails", &Scroll::mh_transFrameLegalDetails)
      .field("mh_transScroll", &Scroll::mh_transScroll)
      .field("m_transMaxDown", &Scroll::m_transMaxDown);
  // ---- the screens
  eng::Types::Add<ParentControlButton>("ParentControlButton").inherits<AButton>().field("m_number", &ParentControlButton::m_number);
  // m_keyCategory comes from the AView entry, so the list starts with this view's own members.
  eng::Types::Add<ViewParentControl>("ViewParentControl")
      .inherits<AView>()
      .field("mh_trans", &ViewParentControl::mh_trans)
      .field("mc_spRenFon", &ViewParentControl::mc_spRenFon)
      .field("mh_collider", &ViewParentControl::mh_collider)
      .field("mc_spRenFrameBg", &ViewParentControl::mc_spRenFrameBg)
      .field("mc_butClosed", &ViewParentControl::mc_butClosed)
      .field("mh_transScale", &ViewParentControl::mh_transScale)
      .field("mac_scaleHit", &ViewParentControl::mac_scaleHit)
      .field("mac_showing", &ViewParentControl::mac_showing)
      .field("mac_hideng", &ViewParentControl::mac_hideng)
      .field("mh_transNumbers", &ViewParentControl::mh_transNumbers)
      .field("mh_textNumber_1", &ViewParentControl::mh_textNumber_1)
      .field("mh_textNumber_2", &ViewParentControl::mh_textNumber_2)
      .field("mh_textNumber_answer", &ViewParentControl::mh_textNumber_answer)
      .field("m_exampleBGs", &ViewParentControl::m_exampleBGs)
      .field("ml_butParentControl", &ViewParentControl::ml_butParentControl)
      .field("mh_textTitle1", &ViewParentControl::mh_textTitle1)
      .field("mh_textTitle2", &ViewParentControl::mh_textTitle2);
  eng::Types::Add<ButtonTextLine>("ButtonTextLine").inherits<AButton>().field("mh_spRenLine", &ButtonTextLine::mh_spRenLine);
  // The switch point has two keys, its renderer and its transform. Neither is derived from the
  // other here, so a template that swaps the node should change both.
  eng::Types::Add<ButtonSettingSwitch>("ButtonSettingSwitch")
      .inherits<AButton>()
      .field("mh_spRenIcon", &ButtonSettingSwitch::mh_spRenIcon)
      .field("mh_spRenSwitchPoint", &ButtonSettingSwitch::mh_spRenSwitchPoint)
      .field("mh_transSwitchPoint", &ButtonSettingSwitch::mh_transSwitchPoint);
  // Separate from AView despite the equal key m_keyCategory: no base is named, so a change to
  // AView's entry does not reach the sub-views.
  eng::Types::Add<ASubViewSetting>("ASubViewSetting")
      .field("m_keyCategory", &ASubViewSetting::m_keyCategory)
      .field("mh_butLink", &ASubViewSetting::mh_butLink);
  // mh_transButtons and mmh_buttons recur in all three sub-view entries, since the base entry
  // holds just the category and the link button.
  eng::Types::Add<SubViewSettingMain>("SubViewSettingMain")
      .inherits<ASubViewSetting>()
      .field("mh_transButtons", &SubViewSettingMain::mh_transButtons)
      .field("mc_butMusic", &SubViewSettingMain::mc_butMusic)
      .field("mc_butSound", &SubViewSettingMain::mc_butSound)
      .field("mh_butLanguageFlag", &SubViewSettingMain::mh_butLanguageFlag)
      .field("mmh_buttons", &SubViewSettingMain::mmh_buttons);
  // Has the same keys as SubViewSettingSupport, but bound to this class's members; a key added to
  // one does not appear in the other.
  eng::Types::Add<SubViewSettingLegal>("SubViewSettingLegal")
      .inherits<ASubViewSetting>()
      .field("mh_transButtons", &SubViewSettingLegal::mh_transButtons)
      .field("mmh_buttons", &SubViewSettingLegal::mmh_buttons);
  eng::Types::Add<SubViewSettingSupport>("SubViewSettingSupport")
      .inherits<ASubViewSetting>()
      .field("mh_transButtons", &SubViewSettingSupport::mh_transButtons)
      .field("mmh_buttons", &SubViewSettingSupport::mmh_buttons);
  // The key mc_subViewSettingSuport has one p, like the member, while the type is
  // SubViewSettingSupport. The sub-views are fields of this view and not bases, so their keys stay
  // in their own entries.
  eng::Types::Add<ViewSettings>("ViewSettings")
      .inherits<AView>()
      .field("mh_transLeft", &ViewSettings::mh_transLeft)
      .field("mh_transRight", &ViewSettings::mh_transRight)
      .field("mc_spRenFon", &ViewSettings::mc_spRenFon)
      .field("mc_spRenTopFon", &ViewSettings::mc_spRenTopFon)
      .field("mh_transLineCenter", &ViewSettings::mh_transLineCenter)
      .field("mc_spRenLineCenter", &ViewSettings::mc_spRenLineCenter)
      .field("mc_butPlay", &ViewSettings::mc_butPlay)
      .field("mc_subViewSettingMain", &ViewSettings::mc_subViewSettingMain)
      .field("mc_subViewSettingLegal", &ViewSettings::mc_subViewSettingLegal)
      .field("mc_subViewSettingSuport", &ViewSettings::mc_subViewSettingSuport)
      .field("ml_buttonSubViewType", &ViewSettings::ml_buttonSubViewType);
  eng::Types::Add<LanguagesButton>("LanguagesButton").inherits<AButton>().field("mh_sprFlag", &LanguagesButton::mh_sprFlag);
  // No key stands for a single language. The languages on offer come from
  // ILocales::_languagesAvailable(), whose length follows the flag list, so one more language
  // needs no new key here.
  eng::Types::Add<ViewLanguages>("ViewLanguages")
      .inherits<AView>()
      .field("mc_butQuit", &ViewLanguages::mc_butQuit)
      .field("mc_spRenFon", &ViewLanguages::mc_spRenFon)
      .field("mh_transListButtonsLanguages", &ViewLanguages::mh_transListButtonsLanguages)
      .field("mc_buttonLanguage_OR", &ViewLanguages::mc_buttonLanguage_OR)
      .field("mh_textTitle", &ViewLanguages::mh_textTitle);
  // mh_transScroll is a key of Scroll too, but the two are members of separate types, and filling
  // one leaves the other as it was.
  eng::Types::Add<ViewLegal>("ViewLegal")
      .inherits<AView>()
      .field("mh_transScroll", &ViewLegal::mh_transScroll)
      .field("mc_butQuit", &ViewLegal::mc_butQuit)
      .field("mh_boxColliderScroll", &ViewLegal::mh_boxColliderScroll)
      .field("mc_spRenFon", &ViewLegal::mc_spRenFon)
      .field("mh_transBody", &ViewLegal::mh_transBody)
      .field("mh_textBody", &ViewLegal::mh_textBody)
      .field("mh_transBodyLink", &ViewLegal::mh_transBodyLink)
      .field("mh_textBodyLink", &ViewLegal::mh_textBodyLink)
      .field("mh_spRenLine", &ViewLegal::mh_spRenLine);
  // mh_butQuit also occurs in ViewInterstitial; each belongs to its own type's chain, so the equal
  // names do not meet.
  eng::Types::Add<ViewAppQuitTry>("ViewAppQuitTry")
      .inherits<AView>()
      .field("mh_spRenBg", &ViewAppQuitTry::mh_spRenBg)
      .field("mh_textTitle1", &ViewAppQuitTry::mh_textTitle1)
      .field("mh_textTitle2", &ViewAppQuitTry::mh_textTitle2)
      .field("mh_butQuit", &ViewAppQuitTry::mh_butQuit)
      .field("mh_butLaiter", &ViewAppQuitTry::mh_butLaiter);
  // The key for the stars is mhl_spRenStars, whereas ViewInterstitial uses mmh_spRenStars, so an
  // entry copied from one template to the other would not match.
  eng::Types::Add<ViewRateApp>("ViewRateApp")
      .inherits<AView>()
      .field("mh_spRenBG", &ViewRateApp::mh_spRenBG)
      .field("mh_spRenTitle", &ViewRateApp::mh_spRenTitle)
      .field("mh_textTitle", &ViewRateApp::mh_textTitle)
      .field("mh_transObjStars", &ViewRateApp::mh_transObjStars)
      .field("mhl_spRenStars", &ViewRateApp::mhl_spRenStars)
      .field("mh_butCancel", &ViewRateApp::mh_butCancel);
  // A plain component without the AView base. When mh_trans is null, ViewBannerFon::SetActive
  // falls back to the component's own object. The height has no key because SetHeight computes it.
  eng::Types::Add<ViewBannerFon>("ViewBannerFon")
      .field("mh_trans", &ViewBannerFon::mh_trans)
      .field("mh_spRenFon", &ViewBannerFon::mh_spRenFon)
      .field("mh_collider", &ViewBannerFon::mh_collider)
      .field("mh_collider_2D", &ViewBannerFon::mh_collider_2D)
      .field("mh_collider_3D", &ViewBannerFon::mh_collider_3D);
  // Has no key but links the chain: ViewBanner and ViewInterstitial name it as their base.
  eng::Types::Add<ViewAdUnits>("ViewAdUnits").inherits<AView>();
  // mh_objTypeStandart and mh_objTypeImageOnly are the two groups between which
  // ViewBanner::SetSprites switches. ViewBanner::Place sets sizes and positions itself once a
  // banner height is known, so such edits in the template do not last.
  eng::Types::Add<ViewBanner>("ViewBanner")
      .inherits<ViewAdUnits>()
      .field("mh_trans", &ViewBanner::mh_trans)
      .field("mh_coll2DRedirect", &ViewBanner::mh_coll2DRedirect)
      .field("mh_objTypeImageOnly", &ViewBanner::mh_objTypeImageOnly)
      .field("mh_spRenImageOnly", &ViewBanner::mh_spRenImageOnly)
      .field("mh_objTypeStandart", &ViewBanner::mh_objTypeStandart)
      .field("mh_spRenScreen", &ViewBanner::mh_spRenScreen)
      .field("mh_textTitle", &ViewBanner::mh_textTitle)
      .field("mh_spRenIcon", &ViewBanner::mh_spRenIcon)
      .field("mh_spRenButtonInstall", &ViewBanner::mh_spRenButtonInstall)
      .field("mh_spRenBackground", &ViewBanner::mh_spRenBackground)
      .field("mh_spRenZelkAds", &ViewBanner::mh_spRenZelkAds);
  // The install button has an upright and a lying variant; ViewInterstitial::Layout gives both a
  // picture and activates one. The stars may be any number, as Layout walks them by size.
  eng::Types::Add<ViewInterstitial>("ViewInterstitial")
      .inherits<ViewAdUnits>()
      .field("mh_objLeft", &ViewInterstitial::mh_objLeft)
      .field("mh_spRenFon", &ViewInterstitial::mh_spRenFon)
      .field("mh_butQuit", &ViewInterstitial::mh_butQuit)
      .field("mh_butQuitIcon", &ViewInterstitial::mh_butQuitIcon)
      .field("mh_spRenZelkAds", &ViewInterstitial::mh_spRenZelkAds)
      .field("mh_spRenScreen", &ViewInterstitial::mh_spRenScreen)
      .field("mh_spRenIcon", &ViewInterstitial::mh_spRenIcon)
      .field("mh_objCenter", &ViewInterstitial::mh_objCenter)
      .field("mh_textTitle", &ViewInterstitial::mh_textTitle)
      .field("mmh_spRenStars", &ViewInterstitial::mmh_spRenStars)
      .field("mh_textDesc", &ViewInterstitial::mh_textDesc)
      .field("mh_spRenFonBotton", &ViewInterstitial::mh_spRenFonBotton)
      .field("mh_spRenButtonInstallPortrait", &ViewInterstitial::mh_spRenButtonInstallPortrait)
      .field("mh_textButtonInstallPortrait", &ViewInterstitial::mh_textButtonInstallPortrait)
      .field("mh_spRenButtonInstallLandscape", &ViewInterstitial::mh_spRenButtonInstallLandscape);
  // Completes the chain ViewReward, ViewInterstitial, ViewAdUnits, AView. A key added to
  // ViewInterstitial therefore concerns the reward view too.
  eng::Types::Add<ViewReward>("ViewReward").inherits<ViewInterstitial>();
}


}  // namespace sdk::ui
