/*
 * Puts one object behind three faces: INetRequest for setup, events and reports,
 * INetRequestLoadSprite for pictures fetched by URL, and the NetBase transport beneath both.
 * Create has to run first, because the static accessors hand out one shared pointer that is null
 * until then. Requests that expect a result take a callback, so answers come back through it and
 * not as return values. Errors raised in the transport return to this class through ReportError
 * and leave again as ordinary error reports.
 */
#pragma once
// NetRequest: composes every request to the maker's servers (commands, fields in order)
// on top of the transport, and sends the SDK's error and warning reports.
#include <any>
#include <string>

#include "sdk/core/enums.h"
#include "sdk/net/net_base.h"

namespace sdk {

// Code that holds this interface can send requests but can't reach the picture loaders or the
// transport. Where a method takes no callback, the caller gets neither an answer nor a failure
// through this interface, so don't build logic on such a request having arrived.
class INetRequest {
 public:
  virtual ~INetRequest() = default;
  virtual void OnInstallRefferer(const std::string& _installRefferer) = 0;
  virtual void QuratorInit(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, const std::string& _eAdUnitTypeList,
                           bool _isQueueReset) = 0;
  virtual void QuratorScenarioGet(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, bool _isQueueReset) = 0;
  virtual void SendSessionTime(int _sessionTime) = 0;
  virtual void SendEventLoaded(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                               const std::string& _zelkAdId) = 0;
  virtual void SendEventLoadFailed(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                                   const std::string& _zelkAdId, int _errorCode) = 0;
  // The price and the rule id are neighbouring plain ints, here and in the click and rewarded
  // calls. Swapped arguments still compile, so check the order at each call.
  virtual void SendEventShowing(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                                int _ruleId, const std::string& _zelkAdId) = 0;
  // The argument order differs from the other ad events: the unit type comes after the ad id, not
  // straight after the network.
  virtual void SendEventShowingError(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, const std::string& _zelkAdId,
                                     EAdUnitType::E _eAdUnitType, const std::string& _messageError) = 0;
  virtual void SendEventClick(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                              int _ruleId, const std::string& _zelkAdId) = 0;
  // Unlike the other ad events, this one takes a callback and carries no ad unit type.
  virtual void SendEventRewarded(DL_OnReceive _onReceive, EAdNetworkType::E _eAdNetworkType, int _adUnitPrice,
                                 int _ruleId, const std::string& _zelkAdId, bool _isIgnore) = 0;
  virtual void SendRateAppResult(DL_OnReceive _onReceive, EButtonResponse _rateResult) = 0;
  // Four strings in a row, in the order class, method, code, message. The compiler can't catch a
  // mix-up, and CrashWarn takes the same order.
  virtual void CrashError(const std::string& _className, const std::string& _methodName, const std::string& _code,
                          const std::string& _messageCodeError) = 0;
  virtual void CrashWarn(const std::string& _className, const std::string& _methodName, const std::string& _code,
                         const std::string& _messageCodeError) = 0;
  virtual void SendCrashReport(const std::string& _crashDetails, const std::string& _error) = 0;
  virtual void SetEventsUID(Dl_OnEvents _onEvents, const std::string& _uId) = 0;
  virtual void AddEvents(const std::string& _name, const std::string& _subName, const std::string& _extra,
                         int64_t _value) = 0;
};

// Kept apart from INetRequest so that code which only needs pictures doesn't depend on the request
// calls. Results arrive through the callback, since both forms return nothing.
class INetRequestLoadSprite {
 public:
  virtual ~INetRequestLoadSprite() = default;
  virtual void LoadTexture(const std::string& _url, Dl_OnLoadTexture _onLoadTexture) = 0;
  virtual void LoadSprite(const std::string& _url, float _pixelsPerUnit, Dl_OnLoadSprite _onLoadSprite) = 0;
  virtual void LoadSprite(const std::string& _url, float _pixelsPerUnit, eng::Vec2 _pivot,
                          Dl_OnLoadSprite _onLoadSprite) = 0;
};

class NetRequest final : public NetBase, public INetRequest, public INetRequestLoadSprite {
 public:
  // Creates the singleton once and initialises the transport; later calls do nothing.
  static void Create(eng::Component* _routineHost, const std::string& _authToken);
  // The three accessors return the same object under different types. Converting to the second or
  // third base may shift the address, so use these conversions and don't cast between the
  // interfaces through void*. A null pointer stays null after the conversion, so a null check
  // works on each of them.
  static INetRequest* mi_this() { return mi_this_; }
  static NetRequest* Instance() { return mi_this_; }
  static INetRequestLoadSprite* LoadSprites() { return mi_this_; }
  // Forgets the singleton and its queues (tests).
  static void ResetForTests();

