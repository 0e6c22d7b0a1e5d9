/*
 * Carries requests over HTTP as routines on one host component and decides what follows each
 * answer. Send picks a lane by command; IESend posts and waits, and SendFinish then calls the
 * receiver, turns a failed init into its reserve request, or moves the queue on. Init has to come
 * first, because Send drops requests without a host and each NetInfo copies the account query when
 * it is built. Analytics events take their own path: PushEvent fills a list, IEEvents posts it as
 * a batch, and OnReceiveSendEvents removes what was acknowledged. The routine handles are the
 * shared state that tells whether a lane is busy.
 */
#include "sdk/net/net_base.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/platform/gzip.h"
#include "engine/platform/picture_check.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "sdk/core/build_config.h"
#include "sdk/core/db_local.h"
#include "sdk/core/dev_info.h"
#include "sdk/net/answers.h"

namespace sdk {

namespace {

// Decides both sides of the exchange in IESend: the header that is sent and whether the body is
// inflated afterwards.
bool IsGzipCommand(Commands::E c) {
  return c == Commands::E::_QURATOR_INIT || c == Commands::E::_QURATOR_SCENARIO_GET;
}

// Path segments from settings or the device are percent-encoded, so they cannot change
// the address's shape.
std::string EncodeSegment(const std::string& s) { return eng::http::PercentEncode(s); }

void TraceRequest(const std::string& cmd, const std::string& url) {
  std::string path = eng::AddressPath(url);
  eng::log::Debug("net: " + cmd + " " + path);
  if (eng::trace::Enabled()) eng::trace::Emit("http_request", {{"cmd", cmd}, {"path", path}});
}

void TraceResult(const std::string& cmd, bool ok, int status, const std::string& why) {
  if (!ok) eng::log::Debug("net: " + cmd + " failed (status " + std::to_string(status) + (why.empty() ? "" : ", " + why) + ")");
  if (eng::trace::Enabled()) eng::trace::Emit("http_result", {{"cmd", cmd}, {"ok", ok}, {"status", status}});
}

// The answer text of a finished transfer; false when it failed or a gzip body did not inflate.
bool AnswerText(const eng::HttpResult& r, bool gzip, std::string& text, std::string& why) {
  text.clear();
  if (!r.ok()) {
    why = r.error;
    return false;
  }
  if (!gzip) {
    text.assign(r.text());
    return true;
  }
  auto inflated = eng::Gzip::Inflate(std::span<const uint8_t>(r.body.data(), r.body.size()));
  if (!inflated) {
    why = "the answer is not a complete gzip stream";
    return false;
  }
  text.assign(reinterpret_cast<const char*>(inflated->data()), inflated->size());
  return true;
}

// Shared by a waiting routine and its transfer callback. The callback holds its own shared_ptr, so
// a call after the routine has ended still writes to live memory.
struct Pending {
  bool done = false;
  eng::HttpResult result;
};

// The game time at which a transfer is given up (never, without a time-out of its own).
double DeadlineOf(float timeoutSeconds) {
  // Uses the same clock as the wait that tests it. Infinity makes that test false for ever, so
  // with a time-out of 0 only the transfer itself ends the wait.
  return timeoutSeconds > 0 ? eng::Time::unscaledTime() + timeoutSeconds : std::numeric_limits<double>::infinity();
}

// After the wait: a transfer still running at its deadline is dropped and counts as failed.
void GiveUpIfLate(Pending& state, eng::HttpHandle handle, float timeoutSeconds) {
  // An answer that arrived wins, even if the deadline passed in the same frame.
  if (state.done) return;
  eng::Http::Instance().Cancel(handle);
  // The result is replaced after the cancel, so nothing the transfer stored before remains. A
  // time-out of 2.5 reads "no answer within 2500 ms".
  state.result = {};
  state.result.error = "no answer within " + std::to_string(static_cast<int>(timeoutSeconds * 1000)) + " ms";
  state.done = true;
}

}  // namespace

// ---- NetInfo ----

NetInfo::NetInfo(DL_OnReceive receiver, std::any extra, std::vector<eng::HttpField> fields, Commands::E command,
                 const std::string& baseAddress, bool isApi)
    : mDL_onReceive(std::move(receiver)),
      m_objectExtra(std::move(extra)),
      ml_postParams(std::move(fields)),
      me_netCommand(command) {
  // The query is copied here, so a later change of the token does not reach a request already
  // built. With an empty base the address is still put together, but offline keeps IESend from
  // posting it.
  m_urlRequest = baseAddress + (isApi ? "/api" : "") + Commands::GetValue(command) + NetBase::_AUTH_TOKEN;
  offline = baseAddress.empty();
}

// No account query is added here, and m_objectExtra stays empty because SendFinish hands the
// receiver of an event batch the success flag instead.
NetInfo::NetInfo(DL_OnReceive receiver, std::vector<eng::HttpField> fields, const std::string& eventAddress)
    : mDL_onReceive(std::move(receiver)), ml_postParams(std::move(fields)), me_netCommand(Commands::E::_EVENTS) {
  m_urlRequest = eventAddress;
  offline = eventAddress.empty();
}

// Rewrites the request in place and keeps its receiver and extra object. The changed command
// matters: if the reserve fails too, SendFinish takes its default branch and answers with empty
// text instead of trying another reserve. Store "0" and account "42" give "/stat/init/0/42".
void NetInfo::SetReserve() {
  me_netCommand = Commands::E::_QURATOR_RESERVE;
  std::string base = BuildConfig::_URL_STATIC_INIT();
  std::string store = DevInfo::mi_this() ? DevInfo::mi_this()->_STORE_TYPE() : std::string("0");
  m_urlRequest = base + "/stat/init/" + EncodeSegment(store) + "/" + EncodeSegment(NetBase::AccountId());
  offline = base.empty();
  // The reserve of the first init shares its hurry.
  if (timeoutSeconds > 0) timeoutSeconds = SdkConfig::Startup().reserveTimeout;
}

// Returns the first field of that name, or null. The pointer leads into ml_postParams and is valid
// only until that list changes.
const std::string* NetInfo::Field(std::string_view name) const {
  for (const auto& f : ml_postParams)
    if (f.name == name) return &f.value;
  return nullptr;
}

// ---- fields ----

std::string NetBase::AccountId() {
  // For "?id=42&token=x" the id starts at 4 and ends before the "&" at 6, which gives "42".
  // Without "id=" the result is empty.
  const std::string& q = _AUTH_TOKEN;
  size_t at = q.find("id=");
  if (at == std::string::npos) return "";
  at += 3;
  size_t end = q.find('&', at);
  // The query holds the id encoded; the reserve path encodes it again as a segment.
  return eng::http::PercentDecode(q.substr(at, end == std::string::npos ? std::string::npos : end - at));
}

void NetBase::AddPostParams(std::vector<eng::HttpField>& params, const std::string& key, const std::string& value) {
  if (value.empty()) return;
  params.push_back({key, value});
}

// Unlike the text overload this one skips nothing: a zero is sent as "0".
void NetBase::AddPostParams(std::vector<eng::HttpField>& params, const std::string& key, int64_t value) {
  params.push_back({key, std::to_string(value)});
}

std::vector<eng::HttpField> NetBase::GetDefaultParams() {
  std::vector<eng::HttpField> p;
  DevInfo* d = DevInfo::mi_this();
  // Without device info the list is empty, and callers still add their own fields to it.
  if (!d) return p;
  AddPostParams(p, Keys::_PACKAGE_NAME, d->_PACKAGE_NAME());
  AddPostParams(p, Keys::_CLIENT_ID, d->_CLIENT_ID());
  AddPostParams(p, Keys::_CLIENT_TYPE, static_cast<int64_t>(d->_CLIENT_TYPE()));
  AddPostParams(p, Keys::_STORE_TYPE, d->_STORE_TYPE());
  return p;
}

std::vector<eng::HttpField> NetBase::SendEventDefault(EAdNetworkType::E network, int price, const std::string& zelkAdId,
                                                      EAdUnitType::E type) {
  auto p = GetDefaultParams();
  AddPostParams(p, Keys::_AD_NETWORK_ID, static_cast<int64_t>(EAdNetworkType::GetIndex(network)));
  AddPostParams(p, Keys::_AD_PRICE_LEVEL, static_cast<int64_t>(price));
  AddPostParams(p, Keys::_ZELK_AD_ID, zelkAdId);
  AddPostParams(p, Keys::_BUNDLE_CODE, DevInfo::mi_this() ? DevInfo::mi_this()->_BUNDLE_CODE() : std::string());
  AddPostParams(p, Keys::_AD_TYPE_ID, static_cast<int64_t>(type));
  AddPostParams(p, Keys::_TIME, GetTime());
  AddPostParams(p, Keys::_SDK_VERSION_CODE, kSdkVersionFull);
  return p;
}

std::string NetBase::GetTime() {
  float t = eng::Time::time();
  // A float has 24 significant bits: at 100 s the product is near 100,000,000, where neighbouring
  // values lie 8 apart, so close events can share a time.
  float us = t * 1000000.0f;
  return std::to_string(static_cast<int64_t>(us));
}

// ---- lanes ----

void NetBase::Init(eng::Component* host, const std::string& authToken) {
  m_routineHost = host;
  // The token is static and so shared by every instance; it outlives this object.
  _AUTH_TOKEN = authToken;
}

// An empty handle counts as idle, so clearing a handle is how SendFinish frees a lane.
bool NetBase::IsRunning(eng::RoutineHandle h) const {
  return h && m_routineHost && m_routineHost->IsRoutineRunning(h);
}

void NetBase::Send(std::shared_ptr<NetInfo> info) {
  if (!info) return;
  // The receiver of a dropped request is never called, and only the first drop is logged.
  if (!m_routineHost) {
    eng::log::WarnOnce("NetBase.nohost", "net: no routine host; requests are dropped");
    return;
  }
  switch (Commands::LaneOf(info->me_netCommand)) {
    case Lane::Immediate:
    case Lane::Events:
    // The handle is not kept, so these requests neither wait for one another nor hold back the
    // queue.
    case Lane::Reserve: m_routineHost->StartRoutine(IESend(info, false)); return;
    case Lane::Session: m_routineSessions = m_routineHost->StartRoutine(IESend(info, false)); return;
    case Lane::Queue:
      // The head stays in the list while it is in flight, so it counts towards the limit: the
      // 233rd request still fits, the next does not.
      if (ml_netOthers.size() > kQueueLimit - 1) return;  // full: dropped silently
      ml_netOthers.push_back(std::move(info));
      // If either lane is busy the request just waits in the list. This is also what wakes the
      // queue after a failed session request, since that failure frees the lane without starting
      // the head.
      if (!IsRunning(m_routineOthers) && !IsRunning(m_routineSessions)) StartHead(false);
      return;
  }
}

// The head is sent but not removed; SendFinish pops it on success, so a failed one is still first
// for the retry. Callers must have checked that no head is running.
void NetBase::StartHead(bool isDelay) {
  if (ml_netOthers.empty() || !m_routineHost) return;
  auto head = ml_netOthers.front();
  head->fromQueue = true;
  m_routineOthers = m_routineHost->StartRoutine(IESend(head, isDelay));
}

void NetBase::IsNextOthers(bool isDelay) {
  if (!ml_netOthers.empty() && !IsRunning(m_routineOthers)) StartHead(isDelay);
}

eng::Routine NetBase::IESend(std::shared_ptr<NetInfo> info, bool isDelay) {
  // The routine already counts as running during this delay, so requests sent meanwhile are only
  // appended and cannot overtake the head.
  if (isDelay) co_await eng::WaitSeconds(kRetryDelay);
  const bool gzip = IsGzipCommand(info->me_netCommand);
  // The value is read back after the wait to choose between plain and gzip handling of the body.
  eng::HttpHeaders headers{{"Accept-Encoding", gzip ? "gzip" : ""}};
  const std::string cmd = Commands::Name(info->me_netCommand);
  TraceRequest(cmd, info->m_urlRequest);
  // The flag is set before the transfer, so the first init uses up the short time-out even if it
  // fails. SetReserve later sees the time-out above 0 and sets the reserve's own.
  if (info->me_netCommand == Commands::E::_QURATOR_INIT && !m_firstInitSent) {
    m_firstInitSent = true;
    info->timeoutSeconds = SdkConfig::Startup().curatorInitTimeout;
  }
  auto state = std::make_shared<Pending>();
  if (info->offline) {
    // The wait keeps the failure from being handled inside StartRoutine. Otherwise the handle that
    // StartHead or Send stores on return would overwrite the one SendFinish had just cleared.
    co_await eng::NextFrame{};
    state->result.error = "offline (no server address set)";
  } else {
    eng::HttpHandle handle =
        eng::Http::Instance().Post(info->m_urlRequest, info->ml_postParams, headers, [state](const eng::HttpResult& r) {
          state->result = r;
          state->done = true;
        });
    {
      // The frame owns the state; the wait only borrows it. (No nested routine here:
      // clang 14 cannot build one with the fuzz build's sanitizers.)
      Pending* waiting = state.get();
      const double deadline = DeadlineOf(info->timeoutSeconds);
      co_await eng::WaitUntil([waiting, deadline] { return waiting->done || eng::Time::unscaledTime() >= deadline; });
    }
    GiveUpIfLate(*state, handle, info->timeoutSeconds);
  }
  const std::string* ae = eng::FindHeader(headers, "Accept-Encoding");
  std::string text, why;
  bool ok = AnswerText(state->result, ae && ae->find("gzip") != std::string::npos, text, why);
  TraceResult(cmd, ok, state->result.status, why);
  SendFinish(info, ok, text);
}

// Fetches the reserve address prepared by SetReserve; the post fields are not sent. The body is
// always treated as gzip.
eng::Routine NetBase::IESendGet(std::shared_ptr<NetInfo> info) {
  eng::HttpHeaders headers{{"Accept-Encoding", "gzip"}};
  const std::string cmd = Commands::Name(info->me_netCommand);
  TraceRequest(cmd, info->m_urlRequest);
  auto state = std::make_shared<Pending>();
  if (info->offline) {
    co_await eng::NextFrame{};
    state->result.error = "offline (no server address set)";
  } else {
    eng::HttpHandle handle = eng::Http::Instance().Get(info->m_urlRequest, headers, [state](const eng::HttpResult& r) {
      state->result = r;
      state->done = true;
    });
    {
      // The frame owns the state; the wait only borrows it. (No nested routine here:
      // clang 14 cannot build one with the fuzz build's sanitizers.)
      Pending* waiting = state.get();
      const double deadline = DeadlineOf(info->timeoutSeconds);
      co_await eng::WaitUntil([waiting, deadline] { return waiting->done || eng::Time::unscaledTime() >= deadline; });
    }
    GiveUpIfLate(*state, handle, info->timeoutSeconds);
  }
  const eng::HttpResult& r = state->result;
  // An empty body is no gzip stream and AnswerText would count it as a failure, so a successful
  // empty answer is passed on before that.
  if (r.ok() && r.body.empty()) {
    TraceResult(cmd, true, r.status, "");
    OnQuratorInit(info, "");
    co_return;
  }
  std::string text, why;
  bool ok = AnswerText(r, true, text, why);
  TraceResult(cmd, ok, r.status, why);
  SendFinish(info, ok, text);
}

void NetBase::OnQuratorInit(const std::shared_ptr<NetInfo>& info, const std::string& text) {
  // The curator waits for this answer to finish starting, so it always gets exactly one,
  // whatever fields the request had.
  if (info->mDL_onReceive) info->mDL_onReceive(text, info->m_objectExtra);
}

void NetBase::SendFinish(const std::shared_ptr<NetInfo>& info, bool ok, const std::string& text) {
  const Commands::E c = info->me_netCommand;
  if (info->fromQueue) {
    // IESend is still executing at this point, so the handle must be cleared first or IsNextOthers
    // could take the lane for busy.
    m_routineOthers = {};
    // The receiver hears nothing of a failure; the request stays at the front and goes out again
    // after kRetryDelay.
    if (!ok) {
      IsNextOthers(true);
      return;
    }
    if (!ml_netOthers.empty() && ml_netOthers.front() == info) ml_netOthers.pop_front();
    // The next head starts before the receiver runs, so a request the receiver sends joins the end
    // of the queue.
    IsNextOthers(false);
    if (info->mDL_onReceive) info->mDL_onReceive(text, info->m_objectExtra);
    return;
  }
  switch (c) {
    case Commands::E::_QURATOR_INIT:
      // An empty answer counts as a failure here. The receiver is not called yet; the same object
      // goes on as the reserve and answers later.
      if (!ok || text.empty()) {
        info->SetReserve();
        if (m_routineHost) m_routineHost->StartRoutine(IESendGet(info));
        return;
      }
      if (info->mDL_onReceive) info->mDL_onReceive(text, info->m_objectExtra);
      return;
    case Commands::E::_SESSION_TIME:
      // Cleared on failure as well, otherwise the next queued request could not start the queue.
      m_routineSessions = {};
      if (ok) IsNextOthers(false);
      return;
    case Commands::E::_EVENT_INSTALL:
      // A failed install report leaves the stored first-start flag as it was.
      if (ok)
        if (IdbLocal* db = dbLocal::mi_this()) db->_firstStart(false);
      return;
    case Commands::E::_EVENTS:
      // The flag must travel as a plain bool, because OnReceiveSendEvents casts it back to exactly
      // that type.
      if (info->mDL_onReceive) info->mDL_onReceive(text, std::any(ok));
      return;
    default:
      // To these receivers a failure looks the same as an empty answer.
      if (info->mDL_onReceive) info->mDL_onReceive(ok ? text : std::string(), info->m_objectExtra);
      return;
  }
}

// ---- event channel ----

void NetBase::SetEventsUID(Dl_OnEvents onEvents, const std::string& uId) {
  // While the channel runs, a further call changes neither the uid nor the address and does not
  // call onEvents.
  if (eventsRunning() || !m_routineHost) return;
  m_uID = uId.empty() ? "0" : uId;
  std::string address = BuildConfig::_URL_EVENTS();
  // An empty address stays empty, so each batch fails as offline and its events remain in the
  // list.
  if (!address.empty()) {
    size_t nn = address.find("NN");
    // Only the first "NN" is replaced: a drawn 2 gives "02". The choice is made once and holds for
    // every batch.
    if (nn != std::string::npos) address.replace(nn, 2, "0" + std::to_string(eng::Random::Range(1, 3)));
    address += "/api" + Commands::GetValue(Commands::E::_EVENTS);
  }
  m_urlRequestEvents = address;
  m_routineEvents = m_routineHost->StartRoutine(IEEvents(), "IEEvents");
  if (onEvents) onEvents(true);
}

eng::Routine NetBase::IEEvents() {
  co_await eng::NextFrame{};
  float countdown = kEventsPeriod;
  for (;;) {
    countdown -= eng::Time::deltaTime();
    if (countdown <= 0) {
      // With nothing to send or a batch still unanswered this turn is skipped, and the countdown
      // starts afresh all the same.
      if (!ml_events.empty() && !m_isSendAndWait) {
        auto fields = GetDefaultParams();
        AddPostParams(fields, Keys::_BUNDLE_CODE, DevInfo::mi_this() ? DevInfo::mi_this()->_BUNDLE_CODE() : std::string());
        AddPostParams(fields, Keys::_UID, m_uID);
        // The entries are already JSON text, so joining them with commas gives a valid array. They
        // stay in ml_events until the server acknowledges them.
        std::string data = "[";
        for (size_t i = 0; i < ml_events.size(); ++i) {
          if (i) data += ',';
          data += ml_events[i];
        }
        data += ']';
        AddPostParams(fields, Keys::_DATA, data);
        // Set before the request starts, so that PushEvent counts drops against this batch from
        // the first moment.
        m_isSendAndWait = true;
        m_batchSize = ml_events.size();
        m_droppedFromBatch = 0;
        auto info = std::make_shared<NetInfo>(
            [this](const std::string& text, const std::any& status) { OnReceiveSendEvents(text, status); },
            std::move(fields), m_urlRequestEvents);
        m_routineHost->StartRoutine(IESend(info, false));
      }
      countdown = kEventsPeriod;
    }
    co_await eng::NextFrame{};
  }
}

void NetBase::PushEvent(std::string event) {
  if (ml_events.size() >= kMaxEvents) {
    // Full (the channel has been failing for long): the oldest goes, and is counted.
    ml_events.erase(ml_events.begin());
    ++m_eventsDropped;
    // While a batch is in flight, its events are the first in the list. Once as many were dropped
    // as it held, further drops hit newer events and are not counted here.
    if (m_isSendAndWait && m_droppedFromBatch < m_batchSize) ++m_droppedFromBatch;
    // Warns at the first drop and then at 100, 200 and so on, so a long failure does not flood the
    // log.
    if (m_eventsDropped == 1 || m_eventsDropped % 100 == 0)
      eng::log::Warn("analytics: the event list is full; " + std::to_string(m_eventsDropped) + " oldest dropped so far");
  }
  ml_events.push_back(std::move(event));
}

void NetBase::OnReceiveSendEvents(const std::string& text, const std::any& status) {
  // On a failed send nothing is removed, and the same events go out with the next batch.
  const bool* ok = std::any_cast<bool>(&status);
  if (ok && *ok) {
    int n = TEvents::Parse(text);
    // The answer counts from the front of the batch as it was sent; events of it dropped
    // for room since are no longer in the list.
    const size_t gone = std::min(m_droppedFromBatch, n > 0 ? static_cast<size_t>(n) : size_t{0});
    // The negative test comes first because the casts would turn -1 into a huge number. For a
    // batch of 500, all acknowledged after 3 were dropped, n - gone is 497, which leaves the 3
    // newer events. A count that does not fit removes nothing.
    if (n < 0 || static_cast<size_t>(n) > m_batchSize || static_cast<size_t>(n) - gone > ml_events.size()) {
      ReportError("NetBase", "OnReceiveSendEvents", "402",
                  "cannot remove " + std::to_string(n) + " events from a list of " + std::to_string(ml_events.size()));
    } else {
      ml_events.erase(ml_events.begin(), ml_events.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(n) - gone));
    }
  }
  // Reset whatever the outcome; a flag left set would stop IEEvents from sending again.
  m_isSendAndWait = false;
  m_batchSize = 0;
  m_droppedFromBatch = 0;
}

