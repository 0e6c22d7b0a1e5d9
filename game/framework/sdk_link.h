#pragma once
// The SDK services the game framework uses, behind one small interface. The app
// sets the link that talks to the SDK facades (MakeFacadeSdkLink); tests set a
// scripted one. Without a link the game runs alone: the SDK counts as created at
// once, the fader finishes at once, adverts are "not used" (the closed callback
// runs at once) and music and sound are on.
#include <functional>

#include "engine/core/math.h"

namespace game {

class SdkLink {
 public:
  virtual ~SdkLink() = default;
  // Calls onDone once the SDK exists (at once when it exists already).
  virtual void IsZelk(std::function<void()> onDone) = 0;
  // The SDK's own curtain fades from black; onFader100 runs once when it is done.
  virtual void StartingFrom50(std::function<void()> onFader100) = 0;
  virtual void BannerShow() = 0;
  // The strip the advertising banner takes at the top or bottom of the screen: its share
  // of the screen's height (0 when no banner is used) and its side.
  struct BannerStrip {
    float share = 0;
    bool top = false;
  };
  virtual BannerStrip BannerPlace() { return {}; }
  // The colour of that strip while no advert covers it.
  virtual void BannerFonColor(eng::Color) {}
  // onInterstitialClosed runs exactly once per request, whatever happened.
  virtual void InterstitialShow(std::function<void(bool isBeforeShowing)> onBeforeShowing,
                                std::function<void(int adUnitStatus)> onInterstitialClosed) = 0;
  virtual bool GetMusic() = 0;
  virtual bool GetSound() = 0;

  // The link in use (never null: a stand-alone link when none was set).
  static SdkLink& Get();
  // Sets the link (not owned); null restores the stand-alone link.
  static void Set(SdkLink* link);
};

}  // namespace game
