/*
 * Routes calls between the SDK's callers, the platform client and the functions in ZSDKLinks.
 * Requests go down through client_, and answers come back through the On... methods, which hand
 * them to the request catalogue, a link or the waiting callers. Start-up is a chain: GetClientID
 * leads to OnGetClientID, whose queued work fills in the device information, sends the init
 * request and asks for the install referrer. The links have to be set before the answers arrive,
 * since an answer that meets an empty link is dropped.
 */
#include "sdk/core/zsdk.h"

#include <any>

#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "sdk/ads/ad_units_data.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/thread_timer.h"
#include "sdk/core/umtd.h"
#include "sdk/core/zelk_ads.h"
#include "sdk/net/net_request.h"
#include "sdk/platforms/client.h"

namespace sdk {

namespace {

// Owns the singleton, while mi_this_ only points at it. Both have to change together, which is why
// creation and reset stay inside this class.
std::unique_ptr<ZSDK>& Holder() {
  static std::unique_ptr<ZSDK> h;
  return h;
}

}  // namespace

ZSDKLinks& ZSDK::Links() {
  static ZSDKLinks links;
  return links;
}

ZSDK::ZSDK(bool isTesting, EContentRating rating) {
  // Set before the client is built, so code that runs in the Client constructor can already reach
  // this object through mi_this().
  mi_this_ = this;
  client_ = std::make_unique<Client>(this, isTesting, rating);
}

ZSDK::~ZSDK() {
  // The comparison keeps the end of one instance from clearing a pointer that belongs to another.
  if (mi_this_ == this) mi_this_ = nullptr;
}

void ZSDK::Create(bool _isTesting, EContentRating _contentRating) {
  if (mi_this_) return;
  Holder().reset(new ZSDK(_isTesting, _contentRating));
}

void ZSDK::ResetForTests() {
  Holder().reset();
  mi_this_ = nullptr;
  Links() = ZSDKLinks{};
}

IClientAds* ZSDK::mi_clientAds() const { return client_.get(); }

// ---- start-up ----

void ZSDK::GetClientID() { client_->GetClientID(); }

void ZSDK::OnGetClientID(int _clientType, const std::string& _clientId, const std::string& _operating_system_version,
                         const std::string& _bundle_code) {
  // May run on any thread: the rest happens on the main thread.
  UMTD::Enqueue([_clientType, _clientId, _operating_system_version, _bundle_code] {
    // The hub is looked up when the work runs instead of being captured, because it may have been
    // destroyed since the work was queued. The texts are captured by value, as the references are
    // only good during the call.
    ZSDK* z = mi_this_;
    if (!z) return;
    if (DevInfo* dev = DevInfo::mi_this())
      dev->OnCreate(_clientType, _clientId, _operating_system_version, _bundle_code);
    z->Starting();
    z->GetInstallRefferer();
  });
}

// Each type in use adds its digit and a comma, and the last comma is then cut off: banner and
// reward build "0,2,", which becomes "0,2". With no type in use the text stays empty, and the
// check is needed because pop_back on an empty string is undefined.
std::string ZSDK::AdTypeList(bool banner, bool interstitial, bool reward) {
  std::string list;
  if (banner) list += "0,";
  if (interstitial) list += "1,";
  if (reward) list += "2,";
  if (!list.empty()) list.pop_back();
  return list;
}

void ZSDK::Starting() {
  IZelkAdsGet* cfg = ZelkAds::mi_thisGet();
  const std::string list =
      cfg ? AdTypeList(cfg->_bannerIsUse(), cfg->_interstitialIsUse(), cfg->_rewardIsUse()) : std::string();
  auto receiver = [](const std::string& text, const std::any& extra) {
    EAdUnitType::E type = EAdUnitType::E::_SELECT;
    // The pointer form of any_cast gives null instead of throwing, so an extra that is empty or
    // holds another type leaves the type at _SELECT.
    if (auto* t = std::any_cast<EAdUnitType::E>(&extra)) type = *t;
    if (auto& f = Links().onCuratorInit) f(text, type);
  };
  if (INetRequest* net = NetRequest::mi_this()) {
    net->QuratorInit(receiver, EAdUnitType::E::_SELECT, list, true);
  } else {
    eng::log::Warn("ZSDK: no request catalogue; the stored scenarios are used");
    // The receiver is called directly with an empty text, so start-up goes on without a server.
    // TQurator_Scenario::ParseScenario treats an empty text as undecodable and turns to the stored
    // scenarios.
    receiver("", std::any(EAdUnitType::E::_SELECT));
  }
}

void ZSDK::GetInstallRefferer() {
  IdbLocal* db = dbLocal::mi_this();
  // Without a database the first start cannot be established, so the referrer is not asked for.
  if (!db || !db->_firstStart()) return;
  EStoreType store = EStoreType::_GOOGLE_PLAY;
  if (DevInfo* dev = DevInfo::mi_this()) {
    const std::string& text = dev->_STORE_TYPE();
    // Only a single digit from 0 to 3 is accepted before the cast: "2" becomes the store with
    // value 2, while "" or "10" keeps Google Play. Once device information exists its text decides
    // alone, and the ads settings are not consulted even if the text is rejected.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '3') store = static_cast<EStoreType>(text[0] - '0');
  } else if (IZelkAds* ads = ZelkAds::mi_this()) {
    store = ads->_eStoreType();
  }
  client_->GetInstallRefferer(store);
}

void ZSDK::OnGetInstallRefferer(const std::string& _installRefferer) {
  if (INetRequest* net = NetRequest::mi_this()) net->OnInstallRefferer(_installRefferer);
}

// ---- ad networks ----

void ZSDK::AddNetworkInit(EAdNetworkType::E network) {
  using N = EAdNetworkType::E;
  IZelkAds* ads = ZelkAds::mi_this();
  const EStoreType store = ads ? ads->_eStoreType() : EStoreType::_GOOGLE_PLAY;
  const AdUnitsData* table = GetAdUnitsData();
  auto appId = [table](N n) -> std::string {
    if (!table) return "";
    const IAdUnitsData* t = table->ForNetwork(n);
    return t ? t->GetAppId() : "";
  };
  switch (network) {
    case N::_CROSS_PROMOTION:
    case N::_EXCHANGE:
    case N::_ZELK_ADVERTISING:
      // Answered inside this call, so onNetworkInit runs before AddNetworkInit returns and the
      // caller must be ready for that.
      OnAddNetworkInit(network, true, "");
      return;
    case N::_ADMOB:
      // On other stores the refusal is sent at once, so nobody waits for a plugin that was never
      // asked. The empty message keeps it from being reported as a warning.
      if (store != EStoreType::_GOOGLE_PLAY && store != EStoreType::_APPLE && store != EStoreType::_AMAZON) {
        OnAddNetworkInit(network, false, "");
        return;
      }
      PluginNetworkInit(network, appId(network));
      return;
    case N::_FACEBOOK:
    case N::_ENGINE_ADS:
    case N::_APPLOVIN:
    case N::_IRON_SOURCE:
      PluginNetworkInit(network, appId(network));
      return;
    case N::_HUADS:
      if (store != EStoreType::_HUAWEI) {
        OnAddNetworkInit(network, false, "");
        return;
      }
      PluginNetworkInit(network, appId(network));
      return;
    default:
      return;
  }
}

void ZSDK::PluginNetworkInit(EAdNetworkType::E network, const std::string& appId) {
  client_->AddNetworkInit(network, appId);
}

void ZSDK::OnAddNetworkInit(EAdNetworkType::E _adNetworkType, bool _isPermissionReceived,
                            const std::string& _messageError) {
  const EAdNetworkType::E network = EAdNetworkType::GetName(EAdNetworkType::GetIndex(_adNetworkType));
  // The message only decides whether a warning is sent. The network's answer is passed on in
  // either case, with the flag as received.
  if (!_messageError.empty()) {
    if (INetRequest* net = NetRequest::mi_this())
      net->CrashWarn("ZSDK", "OnAddNetworkInit",
                     EAdNetworkType::EnumName(network) + "= " + (_isPermissionReceived ? "True" : "False"),
                     _messageError);
  }
  NetworkAnswer(network, _isPermissionReceived);
}

void ZSDK::NetworkAnswer(EAdNetworkType::E network, bool ok) {
  if (auto& f = Links().onNetworkInit) f(network, ok);
}

// ---- other operations ----

void ZSDK::ChangeOrientation(ScreenOrientation o) { client_->ChangeOrientation(o); }

void ZSDK::OnChangeOrientation(int o) {
  if (auto& f = Links().onOrientation) f(o);
}

void ZSDK::SetContentRating(EContentRating rating) {
  const int r = ToInt(rating);
  // Checked before anything is changed, so a rating such as 3 leaves both the client and the ads
  // settings as they were.
  if (r < 0 || r > 2) {
    eng::log::Warn("ZSDK: content rating " + std::to_string(r) + " is unknown; ignored");
    return;
  }
  client_->SetContentRating(rating);
  if (ZelkAds* ads = ZelkAds::Instance()) ads->me_contentRating = rating;
}

float ZSDK::BannerGetHeight() { return client_->BannerGetHeight(); }

float ZSDK::BannerGetHeightExtra() {
  IZelkAdsGet* cfg = ZelkAds::mi_thisGet();
  return client_->BannerGetHeightExtra(cfg ? cfg->_eBannerGravity() : EGravity::BOTTOM);
}

void ZSDK::SharedLink(const std::string& _title, const std::string& _link) { client_->SharedLink(_title, _link); }

void ZSDK::SharedImage(const std::string& _titleOrUrl, const std::string& _imageName, const std::string& _imageType) {
  client_->SharedImage(_titleOrUrl, _imageName, _imageType);
}

void ZSDK::CheckPermissionCamera(DL_OnCheckPermissionCamera _onButtonResponce) {
  if (!_onButtonResponce) _onButtonResponce = [](EButtonResponse) {};
  // One question to the plugin at a time; a request while it is open waits for the same
  // answer (dropping it would leave its caller waiting for good).
  const bool asking = !ml_cameraWaiting.empty();
  // Whether a question is open is read before this push, since afterwards the list is never empty
  // and the plugin would never be asked. Pushing before asking also lets an answer given inside
  // the client call find its caller. With two requests before one answer, the plugin is asked once
  // and both callbacks get the result.
  ml_cameraWaiting.push_back(std::move(_onButtonResponce));
  if (!asking) client_->CheckPermissionCamera();
}

void ZSDK::OnCheckPermissionCamera(EButtonResponse _buttonResponse) {
  eng::log::Info(std::string("UUU: ZSDK: OnCheckPermissionCamera: _buttonResponse = ") + EnumName(_buttonResponse));
  // Emptying the member before the calls lets a callback ask again: its request finds no open
  // question, goes to the plugin and waits for the next answer instead of joining this loop.
  auto waiting = std::move(ml_cameraWaiting);
  ml_cameraWaiting.clear();
  for (auto& cb : waiting)
    if (cb) cb(_buttonResponse);
}

void ZSDK::OnCrashReport(const std::string& _crashDetails, const std::string& _messageError) {
  if (INetRequest* net = NetRequest::mi_this()) net->SendCrashReport(_crashDetails, _messageError);
}

void ZSDK::AppQuit() {
  ThreadTimer* timer = ThreadTimer::mi_this();
  ThreadTimer::Stop();
  // The session time is handed over before the client and then the device are told to quit, as
  // later code may not get to run. It is skipped when there is no timer or no catalogue.
  if (INetRequest* net = NetRequest::mi_this(); net && timer) net->SendSessionTime(timer->GetActiveTimeInSecond(0));
  client_->AppQuit();
  eng::Device::Instance().Quit();
}

}  // namespace sdk
