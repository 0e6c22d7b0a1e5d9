#pragma once
// The curator: turns the curator server's answers into scheduling rules.
//
// It applies the init answer, builds the rule lists per ad unit type, makes sure every
// ad network named by the rules has answered its initialisation before any rule is used,
// and then hands each type's rules to that type's scenario. Its first hand-over calls
// the start-up callback (which creates the scenarios). A network that does not answer
// within the start-up setting's network-init wait (at most 3 s of game time) counts as
// refused, so start-up never waits long; its rules stay (its units then fail to load),
// and its late answer still records its status.
//
// A pending list (parsed, not handed over yet) is never replaced by a newer one.
#include <any>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "sdk/ads/rules.h"
#include "sdk/core/callbacks.h"
#include "sdk/net/net_base.h"

namespace sdk {

class Qurator {
 public:
  enum class EAdNetworkInitStatus : int32_t { _WAITING_ANSWER = 0, _REJECTED = 1, _INITED = 2 };
  struct AdNetworkInitStatus {
    EAdNetworkInitStatus value = EAdNetworkInitStatus::_WAITING_ANSWER;
  };

  // Seconds a network's initialisation is awaited (SdkConfig::Startup()).
  static float NetworkInitWait();

  // Creates the singleton once and keeps the start-up callback.
  static void Create(DL_OnDone _onDone);
  static Qurator* mi_this() { return mi_this_; }
  // Forgets the singleton (tests).
  static void ResetForTests();

  // Receivers for the transport: the init answer (and its reserve), a scenario answer
  // (new, non-default; no new networks) and the rewarded event's answer. Each unboxes the
  // ad unit type from the request's extra.
  static DL_OnReceive InitReceiver();
  static DL_OnReceive ScenarioReceiver();
  static DL_OnReceive RewardReceiver();
  static EAdUnitType::E TypeOf(const std::any& extra);

  void OnInit(const std::string& _json, EAdUnitType::E _eAdUnitType);
  void ParseScenarioNew(EAdUnitType::E _eAdUnitType, const std::string& _json, bool _isDefault,
                        bool _isAccessPermissionsAddNewNetwotk);
  void OnScenarioGet(const std::string& _json, EAdUnitType::E _eAdUnitType, bool _isDefault) {
    ParseScenarioNew(_eAdUnitType, _json, _isDefault, false);
  }
  void OnRewardData(const std::string& _json, const std::any& _object);
  void OnAddNetworkInit(EAdNetworkType::E _eAdNetworkType, bool _isPermissionReceived);
  // Runs the start-up callback now, before the first hand-over (the start-up deadline);
  // the rules are handed over when they are ready.
  void FinishStartupNow();

  // The rules of one queue: entries of unknown or switched-off networks, limit 0 and
  // the offers network are dropped; a cross-promotion entry gives one one-shot rule per
  // creative.
  static RuleList CreateRulesInScenario(const TQueueAdUnit& _queueAdType);

  const AdNetworkInitStatus* StatusOf(EAdNetworkType::E network) const;

  DL_OnDone mDL_onDone;
  bool m_isInitDone = false;
  std::map<EAdUnitType::E, RuleList> md_scenarioRulesAdType;
  std::vector<std::pair<EAdNetworkType::E, AdNetworkInitStatus>> md_adNetworkInitStatus;
  EAdUnitType::E me_adUnitType = EAdUnitType::E::_ERROR;  // the last type that asked
  // Every type whose init answer waits for networks, in the order they asked.
  std::vector<EAdUnitType::E> ml_waitingTypes;

 private:
  explicit Qurator(DL_OnDone onDone) : mDL_onDone(std::move(onDone)) {}
  void SetInScenarioNewRules(EAdUnitType::E type);
  void HandOverWaiting();
  bool AnyWaiting() const;
  void StartInitTimeout();
  eng::Routine IEInitTimeout();
  eng::RoutineHandle initTimeout_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  static inline Qurator* mi_this_ = nullptr;

 public:
  ~Qurator();
};

}  // namespace sdk
