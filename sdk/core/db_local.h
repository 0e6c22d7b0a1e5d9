#pragma once
// dbLocal: the SDK's view of the stored preferences. It holds only key names; every
// property reads or writes the engine's preference store directly.
//
// The first creation on an install writes the defaults once (guarded by a marker key);
// later creations rewrite nothing, so values stored by an older first start stay.
#include <cstdint>
#include <string>

#include "sdk/core/enums.h"

namespace sdk {

struct DbKeys {
  static constexpr const char* kMarker = "zelk_dbLocal_6.1.1";
  static constexpr const char* mk_isFirstStart = "mk_isFirstStart";
  static constexpr const char* mk_clientID = "mk_clientID";
  static constexpr const char* mk_sessionPeriod = "mk_sessionPeriod";
  static constexpr const char* mk_videoVolume = "mk_videoVolume";
  static constexpr const char* mk_domenUrlClick = "mk_domenUrlClick";
  static constexpr const char* mk_domenUrlImage = "mk_domenUrlImage";
  static constexpr const char* mk_domenUrlVideo = "mk_domenUrlVideo";
  static constexpr const char* mk_scenarioRules_ = "mk_scenarioRules_";
  static constexpr const char* mk_rewardCountPerDayMax = "mk_rewardCountPerDayMax";
  static constexpr const char* mk_rewardCountShowing24 = "mk_rewardCountShowing24";
  static constexpr const char* mk_rewardNextShowAvailable = "mk_rewardNextShowAvailable";
  static constexpr const char* mk_musicZelkSetting = "mk_musicZelkSetting";
  static constexpr const char* mk_soundZelkSetting = "mk_soundZelkSetting";
  static constexpr const char* mk_languageZelkCenter = "mk_languageZelkCenter";
};

// The scenarios written on the first creation, one rule each (network 3, unlimited,
// price level high).
struct DefaultScenarios {
  static constexpr const char* kBanner = R"({"A":0,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":38,"P":2}]})";
  static constexpr const char* kInterstitial = R"({"A":1,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":3,"P":2}]})";
  static constexpr const char* kReward = R"({"A":2,"R":[{"U":0,"A":3,"L":-1,"V":0,"S":30,"P":2}]})";
};

class IdbLocal {
 public:
  virtual ~IdbLocal() = default;
  virtual bool _firstStart() const = 0;
  virtual void _firstStart(bool value) = 0;
  virtual std::string _clientID() const = 0;
  virtual void _clientID(const std::string& value) = 0;
  virtual int _sessionPeriod() const = 0;
  virtual void _sessionPeriod(int value) = 0;
  virtual int _videoVolume() const = 0;
  virtual void _videoVolume(int value) = 0;
  virtual std::string _domenUrlClick() const = 0;
  virtual void _domenUrlClick(const std::string& value) = 0;
  virtual std::string _domenUrlImage() const = 0;
  virtual void _domenUrlImage(const std::string& value) = 0;
  virtual std::string _domenUrlVideo() const = 0;
  virtual void _domenUrlVideo(const std::string& value) = 0;
  virtual std::string GetScenarioRules(EAdUnitType::E _eAdUnitType) const = 0;
  virtual void SetRewardData(int _countPerDayMax, int _rewardCountShowing24, int64_t _rewardNextShowAvailable) = 0;
  virtual bool _isRewardAvailable() const = 0;
  virtual int _isRewardTimeOk() const = 0;
};

class dbLocal final : public IdbLocal {
 public:
  // Creates the singleton once (writing the first-creation defaults when the marker is
  // absent); later calls do nothing.
  static void Create();
  static IdbLocal* mi_this() { return mi_this_; }
  // Forgets the singleton (tests; the stored values stay).
  static void ResetForTests();

  bool _firstStart() const override;
  // Any value ends the first start for good (writes 0 under the key, no save).
  void _firstStart(bool value) override;
  std::string _clientID() const override;
  void _clientID(const std::string& value) override;
  int _sessionPeriod() const override;
  // Values below 10 are stored as 10.
  void _sessionPeriod(int value) override;
  int _videoVolume() const override;
  void _videoVolume(int value) override;
  std::string _domenUrlClick() const override;
  void _domenUrlClick(const std::string& value) override;
  std::string _domenUrlImage() const override;
  void _domenUrlImage(const std::string& value) override;
  std::string _domenUrlVideo() const override;
  void _domenUrlVideo(const std::string& value) override;
  std::string GetScenarioRules(EAdUnitType::E _eAdUnitType) const override;
  // Ignores an empty text.
  void SetScenarioRules(EAdUnitType::E _eAdUnitType, const std::string& _scenarioRules);
  // The next-show time is Unix seconds; stored in the key's 32-bit form (saturated).
  void SetRewardData(int _countPerDayMax, int _rewardCountShowing24, int64_t _rewardNextShowAvailable) override;
  // No daily limit (absent or negative), else under the limit and past the next-show time.
  bool _isRewardAvailable() const override;
  // Stored next-show time minus now, in seconds (saturated to int).
  int _isRewardTimeOk() const override;

  static std::string ScenarioKey(EAdUnitType::E type);

 private:
  dbLocal();
  static inline dbLocal* mi_this_ = nullptr;
};

}  // namespace sdk
