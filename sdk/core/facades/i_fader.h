#pragma once
// The SDK's full-screen black curtain. One full cycle: 0 clear, 50 black, 100 clear again.
#include "sdk/core/facades/zelk_types.h"

namespace sdk {

class IFader {
 public:
  virtual ~IFader() = default;
  // Fades to black; the callback (may be empty) runs once when black.
  virtual void StartingTo50(OnFader _onFader50) = 0;
  // Fades from black; the callback runs once when clear.
  virtual void StartingFrom50(OnFader _onFader100) = 0;
  // To black (first callback), then clear again (second callback).
  virtual void StartingTo100(OnFader _onFader50, OnFader _onFader100) = 0;
  // From black when the curtain is black; else the callback runs at once.
  virtual void BlackToTransparent(OnFader _onFader) = 0;
};

}  // namespace sdk
