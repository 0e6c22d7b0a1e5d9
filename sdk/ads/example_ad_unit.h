#pragma once
// Ad units: what a scenario loads and shows, one per network per scenario. A unit wraps
// the platform plugin's unit (networks 3..8) or one of the SDK's own creative loaders
// (networks 0..2), keeps the load status, locks a price level for 37 s after a plugin
// load failed, and reports loads, failures, showings, clicks and rewards to the event
// server.
//
// Status: _NULL -> _LOADING -> _READY or _FAILED; a shown interstitial or rewarded unit
// goes back to _NULL when it closes, a banner when it is destroyed.
//
// Reports that do not fit the unit's state are dropped (a stale load answer after a
// show was given up, a second end of one show, the echo of our own Destroy): every
// show ends exactly once and a unit never runs two loads at a time.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "sdk/ads/ad_units_data.h"
#include "sdk/core/enums.h"
#include "sdk/platforms/client_interfaces.h"

namespace sdk {

class Scenario;
class ScenarioBanner;
class ScenarioInterstitial;
class ScenarioReward;

// A load refused by the unit itself (a locked level, a unit busy): never reported.
inline constexpr int kLoadRefusedLocally = -9999;

class IExampleAdUnit {
 public:
  virtual ~IExampleAdUnit() = default;
  virtual void SetGravity(EGravity _eGravity) = 0;
  virtual void Load(int _adUnitPrice, int _ruleId, std::shared_ptr<const RuleCrossData> _ruleCrossData) = 0;
  virtual EAdUnitStatus _eAdUnitStatus() const = 0;
  virtual EAdUnitStatus Show(int _time) = 0;
  virtual void Hide() = 0;
};

class ExampleAdUnit : public IExampleAdUnit, public IOnClientAdUnit {
 public:
  ExampleAdUnit(EAdUnitType::E kind, EAdNetworkType::E network, const AdUnitIds& ids);
  ~ExampleAdUnit() override;
  ExampleAdUnit(const ExampleAdUnit&) = delete;
  ExampleAdUnit& operator=(const ExampleAdUnit&) = delete;

  // Makes the client: a creative loader for networks 0..2, the plugin's unit for 3..8,
  // none otherwise (its loads then fail).
  void CreateClient();

  EAdUnitStatus _eAdUnitStatus() const override { return me_adUnitStatus; }
  void SetGravity(EGravity) override {}
  void Hide() override {}
  virtual void OnRewarded() override {}
  virtual void Destroy() {}

  // The current level's lock time + 37 >= now. A level outside 0..2 is never locked.
  bool IsLock() const;
  // Locks the current level unless its lock is still active.
  void SetLock();

  EAdNetworkType::E network() const { return me_adNetworkType; }
  EAdUnitType::E kind() const { return kind_; }
  bool isOwnNetwork() const;
  bool isPluginNetwork() const;
  IClientAdUnit* client() const { return mi_clientAdUnit.get(); }

  int m_ruleId = 0;
  std::string m_zelkAdId;
  AdUnitIds mm_adUnitsId;
  std::array<int64_t, 3> mm_timeLock{0, 0, 0};
  std::unique_ptr<IClientAdUnit> mi_clientAdUnit;
  int m_adUnitPrice = 0;
  EAdNetworkType::E me_adNetworkType = EAdNetworkType::E::_ERROR;
  EAdUnitStatus me_adUnitStatus = EAdUnitStatus::_NULL;

 protected:
  // Load steps shared by the three kinds; `refuse` decides whether the unit refuses.
  void LoadWith(int price, int ruleId, std::shared_ptr<const RuleCrossData> creative, bool refuse);
  // Failure reporting: nothing for a local refusal; plugin networks lock the level; own
  // networks send the load-failed event unless the code is a network error.
  void ReportFailure(int code);
  bool ValidPrice() const { return m_adUnitPrice >= 0 && m_adUnitPrice <= 2; }
  void SendShowing();
  void SendClick();
  // Tells the scenario the unit is on screen, then reports the showing.
  void ReportShowing(Scenario* scenario);
  // Steps shared by the interstitial and the rewarded unit, whose `showing` flag says
  // a show is in progress: a unit on screen never starts another load; a ready unit
  // shows and sets the flag; a local failure is reported and the scenario moves on to
  // its next unit.
  void LoadFullScreen(int price, int ruleId, std::shared_ptr<const RuleCrossData> creative, bool showing);
  EAdUnitStatus ShowFullScreen(int time, bool& showing);
  void FailFullScreenLocally(int code, Scenario* scenario);
  // The unit's own failure (a refusal, a bad price level, no client): handled at once.
  virtual void FailLocally(int code, const std::string& message) = 0;

  EAdUnitType::E kind_;
};

class ExampleBanner final : public ExampleAdUnit {
 public:
  ExampleBanner(ScenarioBanner* scenario, EAdNetworkType::E network, const AdUnitIds& ids);

  void SetGravity(EGravity _eGravity) override;
  void Load(int _adUnitPrice, int _ruleId, std::shared_ptr<const RuleCrossData> _ruleCrossData) override;
  EAdUnitStatus Show(int _time) override;
  void Hide() override;
  // Client Hide, client Destroy, status _NULL.
  void Destroy() override;

  void OnLoaded() override;
  void OnFailedToLoad(int _errorCode, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;
  void OnClosed() override {}
  void OnDestroy() override;
  void OnRewarded() override {}

 private:
  void FailLocally(int code, const std::string& message) override;
  void Failed(int code);
  void Finished();
  ScenarioBanner* scenario_;
};

class ExampleInterstitial final : public ExampleAdUnit {
 public:
  ExampleInterstitial(ScenarioInterstitial* scenario, EAdNetworkType::E network, const AdUnitIds& ids);

  void Load(int _adUnitPrice, int _ruleId, std::shared_ptr<const RuleCrossData> _ruleCrossData) override;
  EAdUnitStatus Show(int _time) override;

  void OnLoaded() override;
  void OnFailedToLoad(int _errorCode, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;
  void OnClosed() override;
  void OnDestroy() override;
  void OnRewarded() override {}

  // The scenario gave up waiting for the shown advert: the client is told to destroy
  // it, later reports of that show are dropped and the unit is free to load again.
  void AbandonShow();
  bool isShowing() const { return showing_; }

 private:
  void FailLocally(int code, const std::string& message) override;
  void Failed(int code);
  ScenarioInterstitial* scenario_;
  bool showing_ = false;
};

class ExampleReward final : public ExampleAdUnit {
 public:
  ExampleReward(ScenarioReward* scenario, EAdNetworkType::E network, const AdUnitIds& ids);

  void Load(int _adUnitPrice, int _ruleId, std::shared_ptr<const RuleCrossData> _ruleCrossData) override;
  EAdUnitStatus Show(int _time) override;

  void OnLoaded() override;
  void OnFailedToLoad(int _errorCode, const std::string& _errorMessage) override;
  void OnShowing() override;
  void OnClicked() override;
  void OnClosed() override;
  void OnDestroy() override;
  void OnRewarded() override;

  void AbandonShow();
  bool isShowing() const { return showing_; }

  bool m_isRewardFinished = false;

 private:
  void FailLocally(int code, const std::string& message) override;
  void Failed(int code);
  ScenarioReward* scenario_;
  bool showing_ = false;
};

}  // namespace sdk
