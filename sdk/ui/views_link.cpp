/*
 * Connects the SDK's core and its ads to the screens through one object that implements both of
 * their view interfaces. InstallViewsLink hands it out and RemoveViewsLink takes it back; in
 * between, each call looks up the current view and forwards to it. No view pointer is kept, so
 * views may appear or go away after the link is installed.
 */
#include "sdk/ui/views_link.h"

#include "sdk/ads/ads_env.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/zelk_center.h"
#include "sdk/ui/view_ad_units.h"
#include "sdk/ui/view_dialogs.h"
#include "sdk/ui/view_settings.h"

namespace sdk::ui {
namespace {

class Link final : public IZelkDialogs, public IPromotionViews {
 public:
  // IZelkDialogs
  bool ShowSetting(DL_OnBeforeShowing before, DL_OnDone finish) override {
    IViewSettings* v = ViewSettings::_this();
    // On false neither callback has been called, so the caller still has to finish its own flow;
    // the two dialogs below answer the same way.
    if (!v) return false;
    v->Show(std::move(before), std::move(finish));
    return true;
  }
  bool RateApp(DL_OnButtonResponce cb) override {
    IViewRateApp* v = ViewRateApp::_this();
    if (!v) return false;
    v->Show(std::move(cb));
    return true;
  }
  bool AppQuitTry(DL_OnButtonResponce cb) override {
    IViewAppQuitTry* v = ViewAppQuitTry::_this();
    if (!v) return false;
    v->Show(std::move(cb));
    return true;
  }

  // IPromotionViews
  bool CanShow(EAdUnitType::E kind) const override {
    switch (kind) {
      case EAdUnitType::E::_BANNER: return ViewBanner::_this() != nullptr;
      case EAdUnitType::E::_INTERSTITIAL: return ViewInterstitial::_this() != nullptr;
      case EAdUnitType::E::_REWARD: return ViewReward::_this() != nullptr;
      default: return false;
    }
  }
  void ShowBanner(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& path) override {
    if (ViewBanner* v = ViewBanner::_this()) v->Show(loader, unit, path);
  }
  void HideBanner() override {
    if (ViewBanner* v = ViewBanner::_this()) v->Hide();
  }
  void ShowInterstitial(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& path, int time) override {
    if (ViewInterstitial* v = ViewInterstitial::_this()) {
      v->Show(loader, unit, path, time);
    } else if (unit) {
      unit->OnClosed();
      unit->OnDestroy();
    }
  }
  void ShowReward(IOnLoaderAdUnit* loader, IOnClientAdUnit* unit, const std::string& path, int time) override {
    if (ViewReward* v = ViewReward::_this()) {
      v->Show(loader, unit, path, time);
    } else if (unit) {
      unit->OnClosed();
      unit->OnDestroy();
    }
  }
  void Forget(IOnLoaderAdUnit* loader) override {
    // The loader doesn't say which view uses it, so every ad view that exists is told.
    if (ViewBanner* v = ViewBanner::_this()) v->Forget(loader);
    if (ViewInterstitial* v = ViewInterstitial::_this()) v->Forget(loader);
    if (ViewReward* v = ViewReward::_this()) v->Forget(loader);
  }
  void SetBannerGravity(EGravity g) override {
    if (ViewBanner* v = ViewBanner::_this()) v->SetGravity(g);
  }
  void SetBannerFonColor(eng::Color c) override {
    if (ViewBannerFon* f = ViewBannerFon::_this()) f->SetColor(c);
  }
};

Link& TheLink() {
  // Created on first use and kept until the program ends, so the raw pointers given out below stay
  // valid.
  static Link link;
  return link;
}

}  // namespace

void InstallViewsLink() {
  ZelkCenter::SetDialogs(&TheLink());
  AdsEnv::Get().views = &TheLink();
  // A click domain that was set earlier is kept; the configured one only fills an empty value.
  if (ViewAdUnits::_domenUrlClick().empty()) ViewAdUnits::SetUrlDomins(SdkConfig::Servers().click);
}

void RemoveViewsLink() {
  ZelkCenter::SetDialogs(nullptr);
  // Cleared only while it still points here, so views installed by someone else stay in place.
  if (AdsEnv::Get().views == &TheLink()) AdsEnv::Get().views = nullptr;
}

}  // namespace sdk::ui
