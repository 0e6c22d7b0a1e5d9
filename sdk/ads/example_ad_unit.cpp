/*
 * A scenario calls Load and Show on a unit, the unit forwards them to its client, and the client
 * reports back through the On... handlers. Those handlers compare each load, close or end report
 * with the status (and, for full-screen kinds, the showing_ flag) before acting, then update the
 * state and tell the scenario. State is changed before calls that can lead back into the unit,
 * because the scenario may load again at once. CreateClient must run before the first Load, or
 * that load fails. Failures found by the unit itself take the FailLocally path, which skips the
 * status check applied to client reports.
 */
#include "sdk/ads/example_ad_unit.h"

#include "engine/core/log.h"
#include "sdk/ads/ads_env.h"
#include "sdk/ads/loader_ad_unit.h"
#include "sdk/ads/qurator.h"
#include "sdk/ads/scenario.h"
#include "sdk/core/build_config.h"
#include "sdk/core/thread_timer.h"
#include "sdk/net/net_request.h"

namespace sdk {

namespace {
// Looked up at each use; when it is null the event is skipped and the rest of the handler still
// runs.
INetRequest* Net() { return NetRequest::mi_this(); }
}  // namespace

// ---- ExampleAdUnit ----

ExampleAdUnit::ExampleAdUnit(EAdUnitType::E kind, EAdNetworkType::E network, const AdUnitIds& ids)
    : mm_adUnitsId(ids), me_adNetworkType(network), kind_(kind) {}

ExampleAdUnit::~ExampleAdUnit() = default;

bool ExampleAdUnit::isOwnNetwork() const {
  const int i = EAdNetworkType::GetIndex(me_adNetworkType);
  return i >= 0 && i <= 2;
}

bool ExampleAdUnit::isPluginNetwork() const {
  const int i = EAdNetworkType::GetIndex(me_adNetworkType);
  return i >= 3 && i <= 8;
}

// The constructor leaves the client null, and a network index outside 0..8 keeps it so. The client
// receives this unit as its listener and is owned by it, so the two end together.
void ExampleAdUnit::CreateClient() {
  if (isOwnNetwork()) {
    switch (kind_) {
      case EAdUnitType::E::_BANNER: mi_clientAdUnit = std::make_unique<LoaderBanner>(this); break;
      case EAdUnitType::E::_INTERSTITIAL: mi_clientAdUnit = std::make_unique<LoaderInterstitial>(this); break;
      default: mi_clientAdUnit = std::make_unique<LoaderReward>(this); break;
    }
  } else if (isPluginNetwork()) {
    mi_clientAdUnit = AdsEnv::MakePluginUnit(kind_, me_adNetworkType, this);
  }
}

// The limit is inclusive: with a lock time of 1000 and the period of 37, the level is locked up to
// second 1037 and free from 1038.
bool ExampleAdUnit::IsLock() const {
  if (!ValidPrice()) return false;
  return mm_timeLock[m_adUnitPrice] + BuildConfig::_MIN_REQUEST_PERIOD_ADUTIN >= AdsNowSeconds();
}

// A failure during an active lock does not extend it: locked at 1000, a second failure at 1020
// leaves 1000 in place. The test is the exact opposite of the one in IsLock.
void ExampleAdUnit::SetLock() {
  if (!ValidPrice()) return;
  const int64_t now = AdsNowSeconds();
  if (mm_timeLock[m_adUnitPrice] + BuildConfig::_MIN_REQUEST_PERIOD_ADUTIN < now) mm_timeLock[m_adUnitPrice] = now;
}

void ExampleAdUnit::LoadWith(int price, int ruleId, std::shared_ptr<const RuleCrossData> creative, bool refuse) {
  m_adUnitPrice = price;
  if (refuse) {
    FailLocally(kLoadRefusedLocally, "the unit refused the load");
    return;
  }
  // Must come before mm_adUnitsId is indexed below, since the array has three entries.
  if (!ValidPrice()) {
    eng::log::Warn("ad unit " + EAdNetworkType::EnumName(me_adNetworkType) + ": price level " +
                   std::to_string(price) + " has no unit; the load fails");
    FailLocally(EAdUnitLoadFailed::_ERROR_INVALID_ARGUMENT, "price level outside 0..2");
    return;
  }
  if (!mi_clientAdUnit) {
    FailLocally(EAdUnitLoadFailed::_ERROR_CODE_INTERNAL_ERROR, "no client for this network");
    return;
  }
  // Set before the client is called: an answer given inside Load would be dropped by OnLoaded if
  // the status were not yet _LOADING.
  me_adUnitStatus = EAdUnitStatus::_LOADING;
  if (isPluginNetwork()) {
    // Plugin adverts have no rule or creative, so values left from an earlier load must not reach
    // the showing and click events.
    m_ruleId = 0;
    m_zelkAdId.clear();
    mi_clientAdUnit->Load(mm_adUnitsId[m_adUnitPrice], static_cast<EAdUnitPrice>(m_adUnitPrice));
  } else {
    m_ruleId = ruleId;
    // The id is copied here because the creative is moved away on the next line; a null creative
    // gives an empty id.
    m_zelkAdId = creative ? creative->m_zelkAdId : "";
    mi_clientAdUnit->Load(me_adNetworkType, std::move(creative), ruleId);
  }
}

// Works on m_adUnitPrice, so the level of the failed load must still be the current one. A local
// refusal returns first, otherwise a load refused because the unit is busy would lock a plugin
// level that never failed.
void ExampleAdUnit::ReportFailure(int code) {
  if (code == kLoadRefusedLocally) return;
  if (isPluginNetwork()) {
    SetLock();
    return;
  }
  if (code == EAdUnitLoadFailed::_ERROR_CODE_NETWORK_ERROR) return;
  if (INetRequest* net = Net()) net->SendEventLoadFailed(me_adNetworkType, kind_, m_adUnitPrice, m_zelkAdId, code);
}

void ExampleAdUnit::LoadFullScreen(int price, int ruleId, std::shared_ptr<const RuleCrossData> creative,
                                   bool showing) {
  // Set before IsLock is evaluated, because the lock is looked up for the current level.
  m_adUnitPrice = price;
  // A unit on screen never starts another load.
  const bool refuse = showing || (me_adUnitStatus != EAdUnitStatus::_FAILED &&
                                  (me_adUnitStatus != EAdUnitStatus::_NULL || IsLock()));
  LoadWith(price, ruleId, std::move(creative), refuse);
}

EAdUnitStatus ExampleAdUnit::ShowFullScreen(int time, bool& showing) {
  if (me_adUnitStatus != EAdUnitStatus::_READY) return me_adUnitStatus;
  // The flag is raised before the client call, since an OnShowing sent from inside Show is ignored
  // while it is false.
  showing = true;
  if (mi_clientAdUnit) mi_clientAdUnit->Show(time);
  // Read again after Show, so a failure reported during the call is returned as _FAILED rather
  // than _READY.
  return me_adUnitStatus;
}

void ExampleAdUnit::FailFullScreenLocally(int code, Scenario* scenario) {
  // The unit's own refusal leaves a show in progress alone.
  me_adUnitStatus = EAdUnitStatus::_FAILED;
  ReportFailure(code);
  if (!scenario) return;
  // The scenario gets true from the failure paths and false from ReportShowing. It is told before
  // it is asked for the next unit, as that request may start a new load.
  scenario->OnShowing(true);
  scenario->RunLoadNextAdUnit();
}

void ExampleAdUnit::ReportShowing(Scenario* scenario) {
  if (scenario) scenario->OnShowing(false);
  SendShowing();
}

void ExampleAdUnit::SendShowing() {
  if (INetRequest* net = Net()) net->SendEventShowing(me_adNetworkType, kind_, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

void ExampleAdUnit::SendClick() {
  if (INetRequest* net = Net()) net->SendEventClick(me_adNetworkType, kind_, m_adUnitPrice, m_ruleId, m_zelkAdId);
}

// ---- banner ----

ExampleBanner::ExampleBanner(ScenarioBanner* scenario, EAdNetworkType::E network, const AdUnitIds& ids)
    : ExampleAdUnit(EAdUnitType::E::_BANNER, network, ids), scenario_(scenario) {}

void ExampleBanner::SetGravity(EGravity g) {
  if (mi_clientAdUnit) mi_clientAdUnit->SetGravity(g);
}

void ExampleBanner::Load(int price, int ruleId, std::shared_ptr<const RuleCrossData> creative) {
  // IsLock in the next call reads this level. For a banner the lock alone decides on refusal,
  // whatever the current status.
  m_adUnitPrice = price;
  LoadWith(price, ruleId, std::move(creative), IsLock());
}

// The status stays _READY while the banner is on screen; there is no separate showing flag as in
// the full-screen units.
EAdUnitStatus ExampleBanner::Show(int time) {
  if (me_adUnitStatus != EAdUnitStatus::_READY) return me_adUnitStatus;
  if (mi_clientAdUnit) mi_clientAdUnit->Show(time);
  return me_adUnitStatus;
}

void ExampleBanner::Hide() {
  if (mi_clientAdUnit) mi_clientAdUnit->Hide();
}

// The client object is kept, so the same unit can load again later.
void ExampleBanner::Destroy() {
  if (mi_clientAdUnit) {
    mi_clientAdUnit->Hide();
    mi_clientAdUnit->Destroy();
  }
  me_adUnitStatus = EAdUnitStatus::_NULL;
}

void ExampleBanner::OnLoaded() {
  // A repeated load report from a banner that is already ready is accepted and passed on to the
  // scenario; one that arrives after the unit was emptied is not.
  if (me_adUnitStatus != EAdUnitStatus::_LOADING && me_adUnitStatus != EAdUnitStatus::_READY) return;
  me_adUnitStatus = EAdUnitStatus::_READY;
  if (scenario_) scenario_->OnLoaded();
}

void ExampleBanner::FailLocally(int code, const std::string&) { Failed(code); }

void ExampleBanner::OnFailedToLoad(int code, const std::string&) {
  if (me_adUnitStatus != EAdUnitStatus::_LOADING && me_adUnitStatus != EAdUnitStatus::_READY) return;
  Failed(code);
}

// _FAILED is a passing state here: Finished destroys the client's advert and leaves the unit at
// _NULL before the next load is requested.
void ExampleBanner::Failed(int code) {
  me_adUnitStatus = EAdUnitStatus::_FAILED;
  ReportFailure(code);
  if (scenario_) scenario_->OnShowing(true);
  Finished();
}

void ExampleBanner::OnShowing() { ReportShowing(scenario_); }

// A click ends the banner's time through the timer when there is one; otherwise the scenario is
// given a show time of 0 directly. The click event is sent in both cases.
void ExampleBanner::OnClicked() {
  SendClick();
  if (ThreadTimer* t = ThreadTimer::mi_this()) {
    t->BannerFinishTimer();
  } else if (scenario_) {
    scenario_->_showTime(0);
  }
}

void ExampleBanner::OnDestroy() {
  // Only a unit on screen or one that failed ends here; the echo of our own Destroy
  // (the unit is then empty or loading again) is dropped.
  if (me_adUnitStatus != EAdUnitStatus::_READY && me_adUnitStatus != EAdUnitStatus::_FAILED) return;
  Finished();
}

void ExampleBanner::Finished() {
  // Must precede the request for the next unit. If the scenario picked this same unit first,
  // Destroy would throw away the load it had just started.
  Destroy();
  if (scenario_) scenario_->RunLoadNextAdUnit();
}

// ---- interstitial ----

ExampleInterstitial::ExampleInterstitial(ScenarioInterstitial* scenario, EAdNetworkType::E network,
                                         const AdUnitIds& ids)
    : ExampleAdUnit(EAdUnitType::E::_INTERSTITIAL, network, ids), scenario_(scenario) {}

void ExampleInterstitial::Load(int price, int ruleId, std::shared_ptr<const RuleCrossData> creative) {
  LoadFullScreen(price, ruleId, std::move(creative), showing_);
}

EAdUnitStatus ExampleInterstitial::Show(int time) { return ShowFullScreen(time, showing_); }

// The scenario is not called here; it can learn of readiness from the unit's status. A late answer
// to a load that is no longer running is dropped.
void ExampleInterstitial::OnLoaded() {
  if (me_adUnitStatus != EAdUnitStatus::_LOADING) return;
  me_adUnitStatus = EAdUnitStatus::_READY;
}

void ExampleInterstitial::FailLocally(int code, const std::string&) { FailFullScreenLocally(code, scenario_); }

void ExampleInterstitial::OnFailedToLoad(int code, const std::string&) {
  // A failure is accepted while loading or during a show, even after OnClosed has reset the
  // status. A ready advert that is not on screen ignores it.
  if (me_adUnitStatus != EAdUnitStatus::_LOADING && !showing_) return;
  Failed(code);
}

void ExampleInterstitial::Failed(int code) {
  // Remembered because the flag is cleared before the client is destroyed, which makes OnDestroy
  // ignore the report that follows from our own Destroy.
  const bool wasShowing = showing_;
  showing_ = false;
  me_adUnitStatus = EAdUnitStatus::_FAILED;
  ReportFailure(code);
  // An advert that failed on screen is released, so nothing stays covering the game.
  if (wasShowing && mi_clientAdUnit) mi_clientAdUnit->Destroy();
  if (!scenario_) return;
  if (wasShowing) scenario_->OnShowFailed();
  scenario_->OnShowing(true);
  scenario_->RunLoadNextAdUnit();
}

void ExampleInterstitial::OnShowing() {
  if (showing_) ReportShowing(scenario_);
}

void ExampleInterstitial::OnClicked() { SendClick(); }

// The flag stays set, so new loads are refused until OnDestroy ends the show.
void ExampleInterstitial::OnClosed() {
  if (!showing_) return;
  me_adUnitStatus = EAdUnitStatus::_NULL;
}

void ExampleInterstitial::OnDestroy() {
  if (!showing_) return;
  showing_ = false;
  me_adUnitStatus = EAdUnitStatus::_NULL;
  // The normal end goes through the scenario's Destroy, unlike the failure path, which asks for
  // the next unit itself.
  if (scenario_) scenario_->Destroy();
}

void ExampleInterstitial::AbandonShow() {
  // Cleared before the client's Destroy so that its closing reports are ignored; the scenario gets
  // no call from here.
  showing_ = false;
  me_adUnitStatus = EAdUnitStatus::_NULL;
  if (mi_clientAdUnit) mi_clientAdUnit->Destroy();
}

// ---- reward ----

ExampleReward::ExampleReward(ScenarioReward* scenario, EAdNetworkType::E network, const AdUnitIds& ids)
    : ExampleAdUnit(EAdUnitType::E::_REWARD, network, ids), scenario_(scenario) {}

void ExampleReward::Load(int price, int ruleId, std::shared_ptr<const RuleCrossData> creative) {
  LoadFullScreen(price, ruleId, std::move(creative), showing_);
}

EAdUnitStatus ExampleReward::Show(int time) { return ShowFullScreen(time, showing_); }

void ExampleReward::OnLoaded() {
  if (me_adUnitStatus != EAdUnitStatus::_LOADING) return;
  // A reward belongs to one advert, so the flag starts false for each one loaded.
  m_isRewardFinished = false;
  me_adUnitStatus = EAdUnitStatus::_READY;
  if (isOwnNetwork())
    if (INetRequest* net = Net()) net->SendEventLoaded(me_adNetworkType, kind_, m_adUnitPrice, m_zelkAdId);
}

void ExampleReward::FailLocally(int code, const std::string&) { FailFullScreenLocally(code, scenario_); }

void ExampleReward::OnFailedToLoad(int code, const std::string&) {
  if (me_adUnitStatus != EAdUnitStatus::_LOADING && !showing_) return;
  Failed(code);
}

void ExampleReward::Failed(int code) {
  const bool wasShowing = showing_;
  showing_ = false;
  me_adUnitStatus = EAdUnitStatus::_FAILED;
  ReportFailure(code);
  if (wasShowing && mi_clientAdUnit) mi_clientAdUnit->Destroy();
  if (!scenario_) return;
  // A show that breaks off still answers with what was earned so far: true if OnRewarded came
  // before the failure, else false.
  if (wasShowing) {
    scenario_->OnRewardFinished(m_isRewardFinished);
    m_isRewardFinished = false;
  }
  scenario_->OnShowing(true);
  scenario_->RunLoadNextAdUnit();
}

void ExampleReward::OnShowing() {
  if (showing_) ReportShowing(scenario_);
}

void ExampleReward::OnClicked() { SendClick(); }

// The result is passed on but the flag is kept, and the show stays open until OnDestroy. A reward
// that arrives between the two is still accepted, so the close can give false and the end true.
void ExampleReward::OnClosed() {
  if (!showing_) return;
  me_adUnitStatus = EAdUnitStatus::_NULL;
  if (scenario_) scenario_->OnRewardFinished(m_isRewardFinished);
}

void ExampleReward::OnDestroy() {
  if (!showing_) return;
  showing_ = false;
  me_adUnitStatus = EAdUnitStatus::_NULL;
  // A unit that ends without closing still answers the request.
  if (scenario_) scenario_->OnRewardFinished(m_isRewardFinished);
  // Cleared after the answer has used it and before the scenario may start another load.
  m_isRewardFinished = false;
  if (scenario_) scenario_->RunLoadNextAdUnit();
}

void ExampleReward::OnRewarded() {
  if (!showing_) return;
  m_isRewardFinished = true;
  // This value goes into the event alone; the reward is marked as earned either way.
  const bool ignore = scenario_ && scenario_->m_isShowIgnorem;
  if (INetRequest* net = Net())
    net->SendEventRewarded(Qurator::RewardReceiver(), me_adNetworkType, m_adUnitPrice, m_ruleId, m_zelkAdId, ignore);
}

// Any reward earned is discarded without an answer to the scenario, and with the flag down a later
// OnRewarded or OnDestroy of this show has no effect.
void ExampleReward::AbandonShow() {
  showing_ = false;
  m_isRewardFinished = false;
  me_adUnitStatus = EAdUnitStatus::_NULL;
  if (mi_clientAdUnit) mi_clientAdUnit->Destroy();
}

}  // namespace sdk
