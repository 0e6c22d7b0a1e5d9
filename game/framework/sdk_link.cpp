#include "game/framework/sdk_link.h"

namespace game {
namespace {
class StandAlone final : public SdkLink {
 public:
  void IsZelk(std::function<void()> onDone) override {
    if (onDone) onDone();
  }
  void StartingFrom50(std::function<void()> onFader100) override {
    if (onFader100) onFader100();
  }
  void BannerShow() override {}
  void InterstitialShow(std::function<void(bool)>, std::function<void(int)> closed) override {
    if (closed) closed(0);
  }
  bool GetMusic() override { return true; }
  bool GetSound() override { return true; }
};

StandAlone g_standAlone;
SdkLink* g_link = nullptr;
}  // namespace

// Looked up on each call, so a link set later takes effect from the next request.
SdkLink& SdkLink::Get() { return g_link ? *g_link : g_standAlone; }
void SdkLink::Set(SdkLink* link) { g_link = link; }

}  // namespace game
