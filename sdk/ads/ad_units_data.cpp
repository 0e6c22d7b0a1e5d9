/*
 * Holds the ad unit ids of several ad networks and finds the set to use for live or test running.
 * Registration gives each data class a JSON reader for its tables. At run time GetAdUnitsData asks
 * AdsEnv for the mode and AdUnitsTables for the matching set. ForNetwork then picks one network's
 * table, and GetUnitType picks the ids of one ad format from it. Tables handed to
 * AdUnitsTables::Set go before the components found on the routine host's object.
 */
#include "sdk/ads/ad_units_data.h"

#include <typeinfo>

#include "engine/core/type_registry.h"
#include "sdk/ads/ads_env.h"
#include "sdk/core/routine_host.h"

namespace sdk {

// The three ids come in the order low, medium, high. An unlisted type gives three empty strings
// and no error.
AdUnitIds AdUnitsDataShort::GetUnitType(EAdUnitType::E type) const {
  switch (type) {
    case EAdUnitType::E::_BANNER: return {m_bannerLow, m_bannerMedium, m_bannerHigh};
    case EAdUnitType::E::_INTERSTITIAL: return {m_interstitialLow, m_interstitialMedium, m_interstitialHigh};
    case EAdUnitType::E::_REWARD: return {m_rewardLow, m_rewardMedium, m_rewardHigh};
    default: return {"", "", ""};
  }
}

// The fifth table is left unnamed because this class does not keep it; the Android version stores
// it after calling this one.
void AdUnitsData::SetDummyData(const AdUnitsDataFull& admob, const AdUnitsDataShort& facebook,
                               const AdUnitsDataFull& engineAds, const AdUnitsDataShort& appLovin,
                               const AdUnitsDataShort&, const AdUnitsDataFull& ironSource) {
  m_admobAds = admob;
  m_facebookAds = facebook;
  m_engineAds = engineAds;
  m_appLovinAds = appLovin;
  m_ironSource = ironSource;
}

void AdUnitsAndroid::SetDummyData(const AdUnitsDataFull& admob, const AdUnitsDataShort& facebook,
                                  const AdUnitsDataFull& engineAds, const AdUnitsDataShort& appLovin,
                                  const AdUnitsDataShort& huAds, const AdUnitsDataFull& ironSource) {
  AdUnitsData::SetDummyData(admob, facebook, engineAds, appLovin, huAds, ironSource);
  m_huaweiAds = huAds;
}

// The result points into this object, so it must not outlive it. An unlisted network gives null,
// which callers have to check.
const IAdUnitsData* AdUnitsData::ForNetwork(EAdNetworkType::E network) const {
  using N = EAdNetworkType::E;
  switch (network) {
    case N::_ADMOB: return &m_admobAds;
    case N::_FACEBOOK: return &m_facebookAds;
    case N::_ENGINE_ADS: return &m_engineAds;
    // Goes through GetHuAds() because the setter of this class stores no such table.
    case N::_HUADS: return GetHuAds();
    case N::_APPLOVIN: return &m_appLovinAds;
    case N::_IRON_SOURCE: return &m_ironSource;
    default: return nullptr;
  }
}

namespace {
struct TablesSet {
  const AdUnitsData* live = nullptr;
  const AdUnitsData* test = nullptr;
};
// The static inside the function is built on first use, so Set and Get work even while other
// globals are still being set up.
TablesSet& Tables() {
  static TablesSet t;
  return t;
}

// Accepts only a component whose run-time class is exactly T, so an object of a class derived from
// T is passed over. The first match wins; no object or no match gives null.
template <class T> const AdUnitsData* FindExact(eng::GameObject* go) {
  if (!go) return nullptr;
  std::vector<AdUnitsData*> all;
  go->GetComponents(all);
  for (AdUnitsData* d : all)
    if (typeid(*d) == typeid(T)) return d;
  return nullptr;
}

// Members absent from the JSON keep their values. Values are stored as they are read, so when
// m_bannerLow is a string and m_rewardLow a number, the call fails with m_bannerLow already
// changed.
bool ParseTable(const nlohmann::json& j, AdUnitsDataShort& t, std::string* appId, eng::FieldContext& ctx) {
  if (!j.is_object()) {
    ctx.error = "expected an object of unit ids, got " + eng::JsonKind(j);
    return false;
  }
  struct Member {
    const char* name;
    std::string* slot;
  };
  const Member members[] = {{"m_bannerLow", &t.m_bannerLow},
                            {"m_bannerMedium", &t.m_bannerMedium},
                            {"m_bannerHigh", &t.m_bannerHigh},
                            {"m_interstitialLow", &t.m_interstitialLow},
                            {"m_interstitialMedium", &t.m_interstitialMedium},
                            {"m_interstitialHigh", &t.m_interstitialHigh},
                            {"m_rewardLow", &t.m_rewardLow},
                            {"m_rewardMedium", &t.m_rewardMedium},
                            {"m_rewardHigh", &t.m_rewardHigh},
                            {"m_AppId", appId}};
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string* slot = nullptr;
    for (const Member& m : members)
      if (it.key() == m.name) slot = m.slot;
    // The slot is also null for m_AppId when the caller passed no appId, so a table without an app
    // id rejects that key as unknown.
    if (!slot) {
      ctx.error = "unknown unit table member '" + it.key() + "'";
      return false;
    }
    if (!it->is_string()) {
      ctx.error = it.key() + ": expected a string, got " + eng::JsonKind(*it);
      return false;
    }
    *slot = it->get<std::string>();
  }
  return true;
}

// Being a template, it binds each reader to the concrete class T. Three of the tables take an app
// id; m_facebookAds and m_appLovinAds pass null and so refuse one.
template <class T> void RegisterTableFields(eng::Types::Builder<T>& b) {
  b.field("m_admobAds", std::function<bool(T&, const nlohmann::json&, eng::FieldContext&)>(
                            [](T& c, const nlohmann::json& j, eng::FieldContext& ctx) {
                              return ParseTable(j, c.m_admobAds, &c.m_admobAds.m_AppId, ctx);
                            }));
  b.field("m_facebookAds", std::function<bool(T&, const nlohmann::json&, eng::FieldContext&)>(
                               [](T& c, const nlohmann::json& j, eng::FieldContext& ctx) {
                                 return ParseTable(j, c.m_facebookAds, nullptr, ctx);
                               }));
  b.field("m_engineAds", std::function<bool(T&, const nlohmann::json&, eng::FieldContext&)>(
                             [](T& c, const nlohmann::json& j, eng::FieldContext& ctx) {
                               return ParseTable(j, c.m_engineAds, &c.m_engineAds.m_AppId, ctx);
                             }));
  b.field("m_appLovinAds", std::function<bool(T&, const nlohmann::json&, eng::FieldContext&)>(
                               [](T& c, const nlohmann::json& j, eng::FieldContext& ctx) {
                                 return ParseTable(j, c.m_appLovinAds, nullptr, ctx);
                               }));
  b.field("m_ironSource", std::function<bool(T&, const nlohmann::json&, eng::FieldContext&)>(
                              [](T& c, const nlohmann::json& j, eng::FieldContext& ctx) {
                                return ParseTable(j, c.m_ironSource, &c.m_ironSource.m_AppId, ctx);
                              }));
}

// Adds the one table that only the Android classes register, again without an app id.
template <class T> void RegisterAndroidFields(eng::Types::Builder<T>& b) {
  RegisterTableFields(b);
  b.field("m_huaweiAds", std::function<bool(T&, const nlohmann::json&, eng::FieldContext&)>(
                             [](T& c, const nlohmann::json& j, eng::FieldContext& ctx) {
                               return ParseTable(j, c.m_huaweiAds, nullptr, ctx);
                             }));
}

}  // namespace

