/*
 * Owns the single link between game and SDK: Boot builds and publishes it, Shutdown withdraws it.
 */
#include "game/framework/game_app.h"

#include <memory>

#include "game/framework/facade_link.h"
#include "game/framework/types.h"
#include "sdk/core/facades/zelk_facades.h"

namespace game {
namespace {
std::unique_ptr<FacadeSdkLink> g_link;
}

void Boot(std::function<void(sdk::DL_OnDone)> isZelk) {
  RegisterGameTypes();
  auto link = std::make_unique<FacadeSdkLink>(FacadeServices{
      std::move(isZelk), [] { return sdk::ZelkFacades::Ads(); }, [] { return sdk::ZelkFacades::Fader(); },
      [] { return sdk::ZelkFacades::Center(); }, [] { return sdk::ZelkFacades::AdsGet(); }});
  SdkLink::Set(link.get());
  // This assignment destroys the link of an earlier Boot, so the new one has to be set before it.
  g_link = std::move(link);
}

void Shutdown() {
  SdkLink::Set(nullptr);
  g_link.reset();
}

}  // namespace game
