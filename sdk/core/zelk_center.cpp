/*
 * Builds the SDK object, starts the SDK's services on it and links them together. Create makes the
 * object from the template or from defaults, lays the settings document over its fields and calls
 * Init, which creates the singletons, wires their hooks and starts a deadline routine. The
 * curator's callback or that deadline then leads to OnQuratorInitFirst, which makes views and
 * scenarios and reports the result. Parts find each other through static pointers that may be
 * null, so hooks and game calls check them when they run. UseFullSdk adds a desktop plugin where
 * no platform bridge exists.
 */
#include "sdk/core/zelk_center.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/type_registry.h"
#include "engine/platform/device.h"
#include "engine/platform/http.h"
#include "engine/platform/java_bridge.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"
#include "engine/scene/scene.h"
#include "sdk/ads/ad_units_data.h"
#include "sdk/ads/ads_env.h"
#include "sdk/ads/qurator.h"
#include "sdk/ads/scenario.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/facades/zelk_facades.h"
#include "sdk/core/routine_host.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/sdk_hooks.h"
#include "sdk/core/thread_timer.h"
#include "sdk/core/umtd.h"
#include "sdk/core/zelk_ads.h"
#include "sdk/core/zelk_preloader.h"
#include "sdk/core/zsdk.h"
#include "sdk/net/net_request.h"
#include "sdk/platforms/desktop_advert.h"
#include "sdk/platforms/desktop_plugin.h"
#include "sdk/platforms/main_thread.h"
#include "sdk/ui/a_view.h"
#include "sdk/ui/fader.h"
#include "sdk/ui/locales.h"
#include "sdk/ui/view_resources.h"
#include "sdk/ui/views_full_screens.h"
#include "sdk/ui/types.h"
#include "sdk/ui/view_ad_units.h"
#include "sdk/ui/view_hooks.h"
#include "sdk/ui/zelk_views.h"

