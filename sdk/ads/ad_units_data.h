#pragma once
// The unit id tables: per outside network, the ids of its banner, interstitial and
// rewarded units at the low, medium and high price level, and (for some networks) the
// app id its initialisation needs. Two tables sit on the SDK object, set by the
// integrator: the live one and the test one (used in test mode).
//
// Scene form of one table field: {"m_AppId": "...", "m_bannerLow": "...", ...}; members
// left out stay "".
#include <array>
#include <string>

#include "engine/core/object.h"
#include "sdk/core/enums.h"

namespace sdk {

using AdUnitIds = std::array<std::string, 3>;  // low, medium, high

class IAdUnitsData {
 public:
  virtual ~IAdUnitsData() = default;
  virtual std::string GetAppId() const = 0;
  // The three ids of the banner, interstitial or reward row; three "" for other types.
  virtual AdUnitIds GetUnitType(EAdUnitType::E _eAdUnitType) const = 0;
};

class AdUnitsDataShort : public IAdUnitsData {
 public:
  std::string GetAppId() const override { return ""; }
  AdUnitIds GetUnitType(EAdUnitType::E _eAdUnitType) const override;

  std::string m_bannerLow, m_bannerMedium, m_bannerHigh;
  std::string m_interstitialLow, m_interstitialMedium, m_interstitialHigh;
  std::string m_rewardLow, m_rewardMedium, m_rewardHigh;
};

class AdUnitsDataFull final : public AdUnitsDataShort {
 public:
  std::string GetAppId() const override { return m_AppId; }
  std::string m_AppId;
};

class AdUnitsData : public eng::Component {
  ENG_COMPONENT(AdUnitsData)
 public:
  AdUnitsData() = default;
  AdUnitsData(const AdUnitsData& o) = default;

  virtual void SetDummyData(const AdUnitsDataFull& _admobAds, const AdUnitsDataShort& _facebookAds,
                            const AdUnitsDataFull& _engineAds, const AdUnitsDataShort& _appLovinAds,
                            const AdUnitsDataShort& _huAds, const AdUnitsDataFull& _ironSource);
  virtual const AdUnitsDataShort* GetHuAds() const { return nullptr; }
  const AdUnitsDataFull& GetAdmob() const { return m_admobAds; }
  const AdUnitsDataShort& GetFacebook() const { return m_facebookAds; }
  const AdUnitsDataFull& GetEngineAds() const { return m_engineAds; }
  const AdUnitsDataShort& GetAppLovin() const { return m_appLovinAds; }
  const AdUnitsDataFull& GetIronSource() const { return m_ironSource; }

  // The table of a plugin network (3..8); null for any other.
  const IAdUnitsData* ForNetwork(EAdNetworkType::E network) const;

  AdUnitsDataFull m_admobAds;
  AdUnitsDataShort m_facebookAds;
  AdUnitsDataFull m_engineAds;
  AdUnitsDataShort m_appLovinAds;
  AdUnitsDataFull m_ironSource;
};

class AdUnitsAndroid : public AdUnitsData {
  ENG_COMPONENT(AdUnitsAndroid)
 public:
  AdUnitsAndroid() = default;
  AdUnitsAndroid(const AdUnitsAndroid& o) = default;
  void SetDummyData(const AdUnitsDataFull& _admobAds, const AdUnitsDataShort& _facebookAds,
                    const AdUnitsDataFull& _engineAds, const AdUnitsDataShort& _appLovinAds,
                    const AdUnitsDataShort& _huAds, const AdUnitsDataFull& _ironSource) override;
  const AdUnitsDataShort* GetHuAds() const override { return &m_huaweiAds; }

  AdUnitsDataShort m_huaweiAds;
};

// The test table.
class AdUnitsDummyAndroid final : public AdUnitsAndroid {
  ENG_COMPONENT(AdUnitsDummyAndroid)
 public:
  AdUnitsDummyAndroid() = default;
  AdUnitsDummyAndroid(const AdUnitsDummyAndroid& o) = default;
};

class AdUnitsiOS : public AdUnitsData {
  ENG_COMPONENT(AdUnitsiOS)
 public:
  AdUnitsiOS() = default;
  AdUnitsiOS(const AdUnitsiOS& o) = default;
};

class AdUnitsDummyiOS final : public AdUnitsData {
  ENG_COMPONENT(AdUnitsDummyiOS)
 public:
  AdUnitsDummyiOS() = default;
  AdUnitsDummyiOS(const AdUnitsDummyiOS& o) = default;
};

// Where the tables are found. By default: the AdUnitsDummyAndroid (test mode) or the
// AdUnitsAndroid component (an exact type match) on the SDK object, which is the object
// of the SDK's routine host. A table set here wins (tests, tools). Null when none exists.
class AdUnitsTables {
 public:
  static void Set(const AdUnitsData* live, const AdUnitsData* test);
  static void Reset() { Set(nullptr, nullptr); }
  static const AdUnitsData* Get(bool isTesting);
};

// The table in force for the configured test mode.
const AdUnitsData* GetAdUnitsData();

// Registers the table components (fields for the SDK template). Harmless twice.
void RegisterAdsTypes();

}  // namespace sdk
