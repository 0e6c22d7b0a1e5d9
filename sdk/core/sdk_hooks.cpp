/*
 * Keeps one process-wide hook set; Reset assigns over it in place, so references from Get stay
 * valid.
 */
#include "sdk/core/sdk_hooks.h"

namespace sdk {

SdkHooks& SdkHooks::Get() {
  static SdkHooks h;
  return h;
}

void SdkHooks::Reset() { Get() = SdkHooks{}; }

}  // namespace sdk
