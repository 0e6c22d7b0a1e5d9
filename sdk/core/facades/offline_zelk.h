#pragma once
// The SDK as it behaves with no servers, no plugin and no screens of its own.
//
// - Every interstitial request is answered exactly once, on the next frame, with
//   _CLOSED; nothing ever covers the screen, so the before-showing callback never runs.
// - Banner calls are only traced. Rewarded requests answer "not earned" at once.
// - The settings screen and the dialogs answer as when no screen can be shown: the
//   settings' finish callback runs at once, quit and rate answer _ESC at once.
// - Music and sound switches are kept in the stored preferences under the same keys
//   as the full SDK (0 = on, 1 = off); both default to on.
// - The fader has no curtain: every fade completes at once.
//
// The component drains its pending answers in Update, so it must sit on an active object
// of the running world. Publish() makes it the facade set of ZelkFacades.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/platform/prefs.h"
#include "sdk/core/facades/zelk_facades.h"

namespace sdk {

class OfflineZelk : public eng::Component,
                    public IZelkCenter,
                    public IZelkCenterExtra,
                    public IZelkAds,
                    public IZelkAdsGet,
                    public IFader {
  ENG_COMPONENT(OfflineZelk)
 public:
  static constexpr const char* mk_music = "mk_musicZelkSetting";
  static constexpr const char* mk_sound = "mk_soundZelkSetting";

  OfflineZelk() = default;
  OfflineZelk(const OfflineZelk& o) : eng::Component(o) {}
  ~OfflineZelk() override { Unpublish(); }

  void Publish() {
    ZelkFacades::PublishCenter(this, this);
    ZelkFacades::PublishAds(this, this);
    ZelkFacades::PublishFader(this);
  }
  void Unpublish() {
    if (ZelkFacades::Center() == static_cast<IZelkCenter*>(this)) ZelkFacades::PublishCenter(nullptr, nullptr);
    if (ZelkFacades::Ads() == static_cast<IZelkAds*>(this)) ZelkFacades::PublishAds(nullptr, nullptr);
    if (ZelkFacades::Fader() == static_cast<IFader*>(this)) ZelkFacades::PublishFader(nullptr);
  }

  // Requests waiting for their answer (tests).
  size_t pendingInterstitials() const { return pending_.size(); }

  void Update() override {
    if (pending_.empty()) return;
    const int64_t frame = eng::Time::frameCount();
    // Answers may start new requests: take the due ones out first.
    std::vector<Pending> due;
    for (size_t i = 0; i < pending_.size();) {
      if (pending_[i].frame < frame) {
        due.push_back(std::move(pending_[i]));
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    for (auto& p : due) {
      eng::trace::Emit("interstitial_closed", {{"status", EnumName(EAdUnitStatus::_CLOSED)}});
      if (p.onClosed) p.onClosed(EAdUnitStatus::_CLOSED);
    }
  }

  // ---- IZelkCenter ----
  eng::Component* _routineHost() override { return this; }
  bool GetMusic() override { return ReadSwitch(mk_music); }
  bool GetSound() override { return ReadSwitch(mk_sound); }
  void SetMusic(bool _status) { WriteSwitch(mk_music, _status); }
  void SetSound(bool _status) { WriteSwitch(mk_sound, _status); }
  int GetLanguage() override { return 10; }
  void ShowSetting(DL_OnBeforeShowing, DL_OnDone _onFinish) override {
    eng::log::Info("SDK offline: no settings screen");
    if (_onFinish) _onFinish();
  }
  void GetData(DL_OnGetData) override {}
  void ChangeOrientation(ScreenOrientation) override {}
  void AddEvents(const std::string&, const std::string&, const std::string&, int) override {}
  void AppQuit() override { eng::Device::Instance().Quit(); }

  // ---- IZelkCenterExtra ----
  std::string _urlYourSite() override { return {}; }
  void RateApp(DL_OnButtonResponce cb) override {
    if (cb) cb(EButtonResponse::_ESC);
  }
  void RateAppGotoMarket() override {}
  void OpenSite() override {}
  void MoreGames() override {}
  void SharedLink(const std::string&, const std::string&) override {}
  void SharedImage(const std::string&, const std::string&, const std::string&) override {}
  void CheckPermissionCamera(DL_OnCheckPermissionCamera cb) override {
    if (cb) cb(EButtonResponse::_NO);
  }
  void AppQuitTry(DL_OnButtonResponce cb) override {
    eng::log::Info("SDK offline: no quit confirmation screen");
    if (cb) cb(EButtonResponse::_ESC);
  }

  // ---- IZelkAds ----
  std::string _zelkAdsAccountId() override { return {}; }
  std::string _zelkAdsToken() override { return {}; }
  EStoreType _eStoreType() override { return EStoreType::_GOOGLE_PLAY; }
  EContentRating _eContentRating() override { return EContentRating::_CHILDREN; }
  std::string GetPackageName() override { return eng::Device::Instance().appId(); }
  void BannerFonColor(eng::Color c) override { color_ = c; }
  void BannerShow() override { eng::trace::Emit("banner", {{"action", "show"}}); }
  void BannerHide() override { eng::trace::Emit("banner", {{"action", "hide"}}); }
  void BannerSetGravity(EGravity g) override {
    gravity_ = g;
    eng::trace::Emit("banner", {{"action", "gravity"}});
  }
  float BannerGetHeight() override { return 0.0f; }
  void InterstitialSetPeriodShow(int p) override {
    if (p > 0) period_ = p;
  }
  EAdUnitStatus IsInterstitialReady() override { return EAdUnitStatus::_NULL; }
  void InterstitialShow(DL_OnBeforeShowing, DL_OnInterstitialClosed onClosed) override {
    eng::trace::Emit("interstitial_request");
    pending_.push_back({eng::Time::frameCount(), std::move(onClosed)});
  }
  int RewardGetTimeToShowing() override { return 99; }
  EAdUnitStatus RewardIsReady() override { return EAdUnitStatus::_NULL; }
  void RewardShow(DL_OnRewardFinished cb, const std::string& k, const std::string& v) override {
    if (cb) cb(false, k, v);
  }
  void RewardShowIgnore(DL_OnRewardFinished cb, const std::string& k, const std::string& v) override {
    if (cb) cb(false, k, v);
  }

  // ---- IZelkAdsGet ----
  bool _isTesting() override { return true; }
  bool _isCrossPromotion() override { return false; }
  bool _isExchange() override { return false; }
  bool _isZelkAdvertising() override { return false; }
  bool _isAdmob() override { return false; }
  bool _isFacebook() override { return false; }
  bool _isEngineAds() override { return false; }
  bool _isHuAds() override { return false; }
  bool _isAppLovin() override { return false; }
  bool _isIronSource() override { return false; }
  bool _bannerIsUse() override { return true; }
  eng::Color _backgroungColor() override { return color_; }
  EGravity _eBannerGravity() override { return gravity_; }
  bool _interstitialIsUse() override { return true; }
  int _interstitialPeriodShow() override { return period_; }
  bool _rewardIsUse() override { return false; }

  // ---- IFader: no curtain, every fade is done at once ----
  void StartingTo50(OnFader cb) override {
    if (cb) cb();
  }
  void StartingFrom50(OnFader cb) override {
    if (cb) cb();
  }
  void StartingTo100(OnFader a, OnFader b) override {
    if (a) a();
    if (b) b();
  }
  void BlackToTransparent(OnFader cb) override {
    if (cb) cb();
  }

 private:
  struct Pending {
    int64_t frame;
    DL_OnInterstitialClosed onClosed;
  };
  static bool ReadSwitch(const char* key) {
    auto& prefs = eng::Prefs::Instance();
    if (!prefs.HasKey(key)) prefs.SetInt(key, 0);
    return prefs.GetInt(key, 0) == 0;
  }
  static void WriteSwitch(const char* key, bool on) { eng::Prefs::Instance().SetInt(key, on ? 0 : 1); }

  std::vector<Pending> pending_;
  eng::Color color_{0, 0, 0, 1};
  EGravity gravity_ = EGravity::BOTTOM;
  int period_ = 30;
};

}  // namespace sdk
