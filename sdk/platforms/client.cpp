/*
 * Carries calls from the SDK to Java plugin objects and brings their reports back to C++
 * listeners. Outgoing calls go through the engine's Java bridge; where the SDK waits for an answer
 * and the call fails, a substitute answer is queued with main_thread::Later. Incoming reports
 * reach a listener by method name, are turned into a closure over copied values, and run on the
 * main thread. Listener, queued closures and owner share a small State whose target the owner's
 * destructor clears, so late reports find null and are dropped.
 */
#include "sdk/platforms/client.h"

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/platforms/main_thread.h"

namespace sdk {

using eng::JavaArgs;

// ---- Client ----

// What the listener proxy reaches; `target` is read and cleared on the main thread only.
struct Client::State {
  IOnZSDK* target = nullptr;
};

namespace {

EButtonResponse ToButtonResponse(int v) {
  // The range check comes before the cast so that an unexpected number from Java never becomes an
  // enum value nobody handles: 2 passes through, 7 is logged and becomes _ESC.
  if (v >= 0 && v <= 3) return static_cast<EButtonResponse>(v);
  eng::log::Warn("Client: unknown button response " + std::to_string(v) + " taken as _ESC");
  return EButtonResponse::_ESC;
}

class ClientListener final : public eng::JavaListener {
 public:
  explicit ClientListener(std::shared_ptr<Client::State> state) : state_(std::move(state)) {}

  void OnJavaCall(const std::string& method, const JavaArgs& a) override {
    // The closure gets its own share of State, not a pointer to this listener, so it stays valid
    // however long it waits in the queue.
    auto state = state_;
    // Convert on the calling thread; the values are copies.
    std::function<void(IOnZSDK&)> call;
    // The names must match the Java interface's methods exactly, and each index must match that
    // method's parameter order. A renamed report ends in the last branch and is ignored.
    if (method == "OnChangeOrientation") {
      int o = eng::JavaInt(a, 0);
      call = [o](IOnZSDK& z) { z.OnChangeOrientation(o); };
    } else if (method == "OnGetClientID") {
      int type = eng::JavaInt(a, 0);
      std::string id = eng::JavaString(a, 1), os = eng::JavaString(a, 2), bundle = eng::JavaString(a, 3);
      call = [=](IOnZSDK& z) { z.OnGetClientID(type, id, os, bundle); };
    } else if (method == "OnGetInstallRefferer") {
      std::string r = eng::JavaString(a, 0);
      call = [r](IOnZSDK& z) { z.OnGetInstallRefferer(r); };
    } else if (method == "OnAddNetworkInit") {
      // The plugin sends the network as a number, the counterpart of the GetIndex value that
      // AddNetworkInit passes out. -99 is the fallback given for an unreadable argument.
      auto net = EAdNetworkType::GetName(eng::JavaInt(a, 0, -99));
      bool ok = eng::JavaBool(a, 1);
      std::string err = eng::JavaString(a, 2);
      call = [=](IOnZSDK& z) { z.OnAddNetworkInit(net, ok, err); };
    } else if (method == "OnCheckPermissionCamera") {
      EButtonResponse r = ToButtonResponse(eng::JavaInt(a, 0, 3));
      call = [r](IOnZSDK& z) { z.OnCheckPermissionCamera(r); };
    } else if (method == "OnCrashReport") {
      std::string details = eng::JavaString(a, 0), err = eng::JavaString(a, 1);
      call = [=](IOnZSDK& z) { z.OnCrashReport(details, err); };
    } else {
      // The key contains the method name, so different unknown reports are warned about
      // separately.
      eng::log::WarnOnce("Client.unknown." + method, "Client: unknown plugin report " + method + " ignored");
      return;
    }
    main_thread::Run([state, call = std::move(call)] {
      // The target is tested here, when the closure runs, and not when the report arrives: the
      // Client may have been destroyed in between.
      if (state->target) call(*state->target);
    });
  }

