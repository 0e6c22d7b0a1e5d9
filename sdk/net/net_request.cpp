/*
 * Turns the SDK's calls into field lists and hands them to the transport in NetBase. Create makes
 * the single instance and must run first, with the routine host and the account query. Requests to
 * the servers pass through SendTo, which finds the address from the command, and NetBase::Send
 * then picks the lane. Analytics events go to PushEvent as JSON text instead, and crash reports
 * are stripped of the account token on the way.
 */
#include "sdk/net/net_request.h"

#include <memory>

#include "engine/platform/json_util.h"
#include "sdk/core/build_config.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/sdk_hooks.h"
#include "sdk/core/thread_timer.h"
#include "sdk/net/answers.h"

namespace sdk {

namespace {
// Owns the instance; mi_this_ is only a plain pointer to it, so both have to change together.
std::unique_ptr<NetRequest>& Holder() {
  static std::unique_ptr<NetRequest> h;
  return h;
}

// Without device info the result is empty, and AddPostParams then leaves the field out.
std::string Dev(std::string (DevInfo::*getter)() const) {
  DevInfo* d = DevInfo::mi_this();
  return d ? (d->*getter)() : std::string();
}
// Here the fallback is 0, which is sent as "0" and not left out.
int DevInt(int (DevInfo::*getter)() const) {
  DevInfo* d = DevInfo::mi_this();
  return d ? (d->*getter)() : 0;
}

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // An empty search text is found at every position, so the loop would never end.
  if (from.empty()) return;
  // The search goes on behind the inserted text, so a replacement that contains the search text is
  // not replaced again.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// A report never carries the account token, whatever text reached it.
std::string WithoutSecrets(std::string text) {
  const std::string& query = NetBase::_AUTH_TOKEN;
  // The whole query goes first, then the bare token wherever else it stands. With
  // "?id=42&token=abcd" the first pass removes that full text and the second turns a lone "abcd"
  // into "<token>".
  if (!query.empty()) ReplaceAll(text, query, "");
  size_t at = query.find("token=");
  if (at != std::string::npos) {
    std::string token = query.substr(at + 6);
    size_t end = token.find('&');
    if (end != std::string::npos) token.resize(end);
    // A very short token is left alone, since a single letter would match all through ordinary
    // words.
    if (token.size() >= 4) ReplaceAll(text, token, "<token>");
  }
  return text;
}
}  // namespace

void NetRequest::Create(eng::Component* host, const std::string& authToken) {
  // A second call is ignored, along with its host and token.
  if (mi_this_) return;
  Holder().reset(new NetRequest());
  mi_this_ = Holder().get();
  mi_this_->Init(host, authToken);
}

void NetRequest::ResetForTests() {
  // The order matters: running routines and the event callback hold this object's address, so they
  // are stopped before it is destroyed. The token is static and does not go with the instance, so
  // it is cleared separately.
  if (mi_this_ && mi_this_->m_routineHost) mi_this_->m_routineHost->StopAllRoutines();
  mi_this_ = nullptr;
  Holder().reset();
  NetBase::_AUTH_TOKEN.clear();
  TRate::ResetForTests();
}

void NetRequest::SendTo(Commands::E command, std::vector<eng::HttpField> fields, DL_OnReceive receiver,
                        std::any extra) {
  // An empty base address marks the request as offline, and it then fails without a transfer.
  std::string base = Commands::BaseAddress(Commands::Server(command));
  Send(std::make_shared<NetInfo>(std::move(receiver), std::move(extra), std::move(fields), command, base,
                                 Commands::IsApi(command)));
}

// The fields that init and scenario requests have in common; QuratorInit adds the type list to
// them.
std::vector<eng::HttpField> NetRequest::GetPostInitOrGs(EAdUnitType::E type, bool isQueueReset) {
  auto p = GetDefaultParams();
  const SdkHooks& hooks = SdkHooks::Get();
  AddPostParams(p, Keys::_TEST, hooks.IsTesting() ? "1" : "0");
  AddPostParams(p, Keys::_SDK_VERSION_CODE, kSdkVersionFull);
  AddPostParams(p, Keys::_BUNDLE_CODE, Dev(&DevInfo::_BUNDLE_CODE));
  AddPostParams(p, Keys::_SCREEN_HEIGHT, static_cast<int64_t>(DevInt(&DevInfo::_SCREEN_HEIGHT)));
  AddPostParams(p, Keys::_SCREEN_WIDTH, static_cast<int64_t>(DevInt(&DevInfo::_SCREEN_WIDTH)));
  AddPostParams(p, Keys::_SCREEN_ORIENTATION, static_cast<int64_t>(DevInt(&DevInfo::_SCREEN_ORIENTATION)));
  AddPostParams(p, Keys::_DEVICE_LANGUAGE, Dev(&DevInfo::_DEVICE_LANGUAGE));
  AddPostParams(p, Keys::_OPERATING_SYSTEM_VERSION, Dev(&DevInfo::_OPERATING_SYSTEM_VERSION));
  AddPostParams(p, Keys::_MAKE, Dev(&DevInfo::_MAKE));
  AddPostParams(p, Keys::_MODEL, Dev(&DevInfo::_MODEL));
  AddPostParams(p, Keys::_AD_TYPE_ID, static_cast<int64_t>(EAdUnitType::GetIndex(type)));
  AddPostParams(p, Keys::_QUEUE_RESET, static_cast<int64_t>(isQueueReset ? 1 : 0));
  // For the _CHILDREN rating both fields are left out entirely, not sent empty.
  if (hooks.ContentRating() != EContentRating::_CHILDREN) {
    AddPostParams(p, Keys::_YOB, static_cast<int64_t>(DevInt(&DevInfo::_YOB)));
    AddPostParams(p, Keys::_GENDER, DevInfo::mi_this() ? DevInfo::mi_this()->_GENDER() : std::string("O"));
  }
  return p;
}

void NetRequest::QuratorInit(DL_OnReceive onReceive, EAdUnitType::E type, const std::string& typeList,
                             bool isQueueReset) {
  auto p = GetPostInitOrGs(type, isQueueReset);
  AddPostParams(p, Keys::_AD_TYPE_LIST, typeList);
  // The type travels as the extra object and comes back to the receiver with the text, also when
  // the answer is the reserve's. The receiver must cast it to EAdUnitType::E.
  SendTo(Commands::E::_QURATOR_INIT, std::move(p), std::move(onReceive), std::any(type));
}

void NetRequest::QuratorScenarioGet(DL_OnReceive onReceive, EAdUnitType::E type, bool isQueueReset) {
  // There is no reserve for this command: a failure reaches the receiver as empty text.
  SendTo(Commands::E::_QURATOR_SCENARIO_GET, GetPostInitOrGs(type, isQueueReset), std::move(onReceive),
         std::any(type));
}

void NetRequest::OnInstallRefferer(const std::string& referrer) {
  auto p = GetDefaultParams();
  AddPostParams(p, Keys::_SDK_VERSION_CODE, kSdkVersionFull);
  // An empty referrer leaves the field out, and the install is still reported.
  AddPostParams(p, Keys::_UTM_RAW, referrer);
  SendTo(Commands::E::_EVENT_INSTALL, std::move(p));
}

void NetRequest::SendSessionTime(int sessionTime) {
  auto p = GetDefaultParams();
  AddPostParams(p, Keys::_OPERATING_SYSTEM_VERSION, Dev(&DevInfo::_OPERATING_SYSTEM_VERSION));
  AddPostParams(p, Keys::_BUNDLE_CODE, Dev(&DevInfo::_BUNDLE_CODE));
  AddPostParams(p, Keys::_SESSION_TIME, static_cast<int64_t>(sessionTime));
  AddPostParams(p, Keys::_SDK_VERSION_CODE, kSdkVersionFull);
  SendTo(Commands::E::_SESSION_TIME, std::move(p));
}

void NetRequest::SendEventLoaded(EAdNetworkType::E net, EAdUnitType::E type, int price, const std::string& adId) {
  SendTo(Commands::E::_EVENT_ON_LOADED, SendEventDefault(net, price, adId, type));
}

void NetRequest::SendEventLoadFailed(EAdNetworkType::E net, EAdUnitType::E type, int price, const std::string& adId,
                                     int errorCode) {
  auto p = SendEventDefault(net, price, adId, type);
  // Added even when it is 0, because the integer overload skips nothing.
  AddPostParams(p, Keys::_ERROR_TYPE_INT, static_cast<int64_t>(errorCode));
  SendTo(Commands::E::_EVENT_LOAD_FAILED, std::move(p));
}

void NetRequest::SendEventShowing(EAdNetworkType::E net, EAdUnitType::E type, int price, int ruleId,
                                  const std::string& adId) {
  auto p = SendEventDefault(net, price, adId, type);
  AddPostParams(p, Keys::_ID_RULE, static_cast<int64_t>(ruleId));
  SendTo(Commands::E::_EVENT_SHOWING, std::move(p));
}

void NetRequest::SendEventShowingError(EAdNetworkType::E net, int price, const std::string& adId, EAdUnitType::E type,
                                       const std::string& message) {
  auto p = SendEventDefault(net, price, adId, type);
  // With an empty message the event goes out without this field.
  AddPostParams(p, Keys::_ERROR, message);
  SendTo(Commands::E::_EVENT_SHOW_ERROR, std::move(p));
}

void NetRequest::SendEventClick(EAdNetworkType::E net, EAdUnitType::E type, int price, int ruleId,
                                const std::string& adId) {
  auto p = SendEventDefault(net, price, adId, type);
  AddPostParams(p, Keys::_ID_RULE, static_cast<int64_t>(ruleId));
  SendTo(Commands::E::_EVENT_CLICK, std::move(p));
}

// The type is fixed to _REWARD, so the caller does not pass one. A failed request is not repeated;
// the receiver is called with empty text.
void NetRequest::SendEventRewarded(DL_OnReceive onReceive, EAdNetworkType::E net, int price, int ruleId,
                                   const std::string& adId, bool isIgnore) {
  auto p = SendEventDefault(net, price, adId, EAdUnitType::E::_REWARD);
  AddPostParams(p, Keys::_ID_RULE, static_cast<int64_t>(ruleId));
  AddPostParams(p, Keys::_IGNORE_REWARD, static_cast<int64_t>(isIgnore ? 1 : 0));
  SendTo(Commands::E::_EVENT_REWARD, std::move(p), std::move(onReceive));
}

// Borrows the field layout of the ad events: the button result travels in the price level, the
// question id in the rule id. The empty ad id is left out.
void NetRequest::SendRateAppResult(DL_OnReceive onReceive, EButtonResponse rateResult) {
  auto p = SendEventDefault(EAdNetworkType::E::_CROSS_PROMOTION, static_cast<int>(rateResult), "",
                            EAdUnitType::E::_BANNER);
  AddPostParams(p, Keys::_ID_RULE, static_cast<int64_t>(TRate::LastQuestionId()));
  SendTo(Commands::E::_EVENT_RATE_APP, std::move(p), std::move(onReceive));
}

void NetRequest::Crash(bool isError, const std::string& cls, const std::string& method, const std::string& code,
                       const std::string& message) {
  // The same limit as in Send, tested early so that no report is put together only to be dropped.
  if (ml_netOthers.size() > kQueueLimit - 1) return;
  std::string details = "U_SDK: " + cls + ": " + method + ": " + (isError ? "???" : "!!!");
  // Code "402" and message "x" give "402: x"; without a code the message stands alone.
  std::string report = code + (code.empty() ? "" : ": ") + message;
  SendCrashReport(details, report);
}

void NetRequest::CrashError(const std::string& cls, const std::string& method, const std::string& code,
                            const std::string& message) {
  Crash(true, cls, method, code, message);
}

void NetRequest::CrashWarn(const std::string& cls, const std::string& method, const std::string& code,
                           const std::string& message) {
  Crash(false, cls, method, code, message);
}

void NetRequest::SendCrashReport(const std::string& details, const std::string& error) {
  // The token must go before "&" is replaced: once "?id=42&token=abcd" has become
  // "?id=42$token=abcd", the search for the query no longer finds it.
  std::string report = WithoutSecrets(error);
  ReplaceAll(report, "&", "$");
  auto p = GetDefaultParams();
  AddPostParams(p, Keys::_SDK_VERSION_CODE, kSdkVersionFull);
  AddPostParams(p, Keys::_OPERATING_SYSTEM_VERSION, Dev(&DevInfo::_OPERATING_SYSTEM_VERSION));
  AddPostParams(p, Keys::_MAKE, Dev(&DevInfo::_MAKE));
  AddPostParams(p, Keys::_MODEL, Dev(&DevInfo::_MODEL));
  AddPostParams(p, Keys::_BUNDLE_CODE, Dev(&DevInfo::_BUNDLE_CODE));
  AddPostParams(p, Keys::_CRASH_DETAILS, WithoutSecrets(details));
  AddPostParams(p, Keys::_CRASH_REPORT, report);
  AddPostParams(p, Keys::_TIME, GetTime());
  SendTo(Commands::E::_CRASH_REPORT, std::move(p));
}

void NetRequest::SetEventsUID(Dl_OnEvents onEvents, const std::string& uId) {
  NetBase::SetEventsUID(std::move(onEvents), uId);
}

std::string NetRequest::EventJson(const std::string& name, const std::string& subName, const std::string& extra,
                                  int64_t value, int64_t unixMs) {
  // The ordered type writes the keys in the order they are set here. The value goes out as text
  // and the time as a number: 5 becomes "U3":"5".
  nlohmann::ordered_json j;
  j["U0"] = name;
  j["U1"] = subName;
  j["U2"] = extra;
  j["U3"] = std::to_string(value);
  j["T"] = unixMs;
  return eng::json::Dump(j);
}

void NetRequest::AddEvents(const std::string& name, const std::string& subName, const std::string& extra,
                           int64_t value) {
  // The time is taken when the event is added, so waiting for a batch or a resend does not shift
  // it.
  PushEvent(EventJson(name, subName, extra, value, ThreadTimer::GetUnixTimeStampMiliSeconds()));
}

void NetRequest::LoadTexture(const std::string& url, Dl_OnLoadTexture onLoad) { NetBase::LoadTexture(url, std::move(onLoad)); }

void NetRequest::LoadSprite(const std::string& url, float ppu, Dl_OnLoadSprite onLoad) {
  // Without a pivot the sprite is centred.
  NetBase::LoadSprite(url, ppu, eng::Vec2{0.5f, 0.5f}, std::move(onLoad));
}

void NetRequest::LoadSprite(const std::string& url, float ppu, eng::Vec2 pivot, Dl_OnLoadSprite onLoad) {
  NetBase::LoadSprite(url, ppu, pivot, std::move(onLoad));
}

}  // namespace sdk
