/*
 * Runs the advertising code against fakes that a test controls step by step. SetUp installs the
 * fakes and rebuilds the SDK singletons, and TearDown removes them, so a test can call the pair by
 * hand to start afresh between table cases. A test sets switches, network answers or a unit
 * script, then calls CreateQurator and feeds scenario text built by the helpers at the end. The
 * SDK calls back through AdsEnv hooks, which record initialisations and create FakeUnit objects;
 * the test reports through a unit's listener and moves time with Frame.
 */
#pragma once
// A test bed for the advertising part of the SDK: a world at a fixed 0.1 s per frame
// whose device clock follows the game clock, a memory preference store, a scripted HTTP
// client, the transport, a dispatcher, the active-time counter, an advertising
// configuration the test sets, and scripted plugin units and network answers.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/device.h"
#include "engine/platform/fake_http.h"
#include "engine/platform/prefs.h"
#include "sdk/ads/ads_env.h"
#include "sdk/ads/loader_ad_unit.h"
#include "sdk/ads/qurator.h"
#include "sdk/ads/scenario.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/core/facades/i_zelk_ads.h"
#include "sdk/core/routine_host.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/sdk_hooks.h"
#include "sdk/core/thread_timer.h"
#include "sdk/core/umtd.h"
#include "sdk/net/net_request.h"
#include "sdk/platforms/main_thread.h"

namespace adstest {

using N = sdk::EAdNetworkType::E;
using T = sdk::EAdUnitType::E;
using S = sdk::EAdUnitStatus;

// Wall-clock time of game second zero, in milliseconds. Frame adds the game time to it, so the
// first frame runs at kStartMs + 100.
inline constexpr int64_t kStartMs = 1700000000000;

// The getters read the fields at the moment of the call, and the SDK gets a pointer to this
// object, so a test can flip a switch halfway through.
struct FakeConfig : sdk::IZelkAdsGet {
  bool testing = false;
  std::map<N, bool> networks{{N::_CROSS_PROMOTION, true}, {N::_EXCHANGE, true}, {N::_ZELK_ADVERTISING, true},
                             {N::_ADMOB, true},           {N::_FACEBOOK, true}, {N::_ENGINE_ADS, true},
                             {N::_HUADS, true},           {N::_APPLOVIN, true}, {N::_IRON_SOURCE, true}};
  bool banner = true, interstitial = true, reward = true;
  int period = 30;
  sdk::EGravity gravity = sdk::EGravity::BOTTOM;

