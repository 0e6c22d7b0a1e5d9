#pragma once
// What the SDK's inner services need of the facades and views, as replaceable functions.
// The SDK's start-up sets them from its configuration; every one has a safe default, so
// the store, the transport and the catalogue also run alone (tests, tools).
#include <functional>

#include "sdk/core/enums.h"

namespace sdk {

// Sizes of the cross-promotion views from the curator's global settings.
struct CrossPromotionSizes {
  float bannerIconH = 0, bannerScreenH = 0, bannerScreenW = 0;
  // The picture-only banner (its icon height is 0).
  float bannerIoScreenH = 0, bannerIoScreenW = 0;
  float interIconH = 0, interScreenH = 0, interScreenW = 0;
};

struct SdkHooks {
  // Test mode ("Test" = "1" in curator requests). Default: false.
  std::function<bool()> isTesting;
  // The content rating in force. Default: _CHILDREN.
  std::function<EContentRating()> contentRating;
  // Whether an ad unit type (banner, interstitial, reward) is switched on. Default: yes.
  std::function<bool(EAdUnitType::E)> isTypeInUse;
  // The curator set a content rating. Default: nothing.
  std::function<void(EContentRating)> setContentRating;
  // The curator sent the cross-promotion view sizes. Default: nothing.
  std::function<void(const CrossPromotionSizes&)> setCrossPromotionSizes;

  static SdkHooks& Get();
  // Restores every default (tests).
  static void Reset();

  bool IsTesting() const { return isTesting ? isTesting() : false; }
  EContentRating ContentRating() const { return contentRating ? contentRating() : EContentRating::_CHILDREN; }
  bool IsTypeInUse(EAdUnitType::E t) const { return isTypeInUse ? isTypeInUse(t) : true; }
};

}  // namespace sdk
