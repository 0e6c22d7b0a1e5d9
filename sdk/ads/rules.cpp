/*
 * Copies the fields of parsed scenario entries into rules, turning a creative's block into a
 * one-shot rule that carries its data.
 */
#include "sdk/ads/rules.h"

namespace sdk {

void RuleOther::Set(EAdNetworkType::E network, const TRules& t) {
  me_adNetworkType = network;
  m_ruleId = t.U;
  m_showTime = t.S;
  m_adUnitPrice = t.P;
  m_countShowingLimit = t.L;
  m_countShowingValue = t.V;
}

void RuleCross::Set(EAdNetworkType::E network, int ruleId, int showTime, const TBlock& b) {
  me_adNetworkType = network;
  m_ruleId = ruleId;
  m_showTime = showTime;
  m_countShowingValue = 0;
  m_adUnitPrice = ToInt(EAdUnitPrice::_HIGH);
  // With count 0 the test 0 < 1 allows one showing; after it 1 < 1 fails.
  m_countShowingLimit = 1;
  auto data = std::make_shared<RuleCrossData>();
  data->m_zelkAdId = b.Y;
  data->m_urlClick = b.C;
  data->m_urlScreen = b.S;
  data->m_urlIcon = b.I;
  data->m_urlVideo = b.V;
  data->m_title = b.T;
  data->m_description = b.D;
  m_ruleCrossData = std::move(data);
}

}  // namespace sdk
