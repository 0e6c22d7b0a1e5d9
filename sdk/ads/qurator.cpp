/*
 * Turns curator answers into rule lists per ad unit type and holds them until the networks they
 * name have answered, then passes them to the scenarios. An init answer travels through OnInit,
 * ParseScenarioNew, InitNetwork, OnAddNetworkInit and HandOverWaiting to SetInScenarioNewRules; a
 * scenario answer skips the network wait. A routine stands in for networks that stay silent. Calls
 * to networks and scenarios can come back into this object or end it, so loops that make them work
 * on copies and test a shared alive flag before going on.
 */
#include "sdk/ads/qurator.h"

#include <algorithm>
#include <memory>

#include "engine/core/log.h"
#include "sdk/ads/ads_env.h"
#include "sdk/ads/loader_ad_unit.h"
#include "sdk/ads/scenario.h"
#include "sdk/core/db_local.h"
#include "sdk/core/routine_host.h"
#include "sdk/core/sdk_config.h"
#include "sdk/core/thread_timer.h"
#include "sdk/net/answers.h"

namespace sdk {

namespace {
std::unique_ptr<Qurator>& Holder() {
  static std::unique_ptr<Qurator> h;
  return h;
}

Scenario* ScenarioOf(EAdUnitType::E type) {
  switch (type) {
    case EAdUnitType::E::_BANNER: return ScenarioBanner::mc_this();
    case EAdUnitType::E::_INTERSTITIAL: return ScenarioInterstitial::mc_this();
    case EAdUnitType::E::_REWARD: return ScenarioReward::mc_this();
    default: return nullptr;
  }
}
}  // namespace

void Qurator::Create(DL_OnDone onDone) {
  if (mi_this_) return;
  Holder().reset(new Qurator(std::move(onDone)));
  mi_this_ = Holder().get();
}

void Qurator::ResetForTests() {
  if (mi_this_ && mi_this_->initTimeout_)
    if (eng::Component* host = GetRoutineHost()) host->StopRoutine(mi_this_->initTimeout_);
  mi_this_ = nullptr;
  Holder().reset();
}

Qurator::~Qurator() { *alive_ = false; }

float Qurator::NetworkInitWait() { return SdkConfig::Startup().networkInitWait; }

EAdUnitType::E Qurator::TypeOf(const std::any& extra) {
  // The pointer form of any_cast gives null on another type instead of throwing, and it needs an
  // exact match: an extra holding a long, or nothing, ends as _ERROR.
  if (const auto* t = std::any_cast<EAdUnitType::E>(&extra)) return *t;
  if (const auto* i = std::any_cast<int>(&extra)) return EAdUnitType::GetName(*i);
  return EAdUnitType::E::_ERROR;
}

DL_OnReceive Qurator::InitReceiver() {
  return [](const std::string& text, const std::any& extra) {
    if (Qurator* q = mi_this()) q->OnInit(text, TypeOf(extra));
  };
}

DL_OnReceive Qurator::ScenarioReceiver() {
  return [](const std::string& text, const std::any& extra) {
    if (Qurator* q = mi_this()) q->OnScenarioGet(text, TypeOf(extra), false);
  };
}

DL_OnReceive Qurator::RewardReceiver() {
  return [](const std::string& text, const std::any& extra) {
    if (Qurator* q = mi_this()) q->OnRewardData(text, extra);
  };
}

// Null means that no accepted rule has named the network. The result points into a vector and is
// invalid once a network is appended.
const Qurator::AdNetworkInitStatus* Qurator::StatusOf(EAdNetworkType::E network) const {
  for (const auto& [net, status] : md_adNetworkInitStatus)
    if (net == network) return &status;
  return nullptr;
}

bool Qurator::AnyWaiting() const {
  for (const auto& [net, status] : md_adNetworkInitStatus)
    if (status.value == EAdNetworkInitStatus::_WAITING_ANSWER) return true;
  return false;
}

// Addresses are set before the rules are parsed, because the hand-over may start downloads at
// once. An empty answer still goes on to ParseScenarioNew, so start-up proceeds without it.
void Qurator::OnInit(const std::string& json, EAdUnitType::E type) {
  if (!json.empty()) m_isInitDone = TQurator_Init::Parse(json);
  if (IdbLocal* db = dbLocal::mi_this()) {
    LoaderAdUnit::SetUrlDomins(db->_domenUrlImage(), db->_domenUrlVideo());
    const std::string click = db->_domenUrlClick();
    if (!click.empty()) {
      const std::string why = SdkConfig::CheckBaseAddress(click);
      if (!why.empty()) {
        eng::log::Warn("cross-promotion click base address refused: " + why);
      } else if (AdsEnv::Get().clickDomain) {
        AdsEnv::Get().clickDomain(click);
      }
    }
    if (ThreadTimer* t = ThreadTimer::mi_this()) t->SetSessionPeriod(db->_sessionPeriod());
  }
  ParseScenarioNew(type, json, false, true);
}

RuleList Qurator::CreateRulesInScenario(const TQueueAdUnit& queue) {
  RuleList out;
  for (const TRules& entry : queue.R) {
    const EAdNetworkType::E net = EAdNetworkType::GetName(entry.A);
    if (net == EAdNetworkType::E::_ERROR || entry.L == 0) continue;
    const int i = EAdNetworkType::GetIndex(net);
    if (net == EAdNetworkType::E::_CROSS_PROMOTION) {
      if (!AdsEnv::IsNetworkOn(net)) continue;
      // Each block becomes its own rule: an entry with three blocks gives three one-shot rules,
      // and the entry's L serves only for the zero test above.
      for (const TBlock& block : entry.B) {
        auto rule = std::make_shared<RuleCross>();
        rule->Set(net, entry.U, entry.S, block);
        out.push_back(std::move(rule));
      }
    } else if (i >= 1 && i <= 8) {
      if (!AdsEnv::IsNetworkOn(net)) continue;
      auto rule = std::make_shared<RuleOther>();
      rule->Set(net, entry);
      out.push_back(std::move(rule));
    }
  }
  return out;
}

void Qurator::ParseScenarioNew(EAdUnitType::E type, const std::string& json, bool isDefault, bool allowNew) {
  if (allowNew) {
    me_adUnitType = type;
    // Each type that asked waits for its own hand-over; a second type joins the wait.
    if (std::find(ml_waitingTypes.begin(), ml_waitingTypes.end(), type) == ml_waitingTypes.end())
      ml_waitingTypes.push_back(type);
  }
  const std::vector<TQueueAdUnit> queues = TQurator_Scenario::ParseScenario(type, json, isDefault);
  for (const TQueueAdUnit& queue : queues) {
    if (queue.R.empty()) continue;
    RuleList rules = CreateRulesInScenario(queue);
    if (rules.empty()) continue;
    // The key comes from the queue, not from `type`, so one answer can fill several types; when
    // two queues name the same type, the first stays.
    const EAdUnitType::E key = EAdUnitType::GetName(queue.A);
    if (md_scenarioRulesAdType.count(key)) continue;
    if (allowNew) {
      for (const auto& rule : rules) {
        const EAdNetworkType::E net = rule->GetAdNetworkType();
        if (!StatusOf(net)) md_adNetworkInitStatus.push_back({net, AdNetworkInitStatus{}});
      }
    }
    md_scenarioRulesAdType[key] = std::move(rules);
  }
  if (allowNew) {
    std::vector<EAdNetworkType::E> waiting;
    for (const auto& [net, status] : md_adNetworkInitStatus)
      if (status.value == EAdNetworkInitStatus::_WAITING_ANSWER) waiting.push_back(net);
    if (!waiting.empty()) {
      // The timer starts before the networks are asked, since a network may answer inside
      // InitNetwork and the last answer must find a timer to stop.
      StartInitTimeout();
      auto alive = alive_;
      for (EAdNetworkType::E net : waiting) {
        if (!*alive) return;
        const AdNetworkInitStatus* s = StatusOf(net);
        if (s && s->value == EAdNetworkInitStatus::_WAITING_ANSWER) AdsEnv::InitNetwork(net);
      }
      return;
    }
    HandOverWaiting();
    return;
  }
  SetInScenarioNewRules(type);
}

void Qurator::HandOverWaiting() {
  // The list is emptied before any hand-over, so a type that asks during the loop joins the next
  // round instead of changing the vector being walked. The clear() settles the unspecified
  // moved-from state.
  std::vector<EAdUnitType::E> types = std::move(ml_waitingTypes);
  ml_waitingTypes.clear();
  me_adUnitType = EAdUnitType::E::_ERROR;
  if (types.empty()) types.push_back(EAdUnitType::E::_ERROR);  // still ends the start-up
  auto alive = alive_;
  for (EAdUnitType::E t : types) {
    if (!*alive) return;
    SetInScenarioNewRules(t);
  }
}

void Qurator::OnAddNetworkInit(EAdNetworkType::E network, bool permission) {
  for (auto& [net, status] : md_adNetworkInitStatus)
    if (net == network)
      status.value = permission ? EAdNetworkInitStatus::_INITED : EAdNetworkInitStatus::_REJECTED;
  // With two networks waiting, the first answer stops here and the second hands over. An answer
  // after the timeout finds no type waiting, so it only records its status.
  if (AnyWaiting()) return;
  if (initTimeout_) {
    if (eng::Component* host = GetRoutineHost()) host->StopRoutine(initTimeout_);
    initTimeout_ = {};
  }
  HandOverWaiting();
}

void Qurator::StartInitTimeout() {
  // One timer covers all waiting networks; a second init answer joins it without extending it.
  if (initTimeout_) return;
  eng::Component* host = GetRoutineHost();
  if (!host) return;
  initTimeout_ = host->StartRoutine(IEInitTimeout(), "IENetworkInitTimeout");
}

eng::Routine Qurator::IEInitTimeout() {
  auto alive = alive_;
  co_await eng::WaitSeconds(NetworkInitWait());
  if (!*alive) co_return;
  // Cleared first, so that OnAddNetworkInit below does not stop the routine it is being called
  // from.
  initTimeout_ = {};
  std::vector<EAdNetworkType::E> silent;
  for (const auto& [net, status] : md_adNetworkInitStatus)
    if (status.value == EAdNetworkInitStatus::_WAITING_ANSWER) silent.push_back(net);
  for (EAdNetworkType::E net : silent) {
    eng::log::Warn("Qurator: network " + EAdNetworkType::EnumName(net) +
                   " did not answer its initialisation in time; counted as refused");
    if (!*alive) co_return;
    OnAddNetworkInit(net, false);
  }
}

void Qurator::FinishStartupNow() {
  if (!mDL_onDone) return;
  // The callback is taken out before it runs, so it runs once even if it leads back here.
  DL_OnDone done = std::move(mDL_onDone);
  mDL_onDone = nullptr;
  done();
}

void Qurator::SetInScenarioNewRules(EAdUnitType::E type) {
  // Must come first: the callback creates the scenarios that handOver looks up.
  if (mDL_onDone) {
    DL_OnDone done = std::move(mDL_onDone);
    mDL_onDone = nullptr;
    done();
  }
  auto handOver = [this](EAdUnitType::E t, bool loadAnyway) {
    Scenario* scenario = ScenarioOf(t);
    auto it = md_scenarioRulesAdType.find(t);
    if (it != md_scenarioRulesAdType.end()) {
      if (!scenario) return;  // kept until the type's scenario exists
      // Taken out and erased before the scenario runs, because RunLoadNextAdUnit can lead straight
      // back to ParseScenarioNew, which would discard a new list while an old one is still stored.
      RuleList rules = std::move(it->second);
      md_scenarioRulesAdType.erase(it);
      scenario->SetScenario(rules);
      scenario->RunLoadNextAdUnit();
    } else if (loadAnyway && scenario) {
      // An answer without rules for the type still prompts its scenario, which then goes on with
      // its remaining rules or plans the next request.
      scenario->RunLoadNextAdUnit();
    }
  };
  switch (type) {
    case EAdUnitType::E::_SELECT:
      for (auto t : {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD})
        handOver(t, false);
      break;
    case EAdUnitType::E::_BANNER:
    case EAdUnitType::E::_INTERSTITIAL:
    case EAdUnitType::E::_REWARD: handOver(type, true); break;
    default: break;
  }
}

void Qurator::OnRewardData(const std::string& json, const std::any&) {
  if (json.empty()) {
    AdsCrashError("Qurator", "OnRewardData", "403", "_json.Length = 0");
    return;
  }
  TQurator_Reward::Parse(json);
}

}  // namespace sdk