 private:
  std::shared_ptr<Client::State> state_;
};

}  // namespace

Client::Client(IOnZSDK* _iOnZSDK, bool _isTesting, EContentRating _contentRating)
    : state_(std::make_shared<State>()) {
  // Set before the proxy exists, so a report sent while the plugin object is still being
  // constructed already finds its target.
  state_->target = _iOnZSDK;
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  if (!bridge) {
    eng::log::Error("Client: no platform bridge; the plugin is not available");
  } else {
    proxy_ = bridge->CreateProxy(kListenerInterface, std::make_shared<ClientListener>(state_));
  }
  // The first Client becomes the singleton; a later one works but doesn't replace it.
  if (!instance_) instance_ = this;
  // Without a listener proxy the plugin object isn't created at all, since its reports would have
  // nowhere to go. CallPlugin then returns false for each call.
  if (bridge && proxy_) {
    eng::JavaValue activity = std::monostate{};
    // If the field can't be read, the activity stays an empty value and creation is still tried.
    if (auto v = bridge->GetStatic(kPlayerClass, kActivityField)) activity = *v;
    mc_sdkAds = bridge->Create(kClientClass, {activity, proxy_, _isTesting, ToInt(_contentRating)});
  }
  if (!mc_sdkAds) eng::log::Error("Client: the plugin object could not be created; its answers are defaults");
}

// Must run on the main thread, where the queued closures read the target. State itself lives on
// for as long as a listener or a closure holds it.
Client::~Client() {
  state_->target = nullptr;
  if (instance_ == this) instance_ = nullptr;
}

// Returns true only if the call reached the plugin object. That says nothing about the result,
// which comes later as a report; false tells the caller to supply the substitute answer.
bool Client::CallPlugin(const char* method, const JavaArgs& args) {
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  if (!bridge || !mc_sdkAds) return false;
  return bridge->Call(mc_sdkAds, method, args);
}

// The result is dropped because nobody waits for an answer. The same holds for SetContentRating,
// SharedLink, SharedImage and AppQuit.
void Client::ChangeOrientation(int _screenOrientation) { CallPlugin("ChangeOrientation", {_screenOrientation}); }

// Exactly one path answers: the plugin once it has accepted the call, or the queued empty id.
// Returning early on success prevents a double answer.
void Client::GetClientID() {
  if (CallPlugin("GetClientID", {})) return;
  auto state = state_;
  // Later and not a direct call, so the listener isn't re-entered while its own request is still
  // on the stack.
  main_thread::Later([state] {
    if (state->target) state->target->OnGetClientID(0, "", "", "");
  });
}

void Client::GetInstallRefferer(EStoreType _storeType) {
  if (CallPlugin("GetInstallRefferer", {ToInt(_storeType)})) return;
  auto state = state_;
  main_thread::Later([state] {
    if (state->target) state->target->OnGetInstallRefferer("");
  });
}

void Client::SetContentRating(EContentRating _contentRating) { CallPlugin("SetContentRating", {ToInt(_contentRating)}); }

// A failed call is reported as a refused network with a message, so code that waits for each
// network's result isn't left hanging.
void Client::AddNetworkInit(EAdNetworkType::E _adNetworkType, const std::string& _appId) {
  if (CallPlugin("AddNetworkInit", {EAdNetworkType::GetIndex(_adNetworkType), _appId})) return;
  auto state = state_;
  main_thread::Later([state, _adNetworkType] {
    if (state->target) state->target->OnAddNetworkInit(_adNetworkType, false, "the plugin call failed");
  });
}

// Turns pixels into a share of the screen height: 150 pixels on a 1920 pixel screen give about
// 0.078. The test is written as !(x > 0) so that NaN is rejected along with zero and negative
// heights, and an unknown screen height gives 0 instead of a division by zero.
float Client::Fraction(std::optional<float> pixels) const {
  const int screen = eng::Device::Instance().screenHeight();
  if (!pixels || !(*pixels > 0.0f) || screen <= 0) return 0.0f;
  return *pixels / static_cast<float>(screen);
}

float Client::BannerGetHeight() {
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  if (!bridge || !mc_sdkAds) return 0.0f;
  return Fraction(bridge->CallFloat(mc_sdkAds, "BannerGetHeight", {}));
}

float Client::BannerGetHeightExtra(EGravity _eGravity) {
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  if (!bridge || !mc_sdkAds) return 0.0f;
  return Fraction(bridge->CallFloat(mc_sdkAds, "BannerGetHeightExtra", {ToInt(_eGravity)}));
}

void Client::SharedLink(const std::string& _title, const std::string& _link) {
  CallPlugin("SharedLink", {_title, _link});
}

void Client::SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) {
  CallPlugin("SharedImage", {_titleOrUrl, _imageName, _imageType});
}

// With no plugin to ask, the permission counts as denied.
void Client::CheckPermissionCamera() {
  if (CallPlugin("CheckPermissionCamera", {})) return;
  auto state = state_;
  main_thread::Later([state] {
    if (state->target) state->target->OnCheckPermissionCamera(EButtonResponse::_NO);
  });
}

void Client::AppQuit() { CallPlugin("AppQuit", {}); }

// ---- ClientAdUnitType ----

struct ClientAdUnitType::State {
  IOnClientAdUnit* target = nullptr;
};

namespace {

// Follows the same pattern as ClientListener, with one instance for each ad unit, so a report
// needs no unit id to find its owner.
class UnitListener final : public eng::JavaListener {
 public:
  explicit UnitListener(std::shared_ptr<ClientAdUnitType::State> state) : state_(std::move(state)) {}

