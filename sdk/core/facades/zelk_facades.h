#pragma once
// Where the game finds the SDK's facades. The SDK publishes them while it is created;
// until then every accessor returns null. The game's audio controller is published by
// the game so that the SDK's settings screen can tell it about changes.
#include "sdk/core/facades/i_fader.h"
#include "sdk/core/facades/i_zelk_ads.h"
#include "sdk/core/facades/i_zelk_audio_controller.h"
#include "sdk/core/facades/i_zelk_center.h"

namespace sdk {

class ZelkFacades {
 public:
  static IZelkCenter* Center() { return center_; }
  static IZelkCenterExtra* CenterExtra() { return centerExtra_; }
  static IZelkAds* Ads() { return ads_; }
  static IZelkAdsGet* AdsGet() { return adsGet_; }
  static IFader* Fader() { return fader_; }
  static IZelkAudioController* AudioController() { return audio_; }

  // True once the SDK centre has been published.
  static bool Exists() { return center_ != nullptr; }

  static void PublishCenter(IZelkCenter* center, IZelkCenterExtra* extra) {
    center_ = center;
    centerExtra_ = extra;
  }
  static void PublishAds(IZelkAds* ads, IZelkAdsGet* get) {
    ads_ = ads;
    adsGet_ = get;
  }
  static void PublishFader(IFader* fader) { fader_ = fader; }
  static void PublishAudioController(IZelkAudioController* audio) { audio_ = audio; }

  // Forgets every facade (tests, and an SDK object being destroyed).
  static void Reset() {
    center_ = nullptr;
    centerExtra_ = nullptr;
    ads_ = nullptr;
    adsGet_ = nullptr;
    fader_ = nullptr;
    audio_ = nullptr;
  }

 private:
  static inline IZelkCenter* center_ = nullptr;
  static inline IZelkCenterExtra* centerExtra_ = nullptr;
  static inline IZelkAds* ads_ = nullptr;
  static inline IZelkAdsGet* adsGet_ = nullptr;
  static inline IFader* fader_ = nullptr;
  static inline IZelkAudioController* audio_ = nullptr;
};

}  // namespace sdk