// ---- images ----

eng::Routine NetBase::IELoadImage(std::string url, std::function<void(std::shared_ptr<eng::Texture>)> done) {
  TraceRequest("_IMAGE", url);
  auto state = std::make_shared<Pending>();
  eng::Http::Instance().Get(url, {}, [state](const eng::HttpResult& r) {
    state->result = r;
    state->done = true;
  });
  {
      // The frame owns the state; the wait only borrows it.
      Pending* waiting = state.get();
      co_await eng::WaitUntil([waiting] { return waiting->done; });
    }
  std::shared_ptr<eng::Texture> texture;
  // Stays in place when the transfer failed or the body was empty; the later steps replace it.
  std::string why = "no picture";
  if (state->result.ok() && !state->result.body.empty()) {
    const std::span<const uint8_t> bytes(state->result.body.data(), state->result.body.size());
    // Only PNG and JPEG of a bounded size, within a bounded number of bytes, come from the
    // network (SVG too: a document that the rasteriser would have to interpret); anything
    // else is refused before it is decoded, with one log line.
    eng::picture::Info info;
    if (eng::picture::Check(bytes, info, why)) {
      texture = eng::Texture::FromBytes(bytes, eng::AddressPath(url));
      // A texture that reports itself missing is turned into null, so the caller gets either a
      // usable picture or nothing.
      if (texture && texture->missing()) texture.reset();
      if (!texture) why = "the picture does not decode";
    } else {
      eng::log::Warn("net: picture " + eng::AddressPath(url) + " refused: " + why);
    }
  }
  TraceResult("_IMAGE", texture != nullptr, state->result.status, texture ? "" : why);
  // Called on every outcome, with null for a failure.
  if (done) done(texture);
}

void NetBase::LoadTexture(const std::string& url, Dl_OnLoadTexture onLoad) {
  // Without a host the callback runs at once, inside this call; otherwise it comes from the
  // routine.
  if (!m_routineHost) {
    if (onLoad) onLoad(nullptr);
    return;
  }
  m_routineHost->StartRoutine(IELoadImage(url, [onLoad](std::shared_ptr<eng::Texture> t) {
    if (onLoad) onLoad(std::move(t));
  }));
}

void NetBase::LoadSprite(const std::string& url, float pixelsPerUnit, eng::Vec2 pivot, Dl_OnLoadSprite onLoad) {
  if (!m_routineHost) {
    if (onLoad) onLoad(nullptr);
    return;
  }
  m_routineHost->StartRoutine(IELoadImage(url, [onLoad, pixelsPerUnit, pivot](std::shared_ptr<eng::Texture> t) {
    std::shared_ptr<eng::Sprite> sprite;
    // The sprite is built only from a loaded texture, so a failed download reaches onLoad as null.
    if (t) sprite = eng::Sprite::Create(t, pivot, pixelsPerUnit);
    if (onLoad) onLoad(std::move(sprite));
  }));
}

}  // namespace sdk
