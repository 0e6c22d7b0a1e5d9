/*
 * Keeps the SDK's settings, stored scenarios and reward limits in the engine's preference store.
 * One object is built by Create(), whose constructor fills in missing defaults, so getters
 * normally find a value and their own fallbacks matter only if a key is absent. The object caches
 * nothing: each getter reads the store again. Most setters save at once, while the first-start and
 * client ID setters leave their change for a later save.
 */
#include "sdk/core/db_local.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

#include "engine/platform/prefs.h"
#include "sdk/core/thread_timer.h"

namespace sdk {

namespace {
eng::Prefs& P() { return eng::Prefs::Instance(); }
void SetIntSaved(const char* key, int v) {
  P().SetInt(key, v);
  P().Save();
}
void SetStringSaved(const std::string& key, const std::string& v) {
  P().SetString(key, v);
  P().Save();
}
// Clamps while the value is still 64-bit, because narrowing first would wrap: 3000000000 becomes
// 2147483647, not a negative number.
int Saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void dbLocal::Create() {
  if (mi_this_) return;
  static std::unique_ptr<dbLocal> instance;  // lives until the process ends
  instance.reset(new dbLocal());
  mi_this_ = instance.get();
}

// Drops only the pointer. The old object stays in Create()'s static owner until the next Create()
// replaces and destroys it, so pointers taken earlier must not be used after that.
void dbLocal::ResetForTests() { mi_this_ = nullptr; }

dbLocal::dbLocal() {
  // Every default is set first and the "initialised" marker last, and all of it goes to
  // the file in one save: a first start cut short leaves either nothing or everything.
  // A store that has the marker but misses defaults (cut short by an earlier version) gets
  // the missing ones back; values already there stay.
  struct Default {
    std::string key;
    std::function<void()> set;
  };
  const Default defaults[] = {
      {DbKeys::mk_sessionPeriod, [] { P().SetInt(DbKeys::mk_sessionPeriod, 13); }},
      {DbKeys::mk_videoVolume, [] { P().SetInt(DbKeys::mk_videoVolume, 21); }},
      {ScenarioKey(EAdUnitType::E::_BANNER), [] { P().SetString(ScenarioKey(EAdUnitType::E::_BANNER), DefaultScenarios::kBanner); }},
      {ScenarioKey(EAdUnitType::E::_INTERSTITIAL),
       [] { P().SetString(ScenarioKey(EAdUnitType::E::_INTERSTITIAL), DefaultScenarios::kInterstitial); }},
      {ScenarioKey(EAdUnitType::E::_REWARD), [] { P().SetString(ScenarioKey(EAdUnitType::E::_REWARD), DefaultScenarios::kReward); }},
      {DbKeys::mk_rewardCountPerDayMax,
       [] {
         // The three reward keys are written as a group, guarded by the daily limit's key alone.
         // The limit of -1 means unlimited, so the other two values are not consulted until
         // SetRewardData() stores a limit of 0 or more.
         P().SetInt(DbKeys::mk_rewardCountPerDayMax, -1);
         P().SetInt(DbKeys::mk_rewardCountShowing24, 55);
         P().SetInt(DbKeys::mk_rewardNextShowAvailable, 0);
       }},
  };
  bool changed = false;
  for (const Default& d : defaults) {
    if (P().HasKey(d.key)) continue;
    d.set();
    changed = true;
  }
  if (!P().HasKey(DbKeys::kMarker)) {
    P().SetInt(DbKeys::kMarker, 0);
    changed = true;
  }
  // An install that already has every key skips the write to the file.
  if (changed) P().Save();
}

// Only the key's presence counts, never its value. The constructor leaves this key out of its
// defaults, so creating the object does not end the first start.
bool dbLocal::_firstStart() const { return !P().HasKey(DbKeys::mk_isFirstStart); }
void dbLocal::_firstStart(bool) { P().SetInt(DbKeys::mk_isFirstStart, 0); }

std::string dbLocal::_clientID() const { return P().GetString(DbKeys::mk_clientID, ""); }
void dbLocal::_clientID(const std::string& value) { P().SetString(DbKeys::mk_clientID, value); }

int dbLocal::_sessionPeriod() const { return P().GetInt(DbKeys::mk_sessionPeriod, 10); }
// The minimum is applied on writing only: 4 is stored as 10, while the getter returns whatever is
// stored.
void dbLocal::_sessionPeriod(int value) { SetIntSaved(DbKeys::mk_sessionPeriod, std::max(value, 10)); }

int dbLocal::_videoVolume() const { return P().GetInt(DbKeys::mk_videoVolume, 21); }
void dbLocal::_videoVolume(int value) { SetIntSaved(DbKeys::mk_videoVolume, value); }

std::string dbLocal::_domenUrlClick() const { return P().GetString(DbKeys::mk_domenUrlClick, ""); }
void dbLocal::_domenUrlClick(const std::string& value) { SetStringSaved(DbKeys::mk_domenUrlClick, value); }
std::string dbLocal::_domenUrlImage() const { return P().GetString(DbKeys::mk_domenUrlImage, ""); }
void dbLocal::_domenUrlImage(const std::string& value) { SetStringSaved(DbKeys::mk_domenUrlImage, value); }
std::string dbLocal::_domenUrlVideo() const { return P().GetString(DbKeys::mk_domenUrlVideo, ""); }
void dbLocal::_domenUrlVideo(const std::string& value) { SetStringSaved(DbKeys::mk_domenUrlVideo, value); }

std::string dbLocal::ScenarioKey(EAdUnitType::E type) {
  return std::string(DbKeys::mk_scenarioRules_) + EAdUnitType::GetString(type);
}

std::string dbLocal::GetScenarioRules(EAdUnitType::E type) const { return P().GetString(ScenarioKey(type), ""); }

// An empty text leaves the previously stored rules in place.
void dbLocal::SetScenarioRules(EAdUnitType::E type, const std::string& rules) {
  if (rules.empty()) return;
  SetStringSaved(ScenarioKey(type), rules);
}

void dbLocal::SetRewardData(int perDay, int showing24, int64_t nextShow) {
  P().SetInt(DbKeys::mk_rewardCountPerDayMax, perDay);
  P().SetInt(DbKeys::mk_rewardCountShowing24, showing24);
  P().SetInt(DbKeys::mk_rewardNextShowAvailable, Saturate(nextShow));
  P().Save();
}

// With a limit of 5, a count of 5 refuses and a count of 4 goes on to the time check, where a
// difference of exactly 0 already allows the reward.
bool dbLocal::_isRewardAvailable() const {
  if (!P().HasKey(DbKeys::mk_rewardCountPerDayMax)) return true;
  int perDay = P().GetInt(DbKeys::mk_rewardCountPerDayMax, -1);
  if (perDay < 0) return true;
  int showing24 = P().GetInt(DbKeys::mk_rewardCountShowing24, 0);
  if (perDay <= showing24) return false;
  return _isRewardTimeOk() <= 0;
}

// Despite the name, a positive result means seconds still to wait. The stored value is widened to
// 64 bits first so the subtraction cannot overflow an int.
int dbLocal::_isRewardTimeOk() const {
  int64_t next = P().GetInt(DbKeys::mk_rewardNextShowAvailable, 0);
  return Saturate(next - ThreadTimer::GetUnixTimeStampSeconds());
}

}  // namespace sdk