namespace sdk {

namespace {

// An empty path means that Create uses kTemplate; a filled one is taken as a complete asset path,
// without TemplateAssetPath's mapping.
std::string& TemplateOverride() {
  static std::string path;
  return path;
}

// Percent-encoding of a query value (unreserved characters stay).
std::string QueryValue(const std::string& text) { return eng::http::PercentEncode(text); }

// The scenarios behind the advertising facade.
class ScenarioLink final : public IAdScenarios {
 public:
  // The scenario is looked up again on each call, because one exists only for a type that was
  // switched on at start-up and a reset can remove it. A missing banner scenario turns the call
  // into a no-op.
  void BannerShow() override {
    if (auto* b = ScenarioBanner::mc_this()) b->Show();
  }
  void BannerHide() override {
    if (auto* b = ScenarioBanner::mc_this()) b->Hide();
  }
  void BannerSetGravity() override {
    if (auto* b = ScenarioBanner::mc_this()) b->SetGravity();
  }
  // Goes to the views and not to the banner scenario, so the strip can be coloured even when no
  // banner scenario exists.
  void BannerFonColor(eng::Color c) override {
    if (IPromotionViews* v = AdsEnv::Get().views) v->SetBannerFonColor(c);
  }
  EAdUnitStatus InterstitialIsReady() override {
    auto* s = ScenarioInterstitial::mc_this();
    return s ? s->IsReady() : EAdUnitStatus::_NULL;
  }
  void InterstitialShow(DL_OnBeforeShowing before, DL_OnInterstitialClosed closed) override {
    if (auto* s = ScenarioInterstitial::mc_this()) {
      s->Show(std::move(before), std::move(closed));
      return;
    }
    // With no scenario the request still gets its one answer, and the trace still shows a request
    // paired with a close. The before callback is not run, since nothing is about to be shown.
    eng::trace::Emit("interstitial_request");
    eng::trace::Emit("interstitial_closed", {{"status", EnumName(EAdUnitStatus::_NULL)}});
    if (closed) closed(EAdUnitStatus::_NULL);
  }
  int RewardGetTimeToShowing() override {
    auto* s = ScenarioReward::mc_this();
    return s ? s->RewardGetTimeToShowing() : 0;
  }
  EAdUnitStatus RewardIsReady() override {
    auto* s = ScenarioReward::mc_this();
    return s ? s->IsReady() : EAdUnitStatus::_NULL;
  }
  void RewardShow(DL_OnRewardFinished cb, bool ignore, const std::string& key, const std::string& value) override {
    if (auto* s = ScenarioReward::mc_this()) {
      s->Show(std::move(cb), ignore, key, value);
      return;
    }
    // False means no reward; key and value go back unchanged so the caller can tell which request
    // this answers.
    if (cb) cb(false, key, value);
  }
};

// ZelkAds keeps a plain pointer to this object. Being a function-local static, it outlives every
// SDK object and needs no owner.
ScenarioLink& Scenarios() {
  static ScenarioLink link;
  return link;
}

// Looks at the top level first and then inside "sdk", so with {"zelk": A, "sdk": {"zelk": B}} the
// result is A. The pointer refers into doc and is valid only while doc lives unchanged. A member
// that is present but null gives a non-null pointer, so callers still check the type.
const nlohmann::json* MemberOf(const nlohmann::json& doc, const char* name) {
  if (!doc.is_object()) return nullptr;
  if (auto it = doc.find(name); it != doc.end()) return &*it;
  if (auto s = doc.find("sdk"); s != doc.end() && s->is_object())
    if (auto it = s->find(name); it != s->end()) return &*it;
  return nullptr;
}

// The stored number is inverted: 0 is on and anything else is off. A key that is not there yet is
// written as 0, so a first read reports on and leaves the key in the preferences.
bool ReadSwitch(const char* key) {
  auto& prefs = eng::Prefs::Instance();
  if (!prefs.HasKey(key)) prefs.SetInt(key, 0);
  return prefs.GetInt(key, 0) == 0;
}

}  // namespace

// ---- creation ----

StoreAddresses& ZelkCenter::Addresses() {
  static StoreAddresses a;
  return a;
}

std::string ZelkCenter::TemplateAssetPath(const std::string& name) {
  // "Zelk/<name>" templates live under the SDK's asset folder.
  std::string rest = name;
  // The test matches the prefix at position 0 only, and 5 is the length of "Zelk/". A name without
  // the prefix is kept whole: "other" gives "sdk/other.json".
  if (rest.rfind("Zelk/", 0) == 0) rest = rest.substr(5);
  return "sdk/" + rest + ".json";
}

void ZelkCenter::SetTemplateForTests(std::string assetPath) { TemplateOverride() = std::move(assetPath); }

// Only the current instance withdraws itself; destroying another ZelkCenter must not disconnect
// the live one. The facade and the routine host are compared as well, so one that somebody else
// has published since stays in place.
ZelkCenter::~ZelkCenter() {
  if (mi_this == this) {
    mi_this = nullptr;
    if (ZelkFacades::Center() == static_cast<IZelkCenter*>(this)) ZelkFacades::PublishCenter(nullptr, nullptr);
    if (GetRoutineHost() == this) SetRoutineHost(nullptr);
  }
}

// Clears static state only and destroys no component. After it Instance() is null, so the next
// Create builds a new object instead of answering _ALREADY_INSTALLED.
void ZelkCenter::ResetForTests() {
  mi_this = nullptr;
  dialogs_ = nullptr;
  TemplateOverride().clear();
  SetRoutineHost(nullptr);
  ZSDK::ResetForTests();
  ZelkAds::ResetForTests();
  Qurator::ResetForTests();
  ScenarioBanner::ResetForTests();
  ScenarioInterstitial::ResetForTests();
  ScenarioReward::ResetForTests();
  NetRequest::ResetForTests();
  ThreadTimer::ResetForTests();
  DevInfo::ResetForTests();
  dbLocal::ResetForTests();
  SdkHooks::Reset();
  AdsEnv::Reset();
  ui::ViewHooks::Reset();
  ui::ZelkViews::ResetForTests();
  ui::ViewAdUnits::ResetStaticsForTests();
  ui::Fader::ResetForTests();
  ui::ViewResources::ResetForTests();
  ui::ViewsFullScreens::ResetForTests();
  ui::Locales::ResetForTests();
  ui::AView::ResetForTests();
  ZelkFacades::Reset();
}

// Matches each key of the block to a registered field by name. A refused key does not stop the
// loop: the others are still applied and the result is false at the end. A document without the
// block counts as success.
bool ZelkCenter::ApplySettings(const nlohmann::json& document, eng::GameObject& sdkObject) {
  const nlohmann::json* block = MemberOf(document, "zelk");
  if (!block) return true;
  if (!block->is_object()) {
    eng::log::Warn("sdk config: \"zelk\" is not an object; the template's settings stay");
    return false;
  }
  // The order decides who gets a key: ZelkAds is asked first, and a name it knows is not offered
  // to ZelkCenter. Either entry may be null when the object lacks that component.
  eng::Component* targets[] = {sdkObject.GetComponent<ZelkAds>(), sdkObject.GetComponent<ZelkCenter>()};
  bool ok = true;
  for (auto it = block->begin(); it != block->end(); ++it) {
    const std::string& key = it.key();
    if (!key.empty() && key[0] == '_') continue;  // a comment
    bool found = false;
    for (eng::Component* c : targets) {
      // A component whose type or field is not registered is passed over, and the next one gets
      // its chance.
      if (!c) continue;
      const eng::ComponentType* type = eng::Types::Of(*c);
      const eng::FieldDesc* field = type ? type->FindField(key) : nullptr;
      if (!field) continue;
      found = true;
      eng::FieldContext ctx;
      if (!field->parse(*c, it.value(), ctx)) {
        // The value itself is never logged: it may be the account token.
        eng::log::Warn("sdk config: zelk." + key + ": " + ctx.error + "; the template's value stays");
        ok = false;
      }
      // The key has found its owner, even when the value was refused, so it is not reported as
      // unknown below.
      break;
    }
    if (!found) {
      eng::log::Warn("sdk config: zelk." + key + " is not a setting of the SDK; ignored");
      ok = false;
    }
  }
  return ok;
}

// Does the whole synchronous part of the start-up. On the normal path _onResult is handed to Init
// and called later from OnQuratorInitFirst; only the case of an existing SDK is answered right
// here.
void ZelkCenter::Create(DL_OnResult _onResult) {
  if (mi_this) {
    if (_onResult) _onResult(EZelkResult::_ALREADY_INSTALLED);
    return;
  }
  const std::string path = TemplateOverride().empty() ? TemplateAssetPath(kTemplate) : TemplateOverride();
  eng::World* world = eng::World::Current();
  if (!world) {
    eng::log::Error("ERROR.. 001: no world to create the SDK in");
    return;
  }
  ZelkCenter* center = nullptr;
  std::string problem;
  if (!eng::Resources::Exists(path)) {
    problem = "the SDK template " + path + " is missing";
  } else {
    eng::SceneLoader loader(*world);
    nlohmann::json instance = {{"name", "zelkCenter"}, {"transform", {{"position", {0, 10, 0}}, {"rotation", 0}}}};
    eng::SceneLoadResult loaded = loader.InstantiatePrefab(path, instance);
    if (loaded.ok() && !loaded.roots.empty()) center = loaded.roots[0]->GetComponent<ZelkCenter>();
    // Covers both failures: a template that did not load, and one that loaded but whose first root
    // has no ZelkCenter.
    if (!center) {
      problem = loaded.ok() ? std::string("the SDK template has no ZelkCenter") : loaded.Summary();
      for (eng::GameObject* root : loaded.roots) root->SetActive(false);  // a half-made object stays out of the way
    }
  }
  if (!center) {
    // The game must not wait behind the preloader for an SDK that never comes: the SDK
    // starts from its built-in defaults (every advert off), and the settings document
    // still applies on top.
    eng::log::Error("ERROR.. 001: " + problem + "; the SDK starts with its built-in defaults");
    center = CreateDefaultObject(*world);
  }
  // Must come before Init, which reads the account, token, store type, rating and test flag from
  // these fields to build its services.
  ApplySettings(SdkConfig::OverrideDocument(), *center->gameObject());
  center->Init(std::move(_onResult));
}

// Uses the same name and position as the template instance. ZelkAds comes with its field defaults,
// where every network and advert type is off, so no scenario is created unless the settings
// document switches one on.
ZelkCenter* ZelkCenter::CreateDefaultObject(eng::World& world) {
  eng::GameObject* object = world.CreateObject("zelkCenter");
  object->transform()->setLocalPosition({0, 10, 0});
  object->AddComponent<UMTD>();
  ZelkCenter* center = object->AddComponent<ZelkCenter>();
  object->AddComponent<ZelkAds>();
  return center;
}

// The order matters. The instance, the facade and the callback are stored before any service that
// could call back is created; the advertising settings are published before the services built
// from them; and the hooks are wired before ZSDK is created and asked for the client id, so its
// answers have somewhere to go.
void ZelkCenter::Init(DL_OnResult _onResult) {
  // The SDK object is made at run time, outside every scene file, so loading the next
  // scene leaves it in place.
  eng::Device::Instance().setSleepTimeout(eng::kSleepNever);
  mi_this = this;
  ZelkFacades::PublishCenter(this, this);
  mDL_onResult = std::move(_onResult);
  SetRoutineHost(this);
  main_thread::Mark();
  // The template or the scene may already have brought a dispatcher, and a second would be a
  // hazard: destroying either one clears the shared instance.
  if (!UMTD::Exists()) gameObject()->AddComponent<UMTD>();

  dbLocal::Create();
  // Captures nothing and asks mi_this when it runs, so a callback that arrives after the SDK
  // object is gone does nothing.
  Qurator::Create([] {
    if (mi_this) mi_this->OnQuratorInitFirst();
  });
  ZelkAds* ads = GetComponent<ZelkAds>();
  // The replacement has every advert switch at false, so OnQuratorInitFirst creates no scenarios
  // while the rest of the start-up still finds a facade to read.
  if (!ads) {
    eng::log::Error("ZelkCenter: the SDK object has no ZelkAds; every advert is switched off");
    ads = gameObject()->AddComponent<ZelkAds>();
  }
  ads->Publish();
  WireHooks();
  ThreadTimer::Create();
  // Id and token are encoded so that a reserved character cannot break up the query: a token "a&b"
  // is sent as "a%26b" and not read as two parameters.
  NetRequest::Create(this,
                     "?id=" + QueryValue(ads->m_zelkAdsAccountId) + "&token=" + QueryValue(ads->m_zelkAdsToken));
  DevInfo::Create(ads->GetPackageName(), ads->_eStoreType());
  ZSDK::Create(ads->m_isTesting, ads->me_contentRating);
  ZSDK::Instance()->GetClientID();
  StartRoutine(IEStartupDeadline(), "IEStartupDeadline");
}

// Ends a start-up that is still waiting after 2.5 seconds. OnQuratorInitFirst empties
// mDL_onResult, so a filled callback here means that no result has been reported yet.
eng::Routine ZelkCenter::IEStartupDeadline() {
  co_await eng::WaitSeconds(kStartupDeadline);
  // The second test stops a routine whose centre is no longer the current one, for example after
  // ResetForTests.
  if (!mDL_onResult || mi_this != this) co_return;
  // Whatever the servers, the plugin or the networks are doing, the game goes on; the
  // curator hands its rules to the scenarios when they arrive.
  eng::log::Warn("SDK start-up: no answer in " + std::to_string(static_cast<int>(kStartupDeadline * 1000)) +
                 " ms; the game goes on and what comes later is applied when it arrives");
  // This call may itself lead to OnQuratorInitFirst through the callback given to Qurator::Create.
  // The callback is therefore tested again on the next line.
  if (Qurator* q = Qurator::mi_this()) q->FinishStartupNow();
  if (mDL_onResult) OnQuratorInitFirst();
}

// Connects services that do not know each other. The lambdas capture nothing and look up each
// singleton when called, so they hold no pointer that could dangle once an SDK object is
// destroyed.
void ZelkCenter::WireHooks() {
  SdkHooks& hooks = SdkHooks::Get();
  hooks.isTesting = [] { return ZelkAds::Instance() && ZelkAds::Instance()->m_isTesting; };
  // Without a facade the answer is the children's rating, which is also the default of the ZelkAds
  // field.
  hooks.contentRating = [] {
    return ZelkAds::Instance() ? ZelkAds::Instance()->me_contentRating : EContentRating::_CHILDREN;
  };
  hooks.isTypeInUse = [](EAdUnitType::E t) { return AdsEnv::IsTypeInUse(t); };
  hooks.setContentRating = [](EContentRating r) {
    if (IZSDK* z = ZSDK::mi_this()) z->SetContentRating(r);
  };
  // One half of a round trip: the request to start a network goes to ZSDK here, and its outcome
  // returns to the curator through links.onNetworkInit below.
  AdsEnv::Get().networkInit = [](EAdNetworkType::E n) {
    if (IZSDK* z = ZSDK::mi_this()) z->AddNetworkInit(n);
  };
  ZSDKLinks& links = ZSDK::Links();
  links.onCuratorInit = [](const std::string& json, EAdUnitType::E type) {
    if (Qurator* q = Qurator::mi_this()) q->OnInit(json, type);
  };
  links.onNetworkInit = [](EAdNetworkType::E n, bool ok) {
    if (Qurator* q = Qurator::mi_this()) q->OnAddNetworkInit(n, ok);
  };
  links.onOrientation = [](ScreenOrientation o) {
    if (ui::IZelkViews* v = ui::ZelkViews::_this()) v->ChangeOrientation(o);
  };
  // The curator's cross-promotion settings reach the SDK's own advert screens.
  hooks.setCrossPromotionSizes = [](const CrossPromotionSizes& s) {
    ui::ViewAdUnits::Set(s.bannerIoScreenH, s.bannerIoScreenW, s.bannerIconH, s.bannerScreenH, s.bannerScreenW);
    ui::ViewAdUnits::Set(s.interIconH, s.interScreenH, s.interScreenW);
  };
  AdsEnv::Get().clickDomain = [](const std::string& click) { ui::ViewAdUnits::SetUrlDomins(click); };
  LoaderReward::UseHttpVideoSource();
  ui::ViewHooks::Get().bannerPause = [](bool paused) {
    if (auto* b = ScenarioBanner::mc_this()) b->SetPause(paused);
  };
}

// Second half of the start-up, reachable from both the curator's callback and the deadline.
// created_ lets the first caller through and turns later ones into no-ops, so views and scenarios
// are made once per object.
void ZelkCenter::OnQuratorInitFirst() {
  if (created_) return;
  created_ = true;
  eng::Device::Instance().setTargetFrameRate(60);
  ui::ZelkViews::Create();
  ZelkAds* ads = ZelkAds::Instance();
  if (ads && ads->m_bannerIsUse) ScenarioBanner::Create();
  if (ads && ads->m_interstitialIsUse) ScenarioInterstitial::Create();
  if (ads && ads->m_rewardIsUse) ScenarioReward::Create();
  // Set after the scenarios are created, so the facade starts to forward requests once those
  // switched on exist. For the others ScenarioLink gives its own answers.
  ZelkAds::SetScenarios(&Scenarios());
  if (ThreadTimer* timer = ThreadTimer::mi_this()) timer->Init(this);
  // Without an events id the channel is not opened and m_isEventsActive is not raised here, so
  // AddEvents drops what it is given.
  if (!m_eventsUID.empty()) {
    if (INetRequest* net = NetRequest::mi_this())
      net->SetEventsUID(
          [](bool active) {
            if (mi_this) mi_this->m_isEventsActive = active;
          },
          m_eventsUID);
  }
  eng::trace::Emit("sdk_created");
  eng::log::Info(std::string("SDK ") + M_SDK_VERSION_FULL + " created");
  // The member is emptied before the call, so code run by the callback sees the start-up as
  // finished. The explicit nullptr is needed because a moved-from std::function is left in an
  // unspecified state.
  auto cb = std::move(mDL_onResult);
  mDL_onResult = nullptr;
  if (cb) cb(EZelkResult::_INSTA);
}

// Passes the change to the active-time counter; before Init has created it, a pause or resume has
// no effect.
void ZelkCenter::OnApplicationPause(bool _isPause) {
  if (ThreadTimer* timer = ThreadTimer::mi_this()) timer->OnAppPause(_isPause);
}

// ---- settings ----

bool ZelkCenter::GetMusic() { return ReadSwitch(mk_music); }
bool ZelkCenter::GetSound() { return ReadSwitch(mk_sound); }
// Writes the inverted form that ReadSwitch expects: SetMusic(false) stores 1, and GetMusic then
// compares 1 with 0 and returns false.
void ZelkCenter::SetMusic(bool on) { eng::Prefs::Instance().SetInt(mk_music, on ? 0 : 1); }
void ZelkCenter::SetSound(bool on) { eng::Prefs::Instance().SetInt(mk_sound, on ? 0 : 1); }

// English stands in while no locales object exists, which lets callers ask before the views are
// made.
int ZelkCenter::GetLanguage() {
  if (ui::ILocales* l = ui::Locales::_this()) return l->GetLanguage();
  return static_cast<int>(eng::SystemLanguage::English);
}

void ZelkCenter::ShowSetting(DL_OnBeforeShowing _onBeforeShowing, DL_OnDone _onFinish) {
  // The callbacks are passed by copy and not moved, so _onFinish can still be called when the
  // dialog refuses. The caller gets its finish either way and does not wait for a screen that will
  // not open.
  if (dialogs_ && dialogs_->ShowSetting(_onBeforeShowing, _onFinish)) return;
  eng::log::Info("ZelkCenter: no settings screen");
  if (_onFinish) _onFinish();
}

// With no dialog, or one that returns false, the user is treated as having backed out.
void ZelkCenter::RateApp(DL_OnButtonResponce cb) {
  if (dialogs_ && dialogs_->RateApp(cb)) return;
  if (cb) cb(EButtonResponse::_ESC);
}

void ZelkCenter::AppQuitTry(DL_OnButtonResponce cb) {
  if (dialogs_ && dialogs_->AppQuitTry(cb)) return;
  eng::log::Info("ZelkCenter: no quit confirmation screen");
  if (cb) cb(EButtonResponse::_ESC);
}

// With no device information this returns without calling cb, so a caller must not block on the
// answer.
void ZelkCenter::GetData(DL_OnGetData cb) {
  DevInfo* dev = DevInfo::mi_this();
  if (!cb || !dev) return;
  const EStoreType store = ZelkAds::mi_this() ? ZelkAds::mi_this()->_eStoreType() : EStoreType::_GOOGLE_PLAY;
  cb(dev->_CLIENT_ID(), dev->_CLIENT_TYPE(), dev->_STORE_TYPE(), dev->_OPERATING_SYSTEM_VERSION(),
     dev->_PACKAGE_NAME(), dev->_BUNDLE_CODE(), dev->_DEVICE_LANGUAGE(), store);
}

void ZelkCenter::ChangeOrientation(ScreenOrientation o) {
  if (IZSDK* z = ZSDK::mi_this()) z->ChangeOrientation(o);
}

void ZelkCenter::AddEvents(const std::string& name, const std::string& subName, const std::string& extra, int value) {
  // Events sent before the channel has reported itself active are dropped, not queued for later.
  if (!m_isEventsActive) return;
  if (INetRequest* net = NetRequest::mi_this()) net->AddEvents(name, subName, extra, value);
}

// ZSDK handles the exit when it exists; the device call is the way out when the SDK was not
// started.
void ZelkCenter::AppQuit() {
  if (IZSDK* z = ZSDK::mi_this()) {
    z->AppQuit();
  } else {
    eng::Device::Instance().Quit();
  }
}

// ---- links ----

namespace {
// These helpers work without a facade too: the store is then taken as Google Play and the package
// is the application's own id.
EStoreType Store() { return ZelkAds::mi_this() ? ZelkAds::mi_this()->_eStoreType() : EStoreType::_GOOGLE_PLAY; }
std::string Package() { return ZelkAds::mi_this() ? ZelkAds::mi_this()->GetPackageName() : eng::Device::Instance().appId(); }
void Open(const std::string& address) {
  if (!address.empty()) eng::Device::Instance().OpenURL(address);
}
}  // namespace

// Builds the address from the current store. Huawei ids get a leading "C", so a Package() of "123"
// ends the address as "C123". A store without a case gives an empty string, for which Open does
// nothing.
std::string ZelkCenter::UrlRateApp() {
  const StoreAddresses& a = Addresses();
  switch (Store()) {
    case EStoreType::_GOOGLE_PLAY: return a.googlePlayDetails + QueryValue(Package());
    case EStoreType::_HUAWEI: return a.huaweiShare + "C" + QueryValue(Package());
    case EStoreType::_AMAZON: return a.amazonProduct + QueryValue(Package());
    default: return "";
  }
}

// The folder brings its own slashes, so m_urlYourSite is expected without one at the end: site "S"
// on Huawei with package "p" gives "S/huawei/p". No configured site gives an empty string.
std::string ZelkCenter::UrlSite() const {
  if (m_urlYourSite.empty()) return "";
  const char* folder = "";
  switch (Store()) {
    case EStoreType::_GOOGLE_PLAY: folder = "/googlePlay/"; break;
    case EStoreType::_HUAWEI: folder = "/huawei/"; break;
    case EStoreType::_AMAZON: folder = "/amazon/"; break;
    default: break;
  }
  return m_urlYourSite + folder + QueryValue(Package());
}

std::string ZelkCenter::UrlMoreGames() const {
  const StoreAddresses& a = Addresses();
  switch (Store()) {
    // The store reads "pub:" as the search kind: it stays as it is, the name is encoded.
    case EStoreType::_GOOGLE_PLAY: return a.googlePlaySearch + "pub:" + QueryValue(m_developerName);
    // StoreAddresses has no developer search for Huawei, so this opens the app's own page, the
    // same address as UrlRateApp.
    case EStoreType::_HUAWEI: return a.huaweiShare + "C" + QueryValue(Package());
    case EStoreType::_AMAZON: return a.amazonSearch + QueryValue(m_developerName);
    default: return "";
  }
}

void ZelkCenter::RateAppGotoMarket() { Open(UrlRateApp()); }

void ZelkCenter::OpenSite() {
  eng::log::Info("Click: OpenSite");
  Open(UrlSite());
}

void ZelkCenter::MoreGames() { Open(UrlMoreGames()); }

void ZelkCenter::SharedLink(const std::string& title, const std::string& link) {
  if (IZSDK* z = ZSDK::mi_this()) z->SharedLink(title, link);
}

void ZelkCenter::SharedImage(const std::string& titleOrUrl, const std::string& imageName,
                             const std::string& imageType) {
  if (IZSDK* z = ZSDK::mi_this()) z->SharedImage(titleOrUrl, imageName, imageType);
}

// The answer comes from ZSDK; when there is none, cb is not called.
void ZelkCenter::CheckPermissionCamera(DL_OnCheckPermissionCamera cb) {
  if (IZSDK* z = ZSDK::mi_this()) z->CheckPermissionCamera(std::move(cb));
}

// ---- the full SDK for the preloader ----

namespace {

// Sole owner of the desktop plugin. The bridge and the components on the SDK object hold plain
// pointers to it, so it must outlive them; the static in Desktop() keeps it until it is replaced
// or the process ends.
struct DesktopParts {
  std::unique_ptr<DesktopPlugin> plugin;
};

DesktopParts& Desktop() {
  static DesktopParts d;
  return d;
}

DesktopPluginConfig PluginSettings() {
  // The assets' settings file first, then the settings document member by member.
  nlohmann::json merged = nlohmann::json::object();
  // A missing asset file is normal and passes silently; one that exists but cannot be read is
  // logged, and the merge goes on from an empty object.
  if (eng::Resources::Exists(SdkConfig::kAssetPath)) {
    std::string error;
    if (auto doc = eng::Resources::ReadJson(SdkConfig::kAssetPath, &error)) {
      if (const nlohmann::json* p = MemberOf(*doc, "plugin"); p && p->is_object()) merged = *p;
    } else {
      eng::log::Warn("sdk config: " + error);
    }
  }
  if (const nlohmann::json* p = MemberOf(SdkConfig::OverrideDocument(), "plugin")) {
    // The merge is one level deep: {"a": 1, "b": 2} updated with {"b": 3} gives {"a": 1, "b": 3},
    // while a nested object is replaced as a whole.
    if (p->is_object()) merged.update(*p);
    else eng::log::Warn("sdk config: \"plugin\" is not an object; ignored");
  }
  // The test advert closes by itself after its show time, in a window too ("never_close"
  // keeps it for a person to close).
  return DesktopPluginConfig::FromJson({{"plugin", merged}});
}

}  // namespace

// The types are registered first, because ApplySettings finds fields through the type registry.
// The creator itself runs later, when the preloader asks for the SDK.
void UseFullSdk() {
  RegisterZelkCenterTypes();
  ZelkPreloader::SetCreator([](DL_OnResult onResult) {
    // Must be read before Create, after which an instance normally exists in both cases. It keeps
    // a repeated request from making a second plugin and adding the desktop components again.
    const bool existed = ZelkCenter::Instance() != nullptr;
    DesktopPlugin* desktop = nullptr;
    if (!existed && !eng::JavaBridge::Instance()) {
      Desktop().plugin = std::make_unique<DesktopPlugin>(PluginSettings());
      desktop = Desktop().plugin.get();
      // The bridge is installed before Create, because Init already creates ZSDK and requests the
      // client id.
      eng::JavaBridge::SetInstance(desktop);
    }
    // The plugin answers from its pump, so the pump exists before the first request.
    ZelkCenter::Create([onResult](EZelkResult r) {
      if (onResult) onResult(r);
    });
    ZelkCenter* center = ZelkCenter::Instance();
    // Needs the object that Create has just made, and center is still null if there was no world.
    // With a real platform bridge desktop is null and these parts are left out.
    if (!existed && center && desktop) {
      center->gameObject()->AddComponent<DesktopPluginPump>()->plugin = desktop;
      center->gameObject()->AddComponent<DesktopAdvertScreen>()->plugin = desktop;
      center->gameObject()->AddComponent<DesktopBannerStrip>()->plugin = desktop;
    }
  });
}

void RegisterZelkCenterTypes() {
  RegisterPreloaderTypes();
  RegisterZelkAdsTypes();
  RegisterAdsTypes();
  ui::RegisterViewTypes();
  // ApplySettings can set only fields listed here; one that is left out is reported as not a
  // setting. m_isEventsActive is not listed, so a document cannot switch events on by itself.
  eng::Types::Add<ZelkCenter>("ZelkCenter")
      .field("m_eventsUID", &ZelkCenter::m_eventsUID)
      .field("m_developerName", &ZelkCenter::m_developerName)
      .field("m_urlYourSite", &ZelkCenter::m_urlYourSite);
  eng::Types::Add<UMTD>("UMTD");
  eng::Types::Add<DesktopPluginPump>("DesktopPluginPump");
  eng::Types::Add<DesktopAdvertScreen>("DesktopAdvertScreen");
  eng::Types::Add<DesktopBannerStrip>("DesktopBannerStrip");
}

}  // namespace sdk