// Keeps the bare pointers, so both sets must stay alive while they are in use here. Passing null
// for both brings back the component search.
void AdUnitsTables::Set(const AdUnitsData* live, const AdUnitsData* test) {
  Tables().live = live;
  Tables().test = test;
}

const AdUnitsData* AdUnitsTables::Get(bool isTesting) {
  const TablesSet& t = Tables();
  // One set is enough to turn the search off. After Set(&a, nullptr), Get(true) returns null and
  // does not look for a test component.
  if (t.live || t.test) return isTesting ? t.test : t.live;
  eng::Component* host = GetRoutineHost();
  // Without a routine host the object is null, and FindExact turns that into a null result.
  eng::GameObject* go = host ? host->gameObject() : nullptr;
  return isTesting ? FindExact<AdUnitsDummyAndroid>(go) : FindExact<AdUnitsAndroid>(go);
}

// Reads the testing mode on each call, so a change of mode takes effect at the next call.
const AdUnitsData* GetAdUnitsData() { return AdUnitsTables::Get(AdsEnv::IsTesting()); }

// No class here inherits another's field list, so each one is filled in full. A table shared by
// all five belongs in RegisterTableFields, and one for Android alone in RegisterAndroidFields.
void RegisterAdsTypes() {
  {
    auto b = eng::Types::Add<AdUnitsData>("AdUnitsData");
    RegisterTableFields(b);
  }
  {
    auto b = eng::Types::Add<AdUnitsAndroid>("AdUnitsAndroid");
    RegisterAndroidFields(b);
  }
  {
    auto b = eng::Types::Add<AdUnitsDummyAndroid>("AdUnitsDummyAndroid");
    RegisterAndroidFields(b);
  }
  {
    auto b = eng::Types::Add<AdUnitsiOS>("AdUnitsiOS");
    RegisterTableFields(b);
  }
  {
    auto b = eng::Types::Add<AdUnitsDummyiOS>("AdUnitsDummyiOS");
    RegisterTableFields(b);
  }
}

}  // namespace sdk
