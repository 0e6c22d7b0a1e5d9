/*
 * Turns the servers' JSON answers into stored settings, reward limits and ad queues. Each parser
 * decodes into its struct first and uses the values only if that worked, so a malformed answer
 * overwrites nothing. Settings go to the local database and through SdkHooks, while scenarios
 * return to the caller, with the stored ones as the fallback.
 */
#include "sdk/net/answers.h"

#include "engine/core/log.h"
#include "sdk/core/db_local.h"
#include "sdk/core/sdk_hooks.h"
#include "sdk/net/net_request.h"

namespace sdk {

namespace {
// Falls back to the log when no request catalogue exists, so parsers can report at any stage of
// start-up.
void ReportError(const char* cls, const std::string& method, const char* code, const std::string& message) {
  if (INetRequest* net = NetRequest::mi_this()) net->CrashError(cls, method, code, message);
  else eng::log::Warn(std::string(cls) + ": " + method + ": " + code + ": " + message);
}
int g_lastQ = -1;
}  // namespace

void TGlobalSetting::Apply() const {
  if (dbLocal* db = static_cast<dbLocal*>(dbLocal::mi_this())) {
    // Written even when it is 0, unlike the addresses below, where an empty text keeps the stored
    // value.
    db->_sessionPeriod(SessionPeriod);
    if (!RD.empty()) db->_domenUrlClick(RD);
    if (!P.empty()) db->_domenUrlImage(P);
    if (!V.empty()) db->_domenUrlVideo(V);
  }
  SdkHooks& hooks = SdkHooks::Get();
  if (hooks.setCrossPromotionSizes) {
    CrossPromotionSizes s;
    s.bannerIconH = Banner_Icon_H;
    s.bannerScreenH = Banner_Screen_H;
    s.bannerScreenW = Banner_Screen_W;
    s.bannerIoScreenH = Banner_IO_Screen_H;
    s.bannerIoScreenW = Banner_IO_Screen_W;
    s.interIconH = Inter_Icon_H;
    s.interScreenH = Inter_Screen_H;
    s.interScreenW = Inter_Screen_W;
    hooks.setCrossPromotionSizes(s);
  }
  if (hooks.setContentRating) hooks.setContentRating(static_cast<EContentRating>(CR));
}

void TQurator_Reward::Apply() const {
  if (I) return;
  if (IdbLocal* db = dbLocal::mi_this()) db->SetRewardData(D, S, N);
}

bool TQurator_Reward::Parse(const std::string& json) {
  std::string error;
  auto r = eng::json::Decode<TQurator_Reward>(json, &error);
  if (!r) {
    ReportError("TQurator_Reward", "Parse", "401", error);
    return false;
  }
  r->Apply();
  return true;
}

int TRate::LastQuestionId() { return g_lastQ; }
void TRate::ResetForTests() { g_lastQ = -1; }

void TRate::Parse(const std::string& json, const std::any&) {
  std::string error;
  auto r = eng::json::Decode<TRate>(json, &error);
  if (!r) {
    ReportError("TRate", "Parse", "401", error);
    return;
  }
  g_lastQ = r->Q;
}

bool TQurator_Init::Parse(const std::string& json) {
  // A decoding failure is only returned here, not reported, so the caller has to act on false.
  auto r = eng::json::Decode<TQurator_Init>(json);
  if (!r) return false;
  // An answer with an error text still returns true: the result says that the text decoded, not
  // that anything was applied.
  if (r->E.empty()) {
    r->R.Apply();
    r->G.Apply();
  }
  return true;
}

int TEvents::Parse(const std::string& json) {
  std::string error;
  auto r = eng::json::Decode<TEvents>(json, &error);
  if (!r) {
    ReportError("TEvents", "Parse", "401", error);
    // The caller cannot tell this 0 from an answer that accepted no events.
    return 0;
  }
  return r->Result;
}

std::vector<TQueueAdUnit> TQurator_Scenario::StoredScenarios() {
  std::vector<TQueueAdUnit> out;
  IdbLocal* db = dbLocal::mi_this();
  if (!db) return out;
  for (auto type : {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD}) {
    if (!SdkHooks::Get().IsTypeInUse(type)) continue;
    std::string error;
    auto q = eng::json::Decode<TQueueAdUnit>(db->GetScenarioRules(type), &error);
    if (!q) {
      eng::log::Warn("stored scenario of " + EAdUnitType::GetString(type) + " does not decode: " + error);
      // One bad record costs only its own type. The list can therefore be shorter than the types
      // in use, and a queue has to be identified by its A, not by its position.
      continue;
    }
    out.push_back(std::move(*q));
  }
  return out;
}

std::vector<TQueueAdUnit> TQurator_Scenario::ParseScenario(EAdUnitType::E type, const std::string& json,
                                                           bool isDefault) {
  std::string error;
  auto s = json.empty() ? std::nullopt : eng::json::Decode<TQurator_Scenario>(json, &error);
  if (json.empty()) error = "empty text";
  if (s) {
    std::vector<TQueueAdUnit> out;
    for (auto& q : s->Q) {
      // The range is checked before the cast to the enumeration. With reward switched off, queues
      // with A of 0, 3 and 2 leave only the first. If none is left the empty list is returned as
      // it is, because stored scenarios replace only a text that failed to decode.
      if (q.A < 0 || q.A > 2) continue;
      if (!SdkHooks::Get().IsTypeInUse(static_cast<EAdUnitType::E>(q.A))) continue;
      out.push_back(std::move(q));
    }
    return out;
  }
  if (!isDefault)
    ReportError("TQurator_Scenario", "ParseScenario : " + EAdUnitType::EnumName(type), "402",
                error + " :: _json.count = " + std::to_string(json.size()));
  switch (type) {
    case EAdUnitType::E::_SELECT:
    case EAdUnitType::E::_BANNER:
    case EAdUnitType::E::_INTERSTITIAL:
    case EAdUnitType::E::_REWARD: return StoredScenarios();
    default: return {};
  }
}

}  // namespace sdk
