#pragma once
// Scenarios: the ordered rule list of one ad unit type and the state machine that walks
// it. Load the unit of the first usable rule, show it when asked (the banner stays on
// screen for the rule's show time), count the showing, drop the rule when its limit is
// used up, and ask for new rules when the list runs dry: the stored scenarios at most
// every 34 s, the curator server at most every 55 s per type.
//
// Interstitial requests each own their callbacks and are answered exactly once, on the
// dispatcher's next drain: the unit's status when nothing can show (_NULL, _LOADING,
// _FAILED), _WAIT_PERIOD within the period or while another advert is on screen,
// _SHOWED when a shown advert ends, _FAILED when it fails after being shown, and
// _CLOSED when it never reports its end within kShowTimeout seconds of game time.
// before(true) runs at once when an advert is shown, before(false) just before that
// request's answer.
//
// A rewarded request is answered exactly once: false at once when the type is off,
// the reward is not available or no unit is ready; else the ready unit shows and the
// answer comes when it closes (earned or not), fails, or does not end in time.
//
// Waits count the engine's scaled frame time (routines on the SDK's routine host);
// "now" is the device's Unix time in seconds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/routine.h"
#include "sdk/ads/example_ad_unit.h"
#include "sdk/ads/rules.h"
#include "sdk/core/callbacks.h"
#include "sdk/core/thread_timer.h"

namespace sdk {

class AdUnitLoader {
 public:
  void Clear() { m_aRule.reset(); }
  void SetAdUnit(IExampleAdUnit* _iExampleAdUnit) { mi_exampleAdUnit = _iExampleAdUnit; }
  // Keeps the rule, takes its show time and asks the current unit to load.
  void RunLoader(std::shared_ptr<ARule> _aRule);
  EAdUnitStatus _eAdUnitStatus() const {
    return mi_exampleAdUnit ? mi_exampleAdUnit->_eAdUnitStatus() : EAdUnitStatus::_NULL;
  }
  // Asks the current unit to show with the rule's show time; _NULL without a unit.
  EAdUnitStatus ShowAdUnitReady();
  void Hide() {
    if (mi_exampleAdUnit) mi_exampleAdUnit->Hide();
  }
  int _showTime() const { return m_showTime; }
  void _showTime(int v) { m_showTime = v; }

  std::shared_ptr<ARule> m_aRule;
  std::shared_ptr<const RuleCrossData> m_ruleCrossData;  // never set
  IExampleAdUnit* mi_exampleAdUnit = nullptr;
  int m_showTime = 0;
};

class Scenario {
 public:
  virtual ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // Replaces the list (units are made for networks met for the first time).
  void SetScenario(const RuleList& _rules);
  // Loads the next usable rule's unit, or renews the list when none is left.
  void RunLoadNextAdUnit();
  // A unit failed to load (true) or came on screen (false).
  void OnShowing(bool _isFailedToLoad);
  // Asks for a new list (stored or server), or waits until one is due.
  void GetNewScenario();

  EAdUnitType::E type() const { return me_adUnitType; }
  bool hasList() const { return m_hasList; }
  const RuleList& rules() const { return ml_listRules; }
  AdUnitLoader& loader() { return mc_adUnitLoader; }
  ExampleAdUnit* UnitOf(EAdNetworkType::E network) const;
  bool renewalPending() const { return static_cast<bool>(m_taskWaitingGetNewScenario); }

  int64_t m_timeNextLoadScenarioQurator = 0;
  int64_t m_timeNextLoadScenarioLocal = 0;
  eng::RoutineHandle m_taskWaitingGetNewScenario;
  EAdUnitType::E me_adUnitType;
  RuleList ml_listRules;
  std::map<EAdNetworkType::E, std::unique_ptr<ExampleAdUnit>> md_adUnitExample;
  AdUnitLoader mc_adUnitLoader;

 protected:
  explicit Scenario(EAdUnitType::E type);
  virtual std::unique_ptr<ExampleAdUnit> CreateTemplateAdUnit(EAdNetworkType::E _eAdNetworkType,
                                                              const AdUnitIds& _adUnits) = 0;
  std::shared_ptr<ARule> GetRuleNext();
  // Starts a routine on the SDK's routine host (none without a host).
  eng::RoutineHandle StartTimer(eng::Routine routine, const char* name);
  void StopTimer(eng::RoutineHandle& handle);