  // The curator fields of init and scenario requests, in order.
  static std::vector<eng::HttpField> GetPostInitOrGs(EAdUnitType::E _eAdUnitType, bool _isQueueReset);

  void OnInstallRefferer(const std::string& _installRefferer) override;
  void QuratorInit(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, const std::string& _eAdUnitTypeList,
                   bool _isQueueReset) override;
  void QuratorScenarioGet(DL_OnReceive _onReceive, EAdUnitType::E _eAdUnitType, bool _isQueueReset) override;
  void SendSessionTime(int _sessionTime) override;
  void SendEventLoaded(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                       const std::string& _zelkAdId) override;
  void SendEventLoadFailed(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice,
                           const std::string& _zelkAdId, int _errorCode) override;
  void SendEventShowing(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                        const std::string& _zelkAdId) override;
  void SendEventShowingError(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, const std::string& _zelkAdId,
                             EAdUnitType::E _eAdUnitType, const std::string& _messageError) override;
  void SendEventClick(EAdNetworkType::E _eAdNetworkType, EAdUnitType::E _eAdUnitType, int _adUnitPrice, int _ruleId,
                      const std::string& _zelkAdId) override;
  void SendEventRewarded(DL_OnReceive _onReceive, EAdNetworkType::E _eAdNetworkType, int _adUnitPrice, int _ruleId,
                         const std::string& _zelkAdId, bool _isIgnore) override;
  void SendRateAppResult(DL_OnReceive _onReceive, EButtonResponse _rateResult) override;
  void CrashError(const std::string& _className, const std::string& _methodName, const std::string& _code,
                  const std::string& _messageCodeError) override;
  void CrashWarn(const std::string& _className, const std::string& _methodName, const std::string& _code,
                 const std::string& _messageCodeError) override;
  void SendCrashReport(const std::string& _crashDetails, const std::string& _error) override;
  void SetEventsUID(Dl_OnEvents _onEvents, const std::string& _uId) override;
  void AddEvents(const std::string& _name, const std::string& _subName, const std::string& _extra,
                 int64_t _value) override;

  void LoadTexture(const std::string& _url, Dl_OnLoadTexture _onLoadTexture) override;
  void LoadSprite(const std::string& _url, float _pixelsPerUnit, Dl_OnLoadSprite _onLoadSprite) override;
  void LoadSprite(const std::string& _url, float _pixelsPerUnit, eng::Vec2 _pivot,
                  Dl_OnLoadSprite _onLoadSprite) override;

  // One analytics event as the batch carries it (members U0..U3 as JSON strings, T as a
  // number of Unix milliseconds).
  static std::string EventJson(const std::string& name, const std::string& subName, const std::string& extra,
                               int64_t value, int64_t unixMs);

 protected:
  // The hook by which NetBase reports its own failures without knowing about requests. It is
  // protected: outside code calls CrashError or CrashWarn directly.
  void ReportError(const std::string& cls, const std::string& method, const std::string& code,
                   const std::string& message) override {
    // The error report is itself a request over the same transport, so a change here must not let
    // a failing report trigger another one without end.
    CrashError(cls, method, code, message);
  }

 private:
  // Private, so that only the class's own members can construct an instance and a second one can't
  // appear beside the singleton.
  NetRequest() = default;
  // The fields are taken by value, so a caller can move a freshly built vector in, and a vector
  // keeps the order in which they were added. Receiver and extra default to empty for requests
  // that nobody waits for.
  void SendTo(Commands::E command, std::vector<eng::HttpField> fields, DL_OnReceive receiver = {}, std::any extra = {});
  void Crash(bool isError, const std::string& cls, const std::string& method, const std::string& code,
             const std::string& message);
  // Null from program start, before any dynamic initialisation, so early readers see null and not
  // garbage. It is a plain pointer: nothing deletes the object automatically at exit.
  static inline NetRequest* mi_this_ = nullptr;
};

}  // namespace sdk
