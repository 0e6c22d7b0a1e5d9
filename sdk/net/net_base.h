#pragma once
// The transport: every exchange between the SDK and the maker's servers.
//
// Lanes (Send):
//  - immediate (init, scenario, install, rate, reward): sent at once, any number together;
//  - session (session time): sent at once and remembered; while it is in flight the queue
//    does not start, its success starts the queue, its failure leaves the queue waiting;
//  - queue (ad events, crash reports, anything else): one FIFO of at most 233 requests,
//    one in flight; a failing head is sent again after 8.9 s and holds back the rest.
// The event channel sends the waiting analytics events every 5.5 s as one batch and
// drops from the front as many as the server acknowledges.
//
// All of it runs as routines on the SDK's routine host, on the main thread; waits count
// the engine's scaled frame time. The curator's answers are gzip streams; a body that
// does not inflate counts as a failed request. The account token (in every address's
// query) never reaches a log line or the trace: both carry the path only.
#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/platform/http.h"
#include "sdk/core/enums.h"
#include "sdk/net/commands.h"

namespace eng {
class Texture;
class Sprite;
}  // namespace eng

namespace sdk {

using DL_OnReceive = std::function<void(const std::string& _onReceive, const std::any& _object)>;
using Dl_OnLoadTexture = std::function<void(std::shared_ptr<eng::Texture> _texture2D)>;
using Dl_OnLoadSprite = std::function<void(std::shared_ptr<eng::Sprite> _sprite)>;
using Dl_OnEvents = std::function<void(bool _isActive)>;

// One request.
struct NetInfo {
  DL_OnReceive mDL_onReceive;
  std::any m_objectExtra;
  std::string m_urlRequest;
  std::vector<eng::HttpField> ml_postParams;
  Commands::E me_netCommand = Commands::E::_CRASH_REPORT;

  // Address = base + ("/api" when isApi) + the command's path + the account query.
  NetInfo(DL_OnReceive receiver, std::any extra, std::vector<eng::HttpField> fields, Commands::E command,
          const std::string& baseAddress, bool isApi);
  // An analytics-event batch to the given address.
  NetInfo(DL_OnReceive receiver, std::vector<eng::HttpField> fields, const std::string& eventAddress);

  // Turns an init request into its reserve: the static-init server's
  // "/stat/init/<store type>/<account id>", no query.
  void SetReserve();
  std::string _netCommand() const { return Commands::GetValue(me_netCommand); }
  const std::string* Field(std::string_view name) const;

  // The base address was empty (the role is offline): fails without a transfer.
  bool offline = false;
  // Seconds of game time before the SDK gives up on the answer (0: the client's own
  // time-out). The first init request and its reserve have short ones.
  float timeoutSeconds = 0;
  // Started as the queue's head.
  bool fromQueue = false;
};

class NetBase {
 public:
  static constexpr size_t kQueueLimit = 233;  // more than 232 waiting: new ones are dropped
  static constexpr float kRetryDelay = 8.9f;
  static constexpr float kEventsPeriod = 5.5f;

  NetBase() = default;
  virtual ~NetBase() = default;
  NetBase(const NetBase&) = delete;
  NetBase& operator=(const NetBase&) = delete;

  void Init(eng::Component* _routineHost, const std::string& _authToken);

  static std::vector<eng::HttpField> GetDefaultParams();
  // An empty value is never added; integers are sent as decimal text.
  static void AddPostParams(std::vector<eng::HttpField>& _postParams, const std::string& _key,
                            const std::string& _value);
  static void AddPostParams(std::vector<eng::HttpField>& _postParams, const std::string& _key, int64_t _value);
  static std::vector<eng::HttpField> SendEventDefault(EAdNetworkType::E _eAdNetworkType, int _adUnitPrice,
                                                      const std::string& _zelkAdId, EAdUnitType::E _eAdUnitType);
  // Game time in microseconds at float precision, as decimal text.
  static std::string GetTime();

  void Send(std::shared_ptr<NetInfo> _netInfo);
  void LoadTexture(const std::string& _url, Dl_OnLoadTexture _onLoadTexture);
  void LoadSprite(const std::string& _url, float _pixelsPerUnit, eng::Vec2 _pivot, Dl_OnLoadSprite _onLoadSprite);
  void SetEventsUID(Dl_OnEvents _onEvents, const std::string& _uId);

  // The account query ("?id=...&token=...").
  static inline std::string _AUTH_TOKEN;
  // The account id taken from the query (for the reserve address).
  static std::string AccountId();

  // State (read by tests).
  eng::Component* m_routineHost = nullptr;
  eng::RoutineHandle m_routineSessions;
  std::deque<std::shared_ptr<NetInfo>> ml_netOthers;
  eng::RoutineHandle m_routineOthers;
  std::string m_uID = "0";
  std::string m_urlRequestEvents;
  std::vector<std::string> ml_events;  // at most kMaxEvents: the oldest are dropped first
  static constexpr size_t kMaxEvents = 500;
  size_t m_eventsDropped = 0;        // events dropped for room, since the start
  size_t m_droppedFromBatch = 0;     // of those, taken from the front of the batch in flight
  size_t m_batchSize = 0;            // events in the batch in flight
  // Appends an analytics event, dropping the oldest when the list is full.
  void PushEvent(std::string event);
  eng::RoutineHandle m_routineEvents;
  bool m_isSendAndWait = false;
  bool m_firstInitSent = false;  // the first init request (with its short time-out) went out

  bool IsRunning(eng::RoutineHandle h) const;
  bool eventsRunning() const { return IsRunning(m_routineEvents); }

 protected:
  // Error reports of the transport itself (the catalogue sends them as crash reports).
  virtual void ReportError(const std::string& cls, const std::string& method, const std::string& code,
                           const std::string& message) = 0;

  eng::Routine IESend(std::shared_ptr<NetInfo> _netInfo, bool _isDelay);
  eng::Routine IESendGet(std::shared_ptr<NetInfo> _netInfo);
  eng::Routine IEEvents();
  eng::Routine IELoadImage(std::string url, std::function<void(std::shared_ptr<eng::Texture>)> done);
  void SendFinish(const std::shared_ptr<NetInfo>& _netInfo, bool _isSuccess, const std::string& _text);
  void IsNextOthers(bool _isDelay);
  void OnReceiveSendEvents(const std::string& _onReceive, const std::any& _objectStatus);
  void OnQuratorInit(const std::shared_ptr<NetInfo>& _netInfo, const std::string& _text);
  void StartHead(bool isDelay);

};

}  // namespace sdk