 private:
  eng::Routine IEWaitRenewal(std::shared_ptr<bool> alive, float seconds);
  bool m_hasList = false;
  // Set while this scenario exists: routines check it before touching it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 protected:
  std::shared_ptr<bool> alive() const { return alive_; }
};

class ScenarioBanner final : public Scenario, public IBannerShowTime {
 public:
  static void Create();
  static ScenarioBanner* mc_this() { return mc_this_; }
  // Forgets the singleton (tests).
  static void ResetForTests();

  void Show();
  void Hide();
  void SetPause(bool _isPause);
  void SetGravity();
  void OnLoaded();
  void OnTimerFinish() override;
  bool _isShowing() const { return m_isShowing; }
  bool _isPause() const { return m_isPause; }

  // The thread timer's view of the show time.
  bool IsShowingNotPaused() const override { return m_isShowing && !m_isPause; }
  int _showTime() const override { return mc_adUnitLoader._showTime(); }
  void _showTime(int seconds) override { mc_adUnitLoader._showTime(seconds); }

  bool m_isShowing = false;
  bool m_isPause = false;
  bool m_isStartered = false;

 protected:
  std::unique_ptr<ExampleAdUnit> CreateTemplateAdUnit(EAdNetworkType::E, const AdUnitIds&) override;

 private:
  ScenarioBanner();
  static inline ScenarioBanner* mc_this_ = nullptr;
};

class ScenarioInterstitial final : public Scenario {
 public:
  // Seconds of game time a shown advert may stay without reporting its end.
  static inline float kShowTimeout = 60.0f;

  static void Create();
  static ScenarioInterstitial* mc_this() { return mc_this_; }
  static void ResetForTests();

  EAdUnitStatus IsReady() const { return mc_adUnitLoader._eAdUnitStatus(); }
  void Show(DL_OnBeforeShowing _onInterstitialBeforeShowing, DL_OnInterstitialClosed _onInterstitialClosed);
  // Answers the request on screen (if any) with `_status` on the next drain.
  void OnShowStatus(EAdUnitStatus _status);
  // The shown unit ended: _SHOWED, then the next unit loads.
  void Destroy();
  // The shown unit failed: _FAILED (the unit then drops its rule and loads the next).
  void OnShowFailed();
  bool showing() const { return static_cast<bool>(active_); }
  // Requests not answered yet (tests).
  size_t unanswered() const { return unanswered_; }

  int64_t m_timeShowingLast = -999;

 protected:
  std::unique_ptr<ExampleAdUnit> CreateTemplateAdUnit(EAdNetworkType::E, const AdUnitIds&) override;

 private:
  struct Request {
    uint64_t id = 0;
    DL_OnBeforeShowing before;
    DL_OnInterstitialClosed closed;
    bool coveredScreen = false;
  };
  ScenarioInterstitial();
  void Answer(Request request, EAdUnitStatus status);
  eng::Routine IEShowTimeout(std::shared_ptr<bool> alive, uint64_t id);
  void OnShowTimeout(uint64_t id);

  std::optional<Request> active_;
  eng::RoutineHandle timeout_;
  uint64_t nextId_ = 1;
  size_t unanswered_ = 0;
  static inline ScenarioInterstitial* mc_this_ = nullptr;
};

class ScenarioReward final : public Scenario {
 public:
  static inline float kShowTimeout = 120.0f;

  static void Create();
  static ScenarioReward* mc_this() { return mc_this_; }
  static void ResetForTests();

  int RewardGetTimeToShowing() const;
  EAdUnitStatus IsReady() const { return mc_adUnitLoader._eAdUnitStatus(); }
  void Show(DL_OnRewardFinished _onRewardFinished, bool _isShowIgnore, const std::string& _key,
            const std::string& _value);
  // Answers the kept request (if any) and forgets it.
  void OnRewardFinished(bool _isRewardFinished);
  bool pending() const { return static_cast<bool>(m_onRewardFinished); }

  bool m_isShowIgnorem = false;
  DL_OnRewardFinished m_onRewardFinished;
  std::string m_key;
  std::string m_value;

 protected:
  std::unique_ptr<ExampleAdUnit> CreateTemplateAdUnit(EAdNetworkType::E, const AdUnitIds&) override;

 private:
  ScenarioReward();
  eng::Routine IEShowTimeout(std::shared_ptr<bool> alive, uint64_t id);
  eng::RoutineHandle timeout_;
  uint64_t showId_ = 0;
  static inline ScenarioReward* mc_this_ = nullptr;
};

}  // namespace sdk
