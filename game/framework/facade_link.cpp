/*
 * Forwards requests to facades fetched anew on each call, so one that appears later is used from
 * then on. Where the service is absent, completion callbacks run at once and queries return
 * defaults, so the caller's sequence still goes on.
 */
#include "game/framework/facade_link.h"

namespace game {

void FacadeSdkLink::IsZelk(std::function<void()> onDone) {
  if (s_.isZelk) s_.isZelk(std::move(onDone));
  else if (onDone) onDone();
}

void FacadeSdkLink::StartingFrom50(std::function<void()> onFader100) {
  if (sdk::IFader* f = Get(s_.fader)) f->StartingFrom50(std::move(onFader100));
  else if (onFader100) onFader100();
}

void FacadeSdkLink::BannerShow() {
  if (sdk::IZelkAds* a = Get(s_.ads)) a->BannerShow();
}

SdkLink::BannerStrip FacadeSdkLink::BannerPlace() {
  sdk::IZelkAds* a = Get(s_.ads);
  if (!a) return {};
  const float share = a->BannerGetHeight();
  if (!(share > 0) || share > 1) return {};  // also refuses NaN
  bool top = false;
  // A share of 0.1 with TOP_LEFT gives {0.1, true}; without this getter's facade, top stays false.
  if (sdk::IZelkAdsGet* g = Get(s_.adsGet)) {
    const sdk::EGravity e = g->_eBannerGravity();
    top = e == sdk::EGravity::TOP || e == sdk::EGravity::TOP_LEFT || e == sdk::EGravity::TOP_RIGHT;
  }
  return {share, top};
}

void FacadeSdkLink::BannerFonColor(eng::Color color) {
  if (sdk::IZelkAds* a = Get(s_.ads)) a->BannerFonColor(color);
}

void FacadeSdkLink::InterstitialShow(std::function<void(bool)> onBeforeShowing, std::function<void(int)> onClosed) {
  sdk::IZelkAds* a = Get(s_.ads);
  if (!a) {
    // onBeforeShowing is skipped here; only the close is reported, with status 0.
    if (onClosed) onClosed(0);
    return;
  }
  // The wrappers are never empty, so the facade may call both even when the caller passed none.
  a->InterstitialShow([cb = std::move(onBeforeShowing)](bool showing) { if (cb) cb(showing); },
                      [cb = std::move(onClosed)](sdk::EAdUnitStatus st) { if (cb) cb(static_cast<int>(st)); });
}

bool FacadeSdkLink::GetMusic() {
  sdk::IZelkCenter* c = Get(s_.center);
  return c ? c->GetMusic() : true;
}

bool FacadeSdkLink::GetSound() {
  sdk::IZelkCenter* c = Get(s_.center);
  return c ? c->GetSound() : true;
}

}  // namespace game
