#pragma once
// Scheduling rules: one entry of a scenario, naming the network, the price level, the
// show time and how many showings it may have.
//
// A limit of -1 is unlimited; a positive limit allows that many showings (the count
// starts at the server's value). A cross-promotion rule is one creative shown once.
#include <memory>

#include "sdk/core/enums.h"
#include "sdk/net/answers.h"
#include "sdk/platforms/client_interfaces.h"

namespace sdk {

class ARule {
 public:
  virtual ~ARule() = default;
  virtual int GetRuleId() const { return -1; }
  virtual std::shared_ptr<const RuleCrossData> GetRuleCrossData() const { return nullptr; }

  EAdNetworkType::E GetAdNetworkType() const { return me_adNetworkType; }
  // Unlimited, or a positive limit not reached yet.
  bool IsHaveSomethingToShow() const {
    return m_countShowingLimit == -1 || (m_countShowingLimit > 0 && m_countShowingValue < m_countShowingLimit);
  }
  int GetShowTime() const { return m_showTime; }
  void SetTimerAfterUsed(int _value) { m_showTime = _value; }
  int GetAdUnitPrice() const { return m_adUnitPrice; }
  int GetPriority() const { return 0; }
  int GetCountShowingLimit() const { return m_countShowingLimit; }
  void SetCountShowingValue(int _value) { m_countShowingValue = _value; }
  int GetCountShowingValue() const { return m_countShowingValue; }

  int m_showTime = 0;
  EAdNetworkType::E me_adNetworkType = EAdNetworkType::E::_ERROR;
  int m_adUnitPrice = 0;
  int m_countShowingLimit = -1;
  int m_countShowingValue = 0;
};

class RuleOther : public ARule {
 public:
  int GetRuleId() const override { return m_ruleId; }
  // Rule id U, show time S, price P, limit L, count V.
  void Set(EAdNetworkType::E _eAdNetworkType, const TRules& _template);

  int m_ruleId = 0;
};

class RuleCross final : public RuleOther {
 public:
  std::shared_ptr<const RuleCrossData> GetRuleCrossData() const override { return m_ruleCrossData; }
  // One creative: count 0, price _HIGH, limit 1.
  void Set(EAdNetworkType::E _eAdNetworkType, int _ruleId, int _showTime, const TBlock& _block);

  std::shared_ptr<const RuleCrossData> m_ruleCrossData;
};

using RuleList = std::vector<std::shared_ptr<ARule>>;

}  // namespace sdk