  void OnJavaCall(const std::string& method, const JavaArgs& a) override {
    std::function<void(IOnClientAdUnit&)> call;
    if (method == "OnLoaded") {
      call = [](IOnClientAdUnit& u) { u.OnLoaded(); };
    } else if (method == "OnFailedToLoad") {
      // A missing code falls back to the general _ERROR, so a failure is still delivered as a
      // failure.
      int code = eng::JavaInt(a, 0, EAdUnitLoadFailed::_ERROR);
      std::string msg = eng::JavaString(a, 1);
      call = [code, msg](IOnClientAdUnit& u) { u.OnFailedToLoad(code, msg); };
    } else if (method == "OnShowing") {
      call = [](IOnClientAdUnit& u) { u.OnShowing(); };
    } else if (method == "OnClicked") {
      call = [](IOnClientAdUnit& u) { u.OnClicked(); };
    } else if (method == "OnClosed") {
      call = [](IOnClientAdUnit& u) { u.OnClosed(); };
    } else if (method == "OnDestroy") {
      call = [](IOnClientAdUnit& u) { u.OnDestroy(); };
    } else if (method == "OnRewarded") {
      call = [](IOnClientAdUnit& u) { u.OnRewarded(); };
    } else {
      eng::log::WarnOnce("ClientAdUnitType.unknown." + method,
                         "ClientAdUnitType: unknown unit report " + method + " ignored");
      return;
    }
    auto state = state_;
    main_thread::Run([state, call = std::move(call)] {
      if (state->target) call(*state->target);
    });
  }

 private:
  std::shared_ptr<ClientAdUnitType::State> state_;
};

}  // namespace

ClientAdUnitType::ClientAdUnitType(IOnClientAdUnit* _iOnClientAdUnit) : state_(std::make_shared<State>()) {
  state_->target = _iOnClientAdUnit;
  if (eng::JavaBridge* bridge = eng::JavaBridge::Instance())
    proxy_ = bridge->CreateProxy(kListenerInterface, std::make_shared<UnitListener>(state_));
}

// Clearing the target is enough to silence the unit, as both the proxy's listener and the queued
// closures check it before calling.
ClientAdUnitType::~ClientAdUnitType() { state_->target = nullptr; }

// The listener proxy is always the first constructor argument and the extras follow: a banner gets
// listener and gravity, the other two kinds only the listener. The result is this object even when
// creation fails; the failure shows later, as a failed load.
IClientAdUnit* ClientAdUnitType::CreateUnit(const char* prefix, EAdNetworkType::E network, const JavaArgs& extra) {
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  if (bridge && proxy_) {
    JavaArgs args{proxy_};
    args.insert(args.end(), extra.begin(), extra.end());
    mc_sdk = bridge->Create(std::string(prefix) + EAdNetworkType::EnumName(network), args);
  }
  if (!mc_sdk)
    eng::log::Warn("ClientAdUnitType: no plugin unit for " + EAdNetworkType::EnumName(network) +
                   "; its loads fail");
  return this;
}

IClientAdUnit* ClientAdUnitType::CreateBanner(EAdNetworkType::E _eAdNetworkType) {
  EGravity gravity = EGravity::BOTTOM;
  // The gravity is read once, at creation. A later change has to go through SetGravity.
  if (IZelkAdsGet* get = ZelkFacades::AdsGet()) gravity = get->_eBannerGravity();
  return CreateUnit(kBannerPrefix, _eAdNetworkType, {ToInt(gravity)});
}

IClientAdUnit* ClientAdUnitType::CreateInterstitial(EAdNetworkType::E _eAdNetworkType) {
  return CreateUnit(kInterstitialPrefix, _eAdNetworkType, {});
}

IClientAdUnit* ClientAdUnitType::CreateReward(EAdNetworkType::E _eAdNetworkType) {
  return CreateUnit(kRewardPrefix, _eAdNetworkType, {});
}

void ClientAdUnitType::SetGravity(EGravity _eGravity) {
  if (eng::JavaBridge* bridge = eng::JavaBridge::Instance(); bridge && mc_sdk)
    bridge->Call(mc_sdk, "SetGravity", {ToInt(_eGravity)});
}

void ClientAdUnitType::Load(const std::string& _adUnitId, EAdUnitPrice _adUnitPrice) {
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  // The checks run left to right, so the call is made only with both a bridge and a unit. Any
  // failure among the three falls through to the queued failed load.
  if (bridge && mc_sdk && bridge->Call(mc_sdk, "Load", {_adUnitId, ToInt(_adUnitPrice)})) return;
  auto state = state_;
  main_thread::Later([state] {
    if (state->target)
      state->target->OnFailedToLoad(EAdUnitLoadFailed::_ERROR_CODE_INTERNAL_ERROR, "the plugin unit could not load");
  });
}

// The display time is ignored and not passed to the plugin.
void ClientAdUnitType::Show(int) {
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  if (bridge && mc_sdk && bridge->Call(mc_sdk, "Show", {})) return;
  // Nothing can show: the unit ends, so a waiting full-screen request is answered.
  auto state = state_;
  main_thread::Later([state] {
    if (state->target) state->target->OnDestroy();
  });
}

void ClientAdUnitType::Hide() {
  if (eng::JavaBridge* bridge = eng::JavaBridge::Instance(); bridge && mc_sdk) bridge->Call(mc_sdk, "Hide", {});
}

// If the plugin can't confirm the end, OnDestroy is queued here, so an owner that waits for it
// before letting go of the unit still gets it.
void ClientAdUnitType::Destroy() {
  eng::JavaBridge* bridge = eng::JavaBridge::Instance();
  if (bridge && mc_sdk && bridge->Call(mc_sdk, "Destroy", {})) return;
  auto state = state_;
  main_thread::Later([state] {
    if (state->target) state->target->OnDestroy();
  });
}

}  // namespace sdk
