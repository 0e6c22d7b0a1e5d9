#pragma once
// The answer types of the maker's servers, decoded by member name: names are
// case-sensitive, unknown members are ignored, and an absent member reads as 0, false,
// empty text, an empty object or an empty array.
#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/json_util.h"
#include "sdk/core/enums.h"

namespace sdk {

struct TGlobalSetting {
  std::string P;   // base address of cross-promotion images
  std::string RD;  // base address of cross-promotion clicks
  std::string V;   // base address of cross-promotion videos
  int SessionPeriod = 0;
  int CR = 0;      // EContentRating
  float Banner_IO_Screen_H = 0, Banner_IO_Screen_W = 0;
  float Banner_Icon_H = 0, Banner_Screen_H = 0, Banner_Screen_W = 0;
  float Inter_Icon_H = 0, Inter_Screen_H = 0, Inter_Screen_W = 0;

  // Stores the session period and the non-empty addresses, hands the view sizes and the
  // content rating on.
  void Apply() const;
};
EJSON_FIELDS(TGlobalSetting, P, RD, V, SessionPeriod, CR, Banner_IO_Screen_H, Banner_IO_Screen_W, Banner_Icon_H,
             Banner_Screen_H, Banner_Screen_W, Inter_Icon_H, Inter_Screen_H, Inter_Screen_W)

struct TQurator_Reward {
  bool I = false;  // ignore this record
  int D = 0;       // rewarded shows allowed per day
  int S = 0;       // rewarded shows in the last 24 hours
  int64_t N = 0;   // next-show time, Unix seconds

  // Unless I, stores D, S, N.
  void Apply() const;
  // Decodes and applies; a decoding failure is reported. Returns whether it decoded.
  static bool Parse(const std::string& _json);
};
EJSON_FIELDS(TQurator_Reward, I, D, S, N)

struct TRate {
  int N = 0;
  int Q = 0;  // the rate question id
  int R = 0;

  // The question id of the last rate answer; -1 before any.
  static int LastQuestionId();
  static void ResetForTests();
  // Decodes and keeps Q; a failure is reported. Fits a receiver's signature.
  static void Parse(const std::string& _json, const std::any& _object);
};
EJSON_FIELDS(TRate, N, Q, R)

struct TQurator_Init {
  TGlobalSetting G;
  TQurator_Reward R;
  TRate A;
  std::string E;  // error text: when set, nothing of the answer is applied

  // Decodes; when E is empty applies R and then G. True whenever decoding succeeded.
  static bool Parse(const std::string& _json);
};
EJSON_FIELDS(TQurator_Init, G, R, A, E)

struct TEvents {
  int Result = 0;  // events accepted, counted from the front of the batch
  // The count; a decoding failure is reported and yields 0.
  static int Parse(const std::string& _json);
};
EJSON_FIELDS(TEvents, Result)

struct TBlock {
  std::string Y;  // ad id
  std::string C;  // click path
  std::string S;  // picture path
  std::string I;  // icon path
  std::string V;  // video path
  std::string T;  // title
  std::string D;  // description
};
EJSON_FIELDS(TBlock, Y, C, S, I, V, T, D)

struct TRules {
  int U = 0;  // rule id
  int A = 0;  // ad network index
  int L = 0;  // showing limit (-1 unlimited)
  int V = 0;  // showings already counted
  int S = 0;  // show time, seconds
  int P = 0;  // EAdUnitPrice
  std::vector<TBlock> B;
  std::string T;
  std::string I;
  int R = 0;
  std::string C;
};
EJSON_FIELDS(TRules, U, A, L, V, S, P, B, T, I, R, C)

struct TQueueAdUnit {
  int A = 0;  // EAdUnitType of this queue
  std::vector<TRules> R;
};
EJSON_FIELDS(TQueueAdUnit, A, R)

struct TQurator_Scenario {
  std::vector<TQueueAdUnit> Q;

  // The queues of banner, interstitial and reward whose type is switched on. When the
  // text does not decode (an empty text included): reported unless _isDefault, and the
  // stored scenarios of every switched-on type are returned for _SELECT, _BANNER,
  // _INTERSTITIAL and _REWARD (an empty list for other types).
  static std::vector<TQueueAdUnit> ParseScenario(EAdUnitType::E _eAdUnitType, const std::string& _json,
                                                 bool _isDefault);
  // The stored scenarios of the switched-on types, in the order banner, interstitial, reward.
  static std::vector<TQueueAdUnit> StoredScenarios();
};
EJSON_FIELDS(TQurator_Scenario, Q)

}  // namespace sdk
