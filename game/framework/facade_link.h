#pragma once
// The SDK link over the SDK's facades. The SDK's objects exist only once it has
// been created, so the link asks for them each time through getters.
#include <functional>

#include "game/framework/sdk_link.h"
#include "sdk/core/facades/i_fader.h"
#include "sdk/core/facades/i_zelk_ads.h"
#include "sdk/core/facades/i_zelk_center.h"

namespace game {

struct FacadeServices {
  // Creates the SDK when it does not exist yet; calls back once it exists.
  std::function<void(sdk::DL_OnDone)> isZelk;
  std::function<sdk::IZelkAds*()> ads;
  std::function<sdk::IFader*()> fader;
  std::function<sdk::IZelkCenter*()> center;
  std::function<sdk::IZelkAdsGet*()> adsGet;
};

class FacadeSdkLink final : public SdkLink {
 public:
  explicit FacadeSdkLink(FacadeServices s) : s_(std::move(s)) {}

  void IsZelk(std::function<void()> onDone) override;
  void StartingFrom50(std::function<void()> onFader100) override;
  void BannerShow() override;
  BannerStrip BannerPlace() override;
  void BannerFonColor(eng::Color color) override;
  void InterstitialShow(std::function<void(bool)> onBeforeShowing, std::function<void(int)> onClosed) override;
  bool GetMusic() override;
  bool GetSound() override;

 private:
  template <class T> T* Get(const std::function<T*()>& f) const { return f ? f() : nullptr; }
  FacadeServices s_;
};

}  // namespace game
