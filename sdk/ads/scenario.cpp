/*
 * Runs a queue of rules for each ad unit type: takes the first usable rule, lets the unit of its
 * network load it, counts showings and asks for new rules when the queue is empty. SetScenario
 * fills the queue and RunLoadNextAdUnit moves it on; units are created once per network and
 * reused. The banner rotates on a timer, while the interstitial and rewarded kinds serve one
 * request at a time and use a timed routine to answer it if the advert does not end. Routines hold
 * a shared alive flag, because they may wake after the scenario is gone.
 */
#include "sdk/ads/scenario.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "sdk/ads/ads_env.h"
#include "sdk/ads/qurator.h"
#include "sdk/core/build_config.h"
#include "sdk/core/db_local.h"
#include "sdk/core/routine_host.h"
#include "sdk/net/net_request.h"
#include "sdk/platforms/main_thread.h"

namespace sdk {

namespace {
template <class T> std::unique_ptr<T>& Holder() {
  static std::unique_ptr<T> h;
  return h;
}
}  // namespace

// ---- AdUnitLoader ----

void AdUnitLoader::RunLoader(std::shared_ptr<ARule> rule) {
  m_aRule = std::move(rule);
  if (!m_aRule) return;
  m_showTime = m_aRule->GetShowTime();
  if (mi_exampleAdUnit)
    mi_exampleAdUnit->Load(m_aRule->GetAdUnitPrice(), m_aRule->GetRuleId(), m_aRule->GetRuleCrossData());
}

// The show time is read from the rule at this moment, so a SetTimerAfterUsed made after loading
// still counts.
EAdUnitStatus AdUnitLoader::ShowAdUnitReady() {
  if (!mi_exampleAdUnit) return EAdUnitStatus::_NULL;
  return mi_exampleAdUnit->Show(m_aRule ? m_aRule->GetShowTime() : 0);
}

// ---- Scenario ----

Scenario::Scenario(EAdUnitType::E type) : me_adUnitType(type) {
  const int64_t now = AdsNowSeconds();
  m_timeNextLoadScenarioQurator = now + BuildConfig::_TIMER_NEXT_LOAD_SCENARIO_QURATOR;
  m_timeNextLoadScenarioLocal = now + BuildConfig::_TIMER_NEXT_LOAD_SCENARIO_LOCAL;
}

Scenario::~Scenario() {
  *alive_ = false;
  StopTimer(m_taskWaitingGetNewScenario);
  // The loader borrows its unit from md_adUnitExample; the pointer is cleared before the map frees
  // the units.
  mc_adUnitLoader.mi_exampleAdUnit = nullptr;
}

ExampleAdUnit* Scenario::UnitOf(EAdNetworkType::E network) const {
  auto it = md_adUnitExample.find(network);
  return it == md_adUnitExample.end() ? nullptr : it->second.get();
}

eng::RoutineHandle Scenario::StartTimer(eng::Routine routine, const char* name) {
  eng::Component* host = GetRoutineHost();
  if (!host) {
    eng::log::WarnOnce("Scenario.noHost", "Scenario: no routine host; timed steps of the scenarios do not run");
    return {};
  }
  return host->StartRoutine(std::move(routine), name);
}

void Scenario::StopTimer(eng::RoutineHandle& handle) {
  if (!handle) return;
  if (eng::Component* host = GetRoutineHost()) host->StopRoutine(handle);
  handle = {};
}

void Scenario::SetScenario(const RuleList& rules) {
  ml_listRules.clear();
  // Set even when the new list is empty: from then on RunLoadNextAdUnit may ask for new rules.
  m_hasList = true;
  mc_adUnitLoader.Clear();
  const AdUnitsData* tables = GetAdUnitsData();
  for (const auto& rule : rules) {
    if (!rule) continue;
    ml_listRules.push_back(rule);
    const EAdNetworkType::E net = rule->GetAdNetworkType();
    // A unit from an earlier list is reused, so the ids given at its creation stay in force.
    if (md_adUnitExample.count(net)) continue;
    AdUnitIds ids{"", "", ""};
    const int i = EAdNetworkType::GetIndex(net);
    if (i >= 3 && i <= 8 && tables) {
      if (const IAdUnitsData* t = tables->ForNetwork(net)) ids = t->GetUnitType(me_adUnitType);
    }
    md_adUnitExample[net] = CreateTemplateAdUnit(net, ids);
  }
}

// Returns the front rule without removing it, because OnShowing later counts the showing on the
// front. Used-up rules and those without a unit are dropped on the way: with limit 2 and count 2,
// 2 < 2 fails and the next rule is tried.
std::shared_ptr<ARule> Scenario::GetRuleNext() {
  while (!ml_listRules.empty()) {
    const auto& first = ml_listRules.front();
    ExampleAdUnit* unit = first ? UnitOf(first->GetAdNetworkType()) : nullptr;
    if (first && first->IsHaveSomethingToShow() && unit) {
      mc_adUnitLoader.SetAdUnit(unit);
      return first;
    }
    ml_listRules.erase(ml_listRules.begin());
  }
  return nullptr;
}

void Scenario::RunLoadNextAdUnit() {
  if (!m_hasList) return;
  if (auto rule = GetRuleNext()) {
    mc_adUnitLoader.RunLoader(std::move(rule));
  } else {
    GetNewScenario();
  }
}

// Only adjusts the queue; loading the next advert is a separate call. With limit 2 the first
// showing makes the count 1 and keeps the rule, the second makes it 2 and removes it. Limit -1
// keeps the rule, except for a cross-promotion one, which goes after one showing.
void Scenario::OnShowing(bool isFailedToLoad) {
  try {
    if (ml_listRules.empty()) return;
    auto& first = ml_listRules.front();
    if (isFailedToLoad || !first) {
      ml_listRules.erase(ml_listRules.begin());
      return;
    }
    const int limit = first->GetCountShowingLimit();
    if (limit >= 0) {
      first->SetCountShowingValue(first->GetCountShowingValue() + 1);
      if (limit == 0 || first->GetCountShowingValue() >= limit) ml_listRules.erase(ml_listRules.begin());
    } else if (first->GetAdNetworkType() == EAdNetworkType::E::_CROSS_PROMOTION) {
      ml_listRules.erase(ml_listRules.begin());
    }
  } catch (const std::exception& e) {
    AdsCrashError("Scenario", "OnShowing: " + EAdUnitType::EnumName(me_adUnitType), "401", e.what());
  }
}

// The nearer of two deadlines decides whether the default rules or the curator's are used; on a
// tie it is the curator's turn.
void Scenario::GetNewScenario() {
  // A wait already running will come back here by itself, so a second one is not started.
  if (m_taskWaitingGetNewScenario) {
    AdsCrashError("Scenario", "GetNewScenario TWO ", "421",
                  "try two scenario me_adUnitType = " + EAdUnitType::EnumName(me_adUnitType));
    return;
  }
  const int64_t now = AdsNowSeconds();
  int64_t wait = 0;
  if (m_timeNextLoadScenarioLocal < m_timeNextLoadScenarioQurator) {
    if (now > m_timeNextLoadScenarioLocal) {
      // Moved on before the call, because ParseScenarioNew can hand over at once and lead back
      // here; with the old deadline the calls could nest without end.
      m_timeNextLoadScenarioLocal = now + BuildConfig::_TIMER_NEXT_LOAD_SCENARIO_LOCAL;
      if (Qurator* q = Qurator::mi_this()) q->ParseScenarioNew(me_adUnitType, "", true, false);
      return;
    }
    // The test above is strict, hence the extra second: with now 100 and deadline 160 the wait is
    // 61, and 161 > 160 holds on waking.
    wait = (m_timeNextLoadScenarioLocal - now) + 1;
  } else {
    if (now > m_timeNextLoadScenarioQurator) {
      m_timeNextLoadScenarioQurator = now + BuildConfig::_TIMER_NEXT_LOAD_SCENARIO_QURATOR;
      Qurator* q = Qurator::mi_this();
      INetRequest* net = NetRequest::mi_this();
      if (!net) {
        eng::log::Warn("Scenario: no transport; the curator is not asked for new rules");
        return;
      }
      if (q && q->m_isInitDone) {
        net->QuratorScenarioGet(Qurator::ScenarioReceiver(), me_adUnitType, true);
      } else {
        net->QuratorInit(Qurator::InitReceiver(), me_adUnitType, "", true);
      }
      return;
    }
    wait = (m_timeNextLoadScenarioQurator - now) + 1;
  }
  m_taskWaitingGetNewScenario = StartTimer(IEWaitRenewal(alive_, static_cast<float>(wait)), "IEGetNewScenario");
}

eng::Routine Scenario::IEWaitRenewal(std::shared_ptr<bool> alive, float seconds) {
  co_await eng::WaitSeconds(seconds);
  if (!*alive) co_return;
  // Cleared first, or GetNewScenario would take this finished wait for a running one and return.
  m_taskWaitingGetNewScenario = {};
  GetNewScenario();
}

// ---- banner ----

ScenarioBanner::ScenarioBanner() : Scenario(EAdUnitType::E::_BANNER) {}

void ScenarioBanner::Create() {
  if (mc_this_) return;
  Holder<ScenarioBanner>().reset(new ScenarioBanner());
  mc_this_ = Holder<ScenarioBanner>().get();
  if (ThreadTimer* t = ThreadTimer::mi_this()) t->SetBannerREF(mc_this_);
}

void ScenarioBanner::ResetForTests() {
  if (ThreadTimer* t = ThreadTimer::mi_this(); t && t->mc_adUnitLoader == mc_this_) t->SetBannerREF(nullptr);
  mc_this_ = nullptr;
  Holder<ScenarioBanner>().reset();
}

std::unique_ptr<ExampleAdUnit> ScenarioBanner::CreateTemplateAdUnit(EAdNetworkType::E net, const AdUnitIds& ids) {
  auto unit = std::make_unique<ExampleBanner>(this, net, ids);
  unit->CreateClient();
  return unit;
}

void ScenarioBanner::Show() {
  eng::trace::Emit("banner", {{"action", "show"}});
  // Set even when no advert is ready, so that OnLoaded shows the banner as soon as one arrives.
  m_isStartered = true;
  m_isShowing = mc_adUnitLoader.ShowAdUnitReady() == EAdUnitStatus::_READY;
}

void ScenarioBanner::Hide() {
  eng::trace::Emit("banner", {{"action", "hide"}});
  mc_adUnitLoader.Hide();
  m_isShowing = false;
}

void ScenarioBanner::OnLoaded() {
  if (m_isStartered) Show();
}

void ScenarioBanner::SetPause(bool pause) {
  if (pause == m_isPause) return;
  m_isPause = pause;
  eng::trace::Emit("banner", {{"action", pause ? "pause" : "resume"}});
  // Pausing leaves m_isShowing as it is, so that resuming knows whether a banner has to come back.
  if (pause) {
    mc_adUnitLoader.Hide();
    return;
  }
  if (m_isShowing && mc_adUnitLoader.ShowAdUnitReady() != EAdUnitStatus::_READY) m_isShowing = false;
}

void ScenarioBanner::OnTimerFinish() {
  eng::trace::Emit("banner", {{"action", "rotate"}});
  m_isShowing = false;
  // The old banner is taken down before the next load; m_isStarted then makes OnLoaded show the
  // new one.
  if (auto* unit = dynamic_cast<ExampleAdUnit*>(mc_adUnitLoader.mi_exampleAdUnit)) unit->Destroy();
  RunLoadNextAdUnit();
}

void ScenarioBanner::SetGravity() {
  const EGravity g = AdsEnv::BannerGravity();
  for (auto& [net, unit] : md_adUnitExample)
    if (unit && EAdNetworkType::GetName(EAdNetworkType::GetIndex(net)) != EAdNetworkType::E::_ERROR) unit->SetGravity(g);
  // The views are told directly because the cross-promotion loaders ignore SetGravity.
  if (IPromotionViews* v = AdsEnv::Get().views) v->SetBannerGravity(g);
}

// ---- interstitial ----

ScenarioInterstitial::ScenarioInterstitial() : Scenario(EAdUnitType::E::_INTERSTITIAL) {}

void ScenarioInterstitial::Create() {
  if (mc_this_) return;
  Holder<ScenarioInterstitial>().reset(new ScenarioInterstitial());
  mc_this_ = Holder<ScenarioInterstitial>().get();
}

void ScenarioInterstitial::ResetForTests() {
  if (mc_this_) mc_this_->StopTimer(mc_this_->timeout_);
  mc_this_ = nullptr;
  Holder<ScenarioInterstitial>().reset();
}

std::unique_ptr<ExampleAdUnit> ScenarioInterstitial::CreateTemplateAdUnit(EAdNetworkType::E net,
                                                                          const AdUnitIds& ids) {
  auto unit = std::make_unique<ExampleInterstitial>(this, net, ids);
  unit->CreateClient();
  return unit;
}

void ScenarioInterstitial::Show(DL_OnBeforeShowing before, DL_OnInterstitialClosed closed) {
  eng::trace::Emit("interstitial_request");
  Request req;
  req.id = nextId_++;
  req.before = std::move(before);
  req.closed = std::move(closed);
  ++unanswered_;
  if (active_) {
    // Another advert is on screen: this request does not wait for it.
    Answer(std::move(req), EAdUnitStatus::_WAIT_PERIOD);
    return;
  }
  const int64_t now = AdsNowSeconds();
  // The period counts from the start of the last showing: with period 30 and a start at 1000, a
  // request at 1029 gets _WAIT_PERIOD and one at 1030 goes on. An advert that is not ready leaves
  // that start unchanged.
  if (AdsEnv::IsTypeInUse(EAdUnitType::E::_INTERSTITIAL) &&
      now >= m_timeShowingLast + static_cast<int64_t>(AdsEnv::InterstitialPeriod())) {
    const EAdUnitStatus status = mc_adUnitLoader._eAdUnitStatus();
    if (status != EAdUnitStatus::_READY) {
      Answer(std::move(req), status);
      return;
    }
    req.coveredScreen = true;
    eng::trace::Emit("interstitial_before", {{"showing", true}});
    if (req.before) req.before(true);
    // The id is copied because `req` is moved on the next line. Both active_ and the timer must be
    // set before ShowAdUnitReady, which may report the end at once through OnShowStatus.
    const uint64_t id = req.id;
    active_ = std::move(req);
    m_timeShowingLast = now;
    StopTimer(timeout_);
    timeout_ = StartTimer(IEShowTimeout(alive(), id), "IEInterstitialTimeout");
    mc_adUnitLoader.ShowAdUnitReady();
    return;
  }
  Answer(std::move(req), EAdUnitStatus::_WAIT_PERIOD);
}

// coveredScreen marks a request that went through the before(true) step; it is paired here with
// before(false), ahead of `closed`. The count drops when the answer is queued, not when it is
// delivered.
void ScenarioInterstitial::Answer(Request req, EAdUnitStatus status) {
  // Always on the dispatcher's next drain; the request carries its own callbacks.
  auto shared = std::make_shared<Request>(std::move(req));
  main_thread::Later([shared, status] {
    if (shared->coveredScreen) {
      eng::trace::Emit("interstitial_before", {{"showing", false}});
      if (shared->before) shared->before(false);
    }
    eng::trace::Emit("interstitial_closed", {{"status", EnumName(status)}});
    if (shared->closed) shared->closed(status);
  });
  if (unanswered_ > 0) --unanswered_;
}

// Taking the request out of active_ first means a second end report for the same show finds
// nothing and is ignored.
void ScenarioInterstitial::OnShowStatus(EAdUnitStatus status) {
  if (!active_) return;
  Request req = std::move(*active_);
  active_.reset();
  StopTimer(timeout_);
  Answer(std::move(req), status);
}

void ScenarioInterstitial::Destroy() {
  OnShowStatus(EAdUnitStatus::_SHOWED);
  RunLoadNextAdUnit();
}

void ScenarioInterstitial::OnShowFailed() { OnShowStatus(EAdUnitStatus::_FAILED); }

eng::Routine ScenarioInterstitial::IEShowTimeout(std::shared_ptr<bool> alive, uint64_t id) {
  co_await eng::WaitSeconds(kShowTimeout);
  if (!*alive) co_return;
  timeout_ = {};
  OnShowTimeout(id);
}

void ScenarioInterstitial::OnShowTimeout(uint64_t id) {
  // A timer from an earlier show must not end a later one.
  if (!active_ || active_->id != id) return;
  eng::log::Warn("interstitial: the shown advert did not end in time; the request is answered");
  if (auto* unit = dynamic_cast<ExampleInterstitial*>(mc_adUnitLoader.mi_exampleAdUnit)) unit->AbandonShow();
  OnShowStatus(EAdUnitStatus::_CLOSED);
  RunLoadNextAdUnit();
}

// ---- reward ----

ScenarioReward::ScenarioReward() : Scenario(EAdUnitType::E::_REWARD) {}

void ScenarioReward::Create() {
  if (mc_this_) return;
  Holder<ScenarioReward>().reset(new ScenarioReward());
  mc_this_ = Holder<ScenarioReward>().get();
}

void ScenarioReward::ResetForTests() {
  if (mc_this_) mc_this_->StopTimer(mc_this_->timeout_);
  mc_this_ = nullptr;
  Holder<ScenarioReward>().reset();
}

std::unique_ptr<ExampleAdUnit> ScenarioReward::CreateTemplateAdUnit(EAdNetworkType::E net, const AdUnitIds& ids) {
  auto unit = std::make_unique<ExampleReward>(this, net, ids);
  unit->CreateClient();
  return unit;
}

int ScenarioReward::RewardGetTimeToShowing() const {
  IdbLocal* db = dbLocal::mi_this();
  if (!db) return 0;
  const int left = db->_isRewardTimeOk();
  return left < 0 ? 0 : left;
}

void ScenarioReward::Show(DL_OnRewardFinished cb, bool ignore, const std::string& key, const std::string& value) {
  if (!AdsEnv::IsTypeInUse(EAdUnitType::E::_REWARD)) {
    if (cb) cb(false, key, value);
    return;
  }
  if (m_onRewardFinished) {
    // One rewarded advert at a time: the newer request is answered at once.
    if (cb) cb(false, key, value);
    return;
  }
  // A stored callback also marks the scenario as busy, so a missing one is replaced by a stub;
  // otherwise a second request could start during the show.
  if (!cb) cb = [](bool, const std::string&, const std::string&) {};
  m_onRewardFinished = std::move(cb);
  m_key = key;
  m_value = value;
  m_isShowIgnorem = ignore;
  IdbLocal* db = dbLocal::mi_this();
  const bool available = db ? db->_isRewardAvailable() : true;
  // `ignore` lifts only the availability check; an advert that is not ready still ends the request
  // with false.
  if (!ignore && !available) {
    OnRewardFinished(false);
    return;
  }
  if (mc_adUnitLoader._eAdUnitStatus() != EAdUnitStatus::_READY) {
    OnRewardFinished(false);
    return;
  }
  const uint64_t id = ++showId_;
  StopTimer(timeout_);
  // Started before the show, because an advert that ends at once makes OnRewardFinished stop it.
  timeout_ = StartTimer(IEShowTimeout(alive(), id), "IERewardTimeout");
  mc_adUnitLoader.ShowAdUnitReady();
}

// State is cleared before the callback runs, so the callback may call Show again at once, and the
// second of two end reports is ignored.
void ScenarioReward::OnRewardFinished(bool finished) {
  if (!m_onRewardFinished) return;
  DL_OnRewardFinished cb = std::move(m_onRewardFinished);
  m_onRewardFinished = nullptr;
  std::string key = std::move(m_key), value = std::move(m_value);
  m_key.clear();
  m_value.clear();
  StopTimer(timeout_);
  cb(finished, key, value);
}

eng::Routine ScenarioReward::IEShowTimeout(std::shared_ptr<bool> alive, uint64_t id) {
  co_await eng::WaitSeconds(kShowTimeout);
  if (!*alive) co_return;
  timeout_ = {};
  if (id != showId_ || !m_onRewardFinished) co_return;
  eng::log::Warn("rewarded advert: the shown advert did not end in time; the request is answered");
  bool earned = false;
  if (auto* unit = dynamic_cast<ExampleReward*>(mc_adUnitLoader.mi_exampleAdUnit)) {
    // Read before AbandonShow: a reward earned in an advert whose closing never came is still
    // granted.
    earned = unit->m_isRewardFinished;
    unit->AbandonShow();
  }
  OnRewardFinished(earned);
  RunLoadNextAdUnit();
}

}  // namespace sdk