  // A network missing from the map counts as off, because operator[] inserts false for it; that
  // insertion is also why this method is not const.
  bool On(N n) { return networks[n]; }
  bool _isTesting() override { return testing; }
  bool _isCrossPromotion() override { return On(N::_CROSS_PROMOTION); }
  bool _isExchange() override { return On(N::_EXCHANGE); }
  bool _isZelkAdvertising() override { return On(N::_ZELK_ADVERTISING); }
  bool _isAdmob() override { return On(N::_ADMOB); }
  bool _isFacebook() override { return On(N::_FACEBOOK); }
  bool _isEngineAds() override { return On(N::_ENGINE_ADS); }
  bool _isHuAds() override { return On(N::_HUADS); }
  bool _isAppLovin() override { return On(N::_APPLOVIN); }
  bool _isIronSource() override { return On(N::_IRON_SOURCE); }
  bool _bannerIsUse() override { return banner; }
  eng::Color _backgroungColor() override { return {0, 0, 0, 1}; }
  sdk::EGravity _eBannerGravity() override { return gravity; }
  bool _interstitialIsUse() override { return interstitial; }
  int _interstitialPeriodShow() override { return period; }
  bool _rewardIsUse() override { return reward; }
};

// A plugin unit whose calls are recorded and whose reports the test makes.
struct FakeUnit : sdk::IClientAdUnit {
  T kind;
  N network;
  sdk::IOnClientAdUnit* listener;
  std::vector<std::string> calls;
  // Copied from the fixture's unitScript_ when the unit is created, so replacing the script later
  // does not affect units that already exist.
  std::function<void(FakeUnit&, const std::string& call)> onCall;  // scripted behaviour
  FakeUnit(T k, N n, sdk::IOnClientAdUnit* l) : kind(k), network(n), listener(l) {}
  // The call is logged before the script runs, so a script that inspects calls finds the current
  // one at the back.
  void Record(const std::string& c) {
    calls.push_back(c);
    if (onCall) onCall(*this, c);
  }
  void SetGravity(sdk::EGravity g) override { Record("gravity " + std::to_string(sdk::ToInt(g))); }
  // Logged with id and price, for example "load b-hi 2", which lets a test check the id chosen for
  // a price.
  void Load(const std::string& id, sdk::EAdUnitPrice p) override {
    Record("load " + id + " " + std::to_string(sdk::ToInt(p)));
  }
  void Load(N, std::shared_ptr<const sdk::RuleCrossData>, int) override { Record("load creative"); }
  void Show(int t) override { Record("show " + std::to_string(t)); }
  void Hide() override { Record("hide"); }
  void Destroy() override { Record("destroy"); }
  // Matches at the start of the text only: Count("load") counts both "load i-hi 2" and "load
  // creative".
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (auto& c : calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

class AdsTest : public ::testing::Test {
 public:
  // Clears the recorded state first because table tests call TearDown and SetUp on the same
  // fixture object, where members keep the values of the previous case.
  void SetUp() override {
    cfg_ = FakeConfig{};
    answers_.clear();
    initCalls_.clear();
    laterInits_.clear();
    units_.clear();
    created_ = 0;
    sdk::main_thread::Mark();
    eng::Time::Reset();
    eng::Time::SetFixedFrameTime(0.1f);
    prefs_ = std::make_unique<eng::Prefs>();
    eng::Prefs::SetInstance(prefs_.get());
    device_.SetScreenSize(1080, 1920);
    device_.SetFixedTime(kStartMs);
    eng::Device::SetInstance(&device_);
    eng::Http::SetInstance(&http_);
    // Reports and ad events are accepted (a failing head would hold the queue back).
    for (const char* path : {"/report", "/api/ETAdLoaded", "/api/ETLoadFailed", "/api/ETShow", "/api/ETShowError",
                             "/api/ETClick"})
      http_.Set(path, eng::FakeResponse::Ok());
    // The scripted client is keyed by path, so giving all the roles one local address does not mix
    // up their answers.
    sdk::SetConfigOverride({{"servers",
                             {{"curator", "http://127.0.0.1:9"},
                              {"static_init", "http://127.0.0.1:9"},
                              {"session", "http://127.0.0.1:9"},
                              {"event", "http://127.0.0.1:9"},
                              {"crash_report", "http://127.0.0.1:9"},
                              {"events", "http://127.0.0.1:9/eNN"}}}});
    world_ = std::make_unique<eng::World>();
    // One object carries both the routine host and the dispatcher, so a single world step drives
    // both.
    eng::GameObject* go = world_->CreateObject("Sdk");
    host_ = go->AddComponent<sdk::RoutineHostComponent>();
    // The queue is static and outlives a world; whatever an earlier run left in it must not reach
    // this one.
    sdk::UMTD::ClearQueue();
    go->AddComponent<sdk::UMTD>();
    sdk::SetRoutineHost(host_);
    sdk::SdkHooks::Reset();
    // Reads cfg_ on each call. A type other than banner or interstitial gets the reward switch.
    sdk::SdkHooks::Get().isTypeInUse = [this](T t) {
      return t == T::_BANNER ? cfg_.banner : t == T::_INTERSTITIAL ? cfg_.interstitial : cfg_.reward;
    };
    sdk::dbLocal::ResetForTests();
    sdk::dbLocal::Create();
    sdk::DevInfo::ResetForTests();
    sdk::DevInfo::Create("com.studio.test", sdk::EStoreType::_GOOGLE_PLAY);
    sdk::NetRequest::ResetForTests();
    sdk::NetRequest::Create(host_, "?id=acc&token=tok");
    sdk::ThreadTimer::ResetForTests();
    sdk::ThreadTimer::Create();
    // An empty sender keeps session reports out of the recorded requests; it is installed before
    // Init starts the timer.
    sdk::ThreadTimer::mi_this()->SetSessionSender([](int) {});
    sdk::ThreadTimer::mi_this()->Init(host_);

    sdk::AdsEnv::Reset();
    sdk::AdsEnv::Get().config = [this] { return &cfg_; };
    sdk::AdsEnv::Get().networkInit = [this](N n) { OnNetworkInit(n); };
    // Ownership passes to the caller while units_ keeps a plain pointer, taken before the move.
    // Such a pointer is valid only as long as the SDK keeps the unit.
    sdk::AdsEnv::Get().pluginUnit = [this](T kind, N net, sdk::IOnClientAdUnit* l) {
      auto u = std::make_unique<FakeUnit>(kind, net, l);
      u->onCall = unitScript_;
      units_.push_back(u.get());
      return std::unique_ptr<sdk::IClientAdUnit>(std::move(u));
    };
    // The ids differ by type and price so that a recorded load shows which entry was used: a
    // banner rule of price 2 must load "b-hi".
    tables_.m_admobAds.m_AppId = "admob-app";
    tables_.m_admobAds.m_bannerLow = "b-lo";
    tables_.m_admobAds.m_bannerMedium = "b-mid";
    tables_.m_admobAds.m_bannerHigh = "b-hi";
    tables_.m_admobAds.m_interstitialHigh = "i-hi";
    tables_.m_admobAds.m_rewardHigh = "r-hi";
    testTables_.m_admobAds.m_interstitialHigh = "test-i-hi";
    sdk::AdUnitsTables::Set(&tables_, &testTables_);
    sdk::LoaderAdUnit::ResetDomains();

    eng::trace::CaptureToMemory(true);
    eng::trace::ClearCaptured();
  }

  // Scenarios and curator go first, while the host, transport and world they were given still
  // exist. Hooks that capture this and pointers to members are dropped too, since they would
  // dangle once the fixture is destroyed.
  void TearDown() override {
    sdk::ScenarioBanner::ResetForTests();
    sdk::ScenarioInterstitial::ResetForTests();
    sdk::ScenarioReward::ResetForTests();
    sdk::Qurator::ResetForTests();
    sdk::AdsEnv::Reset();
    sdk::AdUnitsTables::Reset();
    sdk::LoaderAdUnit::ResetDomains();
    sdk::LoaderReward::SetVideoSource({});
    sdk::NetRequest::ResetForTests();
    sdk::ThreadTimer::ResetForTests();
    sdk::SetRoutineHost(nullptr);
    world_.reset();
    // Cleared after the world is gone, so that work queued during its destruction is dropped as
    // well.
    sdk::UMTD::ClearQueue();
    eng::Http::SetInstance(nullptr);
    eng::Prefs::SetInstance(nullptr);
    eng::Device::SetInstance(nullptr);
    sdk::SdkConfig::SetOverride(nullptr);
    sdk::SdkHooks::Reset();
    eng::trace::CaptureToMemory(false);
    eng::trace::ClearCaptured();
    eng::Time::SetFixedFrameTime(0);
  }

  // Network initialisation: answered at once, later (on a frame) or never.
  enum class Answer { AtOnce, Later, Never, Refuse };
  // AtOnce and Refuse answer inside the curator's own call, so a hand-over can happen before
  // OnInit returns. Never leaves just the record in initCalls_.
  void OnNetworkInit(N n) {
    initCalls_.push_back(n);
    Answer a = answers_.count(n) ? answers_[n] : Answer::AtOnce;
    if (a == Answer::AtOnce) sdk::Qurator::mi_this()->OnAddNetworkInit(n, true);
    if (a == Answer::Refuse) sdk::Qurator::mi_this()->OnAddNetworkInit(n, false);
    if (a == Answer::Later) laterInits_.push_back(n);
  }
  void AnswerLaterInits() {
    // The list is taken out before answering, because an answer may lead to another initialisation
    // that appends to laterInits_ during the loop.
    auto pending = std::move(laterInits_);
    laterInits_.clear();
    for (N n : pending) sdk::Qurator::mi_this()->OnAddNetworkInit(n, true);
  }

  // One frame: the world (dispatcher, routines), then the network; the device's clock
  // shows the game time of the frame being run.
  void Frame() {
    // The clock is set before the step so that code in the frame sees that frame's time. Adding
    // 0.5 rounds to the nearest millisecond: 299.9999 becomes 300, where a plain cast would give
    // 299.
    const double next = eng::Time::timeAsDouble() + eng::Time::FixedFrameTime();
    device_.SetFixedTime(kStartMs + static_cast<int64_t>(next * 1000.0 + 0.5));
    world_->Step();
    http_.Poll();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Relies on ten frames per second; 0.1 s is one frame and 60.5 s is 605.
  void Seconds(float s) { Frames(static_cast<int>(s * 10.0f + 0.5f)); }
  int64_t Now() const { return sdk::ThreadTimer::GetUnixTimeStampSeconds(); }

  // The curator with a start-up callback that creates the scenarios of the types in use.
  void CreateQurator() {
    // created_ counts hand-overs. The switches are read when the callback runs, so a test may
    // still change them after this call, up to the hand-over.
    sdk::Qurator::Create([this] {
      ++created_;
      if (cfg_.banner) sdk::ScenarioBanner::Create();
      if (cfg_.interstitial) sdk::ScenarioInterstitial::Create();
      if (cfg_.reward) sdk::ScenarioReward::Create();
    });
  }

  // Searches from the newest unit backwards, so a replacement hides its predecessor; null if none
  // matches.
  FakeUnit* UnitFor(T kind, N net) const {
    for (auto it = units_.rbegin(); it != units_.rend(); ++it)
      if ((*it)->kind == kind && (*it)->network == net) return *it;
    return nullptr;
  }

  static std::vector<nlohmann::json> Traced(const std::string& ev) {
    std::vector<nlohmann::json> out;
    for (const auto& e : eng::trace::Captured())
      if (e.value("ev", "") == ev) out.push_back(e);
    return out;
  }

  std::vector<eng::RecordedRequest> Sent(const std::string& path) const { return http_.RequestsTo(path); }

  std::unique_ptr<eng::Prefs> prefs_;
  eng::DesktopDevice device_;
  eng::FakeHttp http_;
  std::unique_ptr<eng::World> world_;
  sdk::RoutineHostComponent* host_ = nullptr;
  FakeConfig cfg_;
  // The SDK is handed pointers to both tables, so they must live until AdUnitsTables::Reset in
  // TearDown.
  sdk::AdUnitsAndroid tables_;
  sdk::AdUnitsDummyAndroid testTables_;
  std::map<N, Answer> answers_;
  std::vector<N> initCalls_;
  std::vector<N> laterInits_;
  std::vector<FakeUnit*> units_;
  // Must be set before the hand-over creates the first units.
  std::function<void(FakeUnit&, const std::string&)> unitScript_;
  int created_ = 0;
};

// Scenario text helpers.
inline std::string Rule(int u, int a, int l, int s, int p, int v = 0) {
  // The arguments are id, network, showing limit (-1 for unlimited), show seconds, price and
  // showings already counted. That order differs from the text: Rule(8, 3, 5, 20, 1, 2) gives
  // "L":5,"V":2,"S":20,"P":1.
  return "{\"U\":" + std::to_string(u) + ",\"A\":" + std::to_string(a) + ",\"L\":" + std::to_string(l) +
         ",\"V\":" + std::to_string(v) + ",\"S\":" + std::to_string(s) + ",\"P\":" + std::to_string(p) + "}";
}
// The type is 0 for banner, 1 for interstitial and 2 for reward.
inline std::string Queue(int type, const std::vector<std::string>& rules) {
  std::string r;
  for (size_t i = 0; i < rules.size(); ++i) r += (i ? "," : "") + rules[i];
  return "{\"A\":" + std::to_string(type) + ",\"R\":[" + r + "]}";
}
// extra goes in ahead of "Q" unchanged, so it must bring its own trailing comma. With no queues
// the result is {"Q":[]}.
inline std::string ScenarioText(const std::vector<std::string>& queues, const std::string& extra = "") {
  std::string q;
  for (size_t i = 0; i < queues.size(); ++i) q += (i ? "," : "") + queues[i];
  return "{" + extra + "\"Q\":[" + q + "]}";
}

}  // namespace adstest
