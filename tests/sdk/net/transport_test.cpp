// The transport's lanes, retry queue, init fallback, event channel and downloads, over
// loopback HTTP with a fixed 0.1 s frame.
#include <algorithm>
#include <cmath>

#include "engine/platform/fake_http.h"
#include "engine/platform/picture_check.h"
#include "engine/render/sprite.h"
#include "loopback_fixture.h"

namespace sdktest {
namespace {

using sdk::EAdNetworkType;
using sdk::EAdUnitType;

// Scripts the development server's answers (status, delay, dropped connection, broken gzip) and
// checks how NetRequest reacts: what it sends at once, queues, retries, fetches from the reserve
// or reports as failed. Answers are generally pushed before the request that should meet them;
// frames then run until a count or callback is reached, and the test settles before reading
// results. Order on the wire comes from the server's capture, and waits from trace events stamped
// with the engine's clock, which gains 0.1 s a frame. The queue and event list are read directly
// from NetRequest. One test swaps in a fake client that does not answer.
devserver::Answer Status(int status, double latency = 0) {
  devserver::Answer a;
  a.status = status;
  a.latency = latency;
  return a;
}

// The price level serves as a marker: it comes back as AdPriceLevel, which lets a test tell
// otherwise equal events apart.
void SendLoaded(sdk::NetRequest& n, int price) {
  n.SendEventLoaded(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, price, "");
}

// Keeps capture order, so one comparison checks both which requests were sent and in what
// sequence.
std::vector<std::string> Paths(const std::vector<devserver::Captured>& v) {
  std::vector<std::string> out;
  for (const auto& c : v) out.push_back(c.path);
  return out;
}

// ---- lanes ----

TEST_F(LoopbackTest, QueuedEventsWaitForTheSessionRequestAndFollowItsSuccessOneByOne) {
  // The delay is 0.3 s of real time, long enough for the events to be queued and five frames to
  // pass while the session request is still open.
  server_.Push("/api/session", Status(200, 0.3));
  net().SendSessionTime(13);
  for (int price = 0; price < 3; ++price) SendLoaded(net(), price);
  ASSERT_TRUE(WaitRequests(1));
  // The session request itself is not in this list; only the three events are.
  EXPECT_EQ(net().ml_netOthers.size(), 3u);
  RunFrames(5);
  EXPECT_EQ(server_.requestCount(), 1u) << "nothing queued goes out while the session request is in flight";
  ASSERT_TRUE(WaitRequests(4));
  Settle();
  auto got = server_.Requests();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].path, "/api/session");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(*got[1 + i].Field("AdPriceLevel"), std::to_string(i)) << "in queue order";
  EXPECT_TRUE(net().ml_netOthers.empty());
  // One at a time: each queued request started only after the one before had its answer.
  auto results = Traced("http_result");
  auto requests = Traced("http_request");
  ASSERT_EQ(requests.size(), 4u);
  // Index 0 is the session request in both lists, so the loop compares request 2 with result 1 and
  // request 3 with result 2. Equality is allowed, because the next request may start as soon as
  // the answer before it is handled.
  for (size_t i = 1; i + 1 < requests.size(); ++i)
    EXPECT_GE(requests[i + 1]["f"].get<int64_t>(), results[i]["f"].get<int64_t>());
}

TEST_F(LoopbackTest, AfterAFailedSessionRequestTheQueueWaitsForTheNextQueuedRequest) {
  server_.Push("/api/session", Status(503, 0.2));
  net().SendSessionTime(13);
  SendLoaded(net(), 0);
  SendLoaded(net(), 1);
  ASSERT_TRUE(WaitRequests(1));
  Settle();
  // Twenty frames are 2 s of engine time, in which the two waiting events must not start by
  // themselves.
  RunFrames(20);
  EXPECT_EQ(server_.requestCount(), 1u);
  EXPECT_EQ(net().ml_netOthers.size(), 2u);
  // Queueing one more event sets the whole queue going, so the total becomes one session request
  // plus three events.
  SendLoaded(net(), 2);
  ASSERT_TRUE(WaitRequests(4));
  Settle();
  EXPECT_EQ(Paths(server_.Requests()),
            (std::vector<std::string>{"/api/session", "/api/ETAdLoaded", "/api/ETAdLoaded", "/api/ETAdLoaded"}));
}

TEST_F(LoopbackTest, AFailingHeadIsRetriedEvery8Point9SecondsAndHoldsBackTheRest) {
  devserver::Answer drop;
  drop.drop = true;
  // Each pushed answer serves one request: the first try gets the 500, the second the dropped
  // connection, and the third the server's default success.
  server_.Push("/api/ETAdLoaded", Status(500));
  server_.Push("/api/ETAdLoaded", drop);
  net().SendEventLoaded(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 2, "");
  net().SendEventClick(EAdNetworkType::E::_ADMOB, EAdUnitType::E::_BANNER, 2, 4, "");
  // Four requests are three tries of the first event and one click. The two waits take about 178
  // frames, far below the 4000 that RunUntil allows.
  ASSERT_TRUE(WaitRequests(4));
  Settle();
  EXPECT_EQ(Paths(server_.Requests()),
            (std::vector<std::string>{"/api/ETAdLoaded", "/api/ETAdLoaded", "/api/ETAdLoaded", "/api/ETClick"}));
  auto requests = Traced("http_request");
  auto results = Traced("http_result");
  ASSERT_EQ(requests.size(), 4u);
  ASSERT_EQ(results.size(), 4u);
  EXPECT_FALSE(results[0]["ok"].get<bool>());
  EXPECT_FALSE(results[1]["ok"].get<bool>());
  for (int i = 0; i < 2; ++i) {
    // The wait counts from the failed result to the next try, not from one try to the next. The
    // tolerance covers one frame of 0.1 s and a little more.
    double wait = requests[i + 1]["t"].get<double>() - results[i]["t"].get<double>();
    EXPECT_NEAR(wait, 8.9, 0.15) << "retry " << i;
  }
  double next = requests[3]["t"].get<double>() - results[2]["t"].get<double>();
  EXPECT_LT(next, 0.5) << "after the head succeeds the next one goes at once";
}

TEST_F(LoopbackTest, TheQueueHoldsAtMost233RequestsAndCrashReportsStopAtTheLimit) {
  eng::FakeHttp fake;
  eng::FakeResponse never;
  // A delay of 2^30 polls outlasts the test, so the first request stays open and nothing leaves
  // the queue.
  never.delayPolls = 1 << 30;
  fake.Set("/api/ETAdLoaded", never);
  fake.Set("/report", never);
  eng::Http::SetInstance(&fake);
  // Of 240 events the last 7 find the queue full and are not added.
  for (int i = 0; i < 240; ++i) SendLoaded(net(), i % 3);
  EXPECT_EQ(net().ml_netOthers.size(), 233u);
  net().CrashError("Test", "Limit", "1", "dropped");
  EXPECT_EQ(net().ml_netOthers.size(), 233u);
  Frame();
  EXPECT_EQ(fake.requests().size(), 1u) << "only the head is in flight";
  // The fake is a local that dies before TearDown runs. NetRequest is reset while the fake still
  // exists, then the real client goes back in place and a new NetRequest is created on it.
  net().ResetForTests();
  eng::Http::SetInstance(http_.get());
  sdk::NetRequest::Create(host_, kAuth);
}

TEST_F(LoopbackTest, ImmediateRequestsRunTogether) {
  // Set keeps the answer for all three requests, where Push would serve only one. The delay makes
  // them overlap.
  server_.Set("/api/gs", Status(200, 0.3));
  std::vector<std::string> answers;
  for (auto t : {EAdUnitType::E::_BANNER, EAdUnitType::E::_INTERSTITIAL, EAdUnitType::E::_REWARD})
    net().QuratorScenarioGet([&](const std::string& text, const std::any&) { answers.push_back(text); }, t, true);
  ASSERT_TRUE(WaitRequests(3));
  EXPECT_EQ(eng::Http::Instance().pending(), 3u) << "all three in flight at once";
  Settle();
  ASSERT_EQ(answers.size(), 3u);
  // An answer with only a status and a delay carries the server's default text. The three texts
  // are equal, so the order of arrival does not matter here.
  for (const auto& a : answers) EXPECT_EQ(a, devserver::DevServer::DefaultScenarioAnswer(server_.baseUrl()));
}

// ---- the init request and its reserve ----

struct InitOutcome {
  // Counts calls instead of noting that one came, so a second call to the receiver is noticed.
  int calls = 0;
  std::string text;
  // Starts at a value that no test here requests, so a call without the expected extra cannot pass
  // as correct.
  EAdUnitType::E extra = EAdUnitType::E::_ERROR;
};

// The callback holds a reference, so the outcome must outlive the request. The pointer form of
// any_cast gives null for another type instead of throwing, and extra then keeps its starting
// value.
sdk::DL_OnReceive Recorder(InitOutcome& o) {
  return [&o](const std::string& text, const std::any& extra) {
    ++o.calls;
    o.text = text;
    if (auto* t = std::any_cast<EAdUnitType::E>(&extra)) o.extra = *t;
  };
}

TEST_F(LoopbackTest, ASuccessfulInitAnswerGoesToTheReceiverOnce) {
  InitOutcome o;
  net().QuratorInit(Recorder(o), EAdUnitType::E::_SELECT, "0,1,2", true);
  ASSERT_TRUE(RunUntil([&] { return o.calls > 0; }));
  // Runs on after the first call, so that a late second call or an unneeded reserve request would
  // still be seen.
  Settle();
  EXPECT_EQ(o.calls, 1);
  EXPECT_EQ(o.text, devserver::DevServer::DefaultInitAnswer(server_.baseUrl()));
  EXPECT_EQ(o.extra, EAdUnitType::E::_SELECT);
  EXPECT_TRUE(server_.RequestsTo("/stat/init").empty());
}

TEST_F(LoopbackTest, EveryFailedInitShapeFallsBackToTheReserveOnce) {
  struct Shape { const char* name; devserver::Answer answer; };
  std::vector<Shape> shapes;
  shapes.push_back({"server error", Status(500)});
  devserver::Answer a;
  a.drop = true;
  shapes.push_back({"dropped connection", a});
  // Clears the flags of the previous shape, which would otherwise carry over into this one.
  a = {};
  a.empty = true;
  shapes.push_back({"empty 200", a});
  a = {};
  a.malformedGzip = true;
  shapes.push_back({"malformed gzip", a});
  a = {};
  // A 200 with a readable body still counts as a failure when it is not compressed as requested.
  a.gzip = false;
  shapes.push_back({"plain body where gzip was asked for", a});
  a = {};
  // An empty text is not the same as no body set: without a body the server would send its default
  // answer and no reserve would be needed.
  a.body = "";
  shapes.push_back({"gzip of an empty text", a});
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    server_.ClearCapture();
    // Only the init request is made to fail; the reserve gets the server's default answer, which
    // is the text expected below.
    server_.Push("/api/init", s.answer);
    InitOutcome o;
    net().QuratorInit(Recorder(o), EAdUnitType::E::_SELECT, "0,1,2", true);
    ASSERT_TRUE(RunUntil([&] { return o.calls > 0; }));
    Settle();
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.text, devserver::DevServer::DefaultInitAnswer(server_.baseUrl()));
    EXPECT_EQ(o.extra, EAdUnitType::E::_SELECT);
    auto reserve = server_.RequestsTo("/stat/init");
    ASSERT_EQ(reserve.size(), 1u);
    EXPECT_EQ(reserve[0].method, "GET");
    // The last part is the account id taken from the query string given to Create.
    EXPECT_EQ(reserve[0].path, "/stat/init/0/acc7");
    EXPECT_TRUE(reserve[0].query.empty()) << "the reserve address carries no account query";
    EXPECT_EQ(reserve[0].acceptEncoding, "gzip");
  }
}

// Start-up does not wait for a slow server: the first init and its reserve give up after
// their short time-outs, and the receiver hears "" (the stored scenarios). Later inits
// wait as long as the client allows. The reserve path carries the account id encoded once.
TEST_F(LoopbackTest, TheFirstInitAndItsReserveGiveUpQuickly) {
  // The fixture marks the first init as already sent. A new NetRequest brings the short time-outs
  // back.
  sdk::NetRequest::ResetForTests();
  // The id contains a space, so encoding it a second time would show in the path the server
  // decodes.
  sdk::NetRequest::Create(host_, "?id=" + eng::http::PercentEncode("acct bar4") + "&token=t");
  devserver::Answer slow;
  slow.latency = 0.6;  // wall-clock seconds: many times the time-outs at this fixture's pace
  server_.Push("/api/init", slow);
  server_.Push("/stat/init", slow);
  InitOutcome o;
  const float start = eng::Time::time();
  net().QuratorInit(Recorder(o), EAdUnitType::E::_SELECT, "0,1,2", true);
  ASSERT_TRUE(RunUntil([&] { return o.calls > 0; }));
  const float waited = eng::Time::time() - start;
  const auto& times = sdk::SdkConfig::Startup();
  // Both time-outs run one after the other on the engine's clock. The lower margin is half a
  // frame, the upper one five frames.
  EXPECT_GE(waited, times.curatorInitTimeout + times.reserveTimeout - 0.05f);
  EXPECT_LE(waited, times.curatorInitTimeout + times.reserveTimeout + 0.5f);
  EXPECT_EQ(o.text, "");
  // The receiver may hear of the time-out before the server has recorded the request, so the
  // capture is awaited.
  ASSERT_TRUE(RunUntil([&] { return !server_.RequestsTo("/stat/init").empty(); }));
  // The server decodes the path once: an id encoded twice would arrive as "acct%20bar4".
  EXPECT_EQ(server_.RequestsTo("/stat/init")[0].path, "/stat/init/0/acct bar4");

  InitOutcome later;
  // The same delay that ended the first init is now waited out, and the real answer arrives
  // instead of "".
  server_.Push("/api/init", slow);
  net().QuratorInit(Recorder(later), EAdUnitType::E::_BANNER, "", true);
  ASSERT_TRUE(RunUntil([&] { return later.calls > 0; }));
  EXPECT_EQ(later.text, devserver::DevServer::DefaultInitAnswer(server_.baseUrl()));
  Settle();
  // The late answers to the abandoned requests must not reach the first receiver again.
  EXPECT_EQ(o.calls, 1);
}

TEST_F(LoopbackTest, AFailedOrEmptyReserveStillAnswersTheCuratorExactlyOnce) {
  // The type list varies because the receiver must get the same empty answer whether or not ad
  // types are in use.
  struct Shape { const char* name; devserver::Answer answer; const char* typeList; };
  devserver::Answer empty;
  empty.empty = true;
  devserver::Answer bad;
  bad.malformedGzip = true;
  const std::vector<Shape> shapes = {
      {"empty reserve, no ad type in use", empty, ""},
      {"empty reserve", empty, "0,1,2"},
      {"reserve server error", Status(404), ""},
      {"reserve not gzip", bad, "1"},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    server_.Push("/api/init", Status(500));
    // The init and its reserve both fail, so no text is left to deliver and the receiver gets ""
    // with the original ad type.
    server_.Push("/stat/init", s.answer);
    InitOutcome o;
    net().QuratorInit(Recorder(o), EAdUnitType::E::_SELECT, s.typeList, true);
    ASSERT_TRUE(RunUntil([&] { return o.calls > 0; }));
    Settle();
    // Ten more frames give a second call the chance to appear before the count is checked.
    RunFrames(10);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.text, "");
    EXPECT_EQ(o.extra, EAdUnitType::E::_SELECT);
  }
}

TEST_F(LoopbackTest, AFailedScenarioRequestAnswersEmptyWithoutAReserve) {
  server_.Push("/api/gs", Status(500));
  InitOutcome o;
  net().QuratorScenarioGet(Recorder(o), EAdUnitType::E::_BANNER, true);
  ASSERT_TRUE(RunUntil([&] { return o.calls > 0; }));
  Settle();
  EXPECT_EQ(o.calls, 1);
  EXPECT_EQ(o.text, "");
  // The type comes back even on failure, so a receiver can tell which scenario request the empty
  // text belongs to.
  EXPECT_EQ(o.extra, EAdUnitType::E::_BANNER);
  EXPECT_TRUE(server_.RequestsTo("/stat/init").empty());
}

TEST_F(LoopbackTest, OnlyASuccessfulInstallRequestEndsTheFirstStart) {
  auto* db = sdk::dbLocal::mi_this();
  server_.Push("/api/install", Status(500));
  net().OnInstallRefferer("ref");
  ASSERT_TRUE(WaitRequests(1));
  Settle();
  // The flag survives a failed request, so the next call still counts as part of the first start.
  EXPECT_TRUE(db->_firstStart());
  net().OnInstallRefferer("ref");
  ASSERT_TRUE(WaitRequests(2));
  Settle();
  EXPECT_FALSE(db->_firstStart());
}

// ---- the event channel ----

TEST_F(LoopbackTest, EventChannelStartsOnceOnTheNumberedAddress) {
  // The first receiver adds 1 when told it is active, the second would add 10. A total of 1 shows
  // that the first ran once and the second not at all; if both ran it would be 11.
  int started = 0;
  net().SetEventsUID([&](bool active) { started += active ? 1 : 0; }, "");
  net().SetEventsUID([&](bool active) { started += 10; }, "other");
  EXPECT_EQ(started, 1);
  // An empty id is stored as "0", and the later "other" does not replace it.
  EXPECT_EQ(net().m_uID, "0");
  // The fixture's address ends in NN, which is replaced by a number. Either 01 or 02 is accepted,
  // so the test does not depend on which one is picked.
  const std::string base = server_.baseUrl();
  EXPECT_TRUE(net().m_urlRequestEvents == base + "/e01/api/events" ||
              net().m_urlRequestEvents == base + "/e02/api/events")
      << net().m_urlRequestEvents;
}

// A channel that cannot deliver does not grow without end: the oldest events go first and
// are counted, and an acknowledgement for a batch whose events were dropped meanwhile
// removes none of the newer ones.
TEST_F(LoopbackTest, TheEventListIsBoundedAndDropsTheOldest) {
  const size_t max = sdk::NetBase::kMaxEvents;
  // Events are numbered from 0. With 25 too many, numbers 0 to 24 are dropped and 25 becomes the
  // front.
  for (size_t i = 0; i < max + 25; ++i) net().AddEvents("e", "", "", static_cast<int>(i));
  EXPECT_EQ(net().ml_events.size(), max);
  EXPECT_EQ(net().m_eventsDropped, 25u);
  EXPECT_NE(net().ml_events.front().find("\"U3\":\"25\""), std::string::npos) << net().ml_events.front();

  net().ml_events.clear();
  devserver::Answer reply;
  reply.body = "{\"Result\":3}";
  // Holds the acknowledgement back until newer events have pushed the sent ones out of the list.
  reply.latency = 0.3;
  server_.Push("/api/events", reply);
  net().SetEventsUID({}, "user-9");
  for (int i = 0; i < 3; ++i) net().AddEvents("old", "", "", i);
  ASSERT_TRUE(WaitRequests(1));
  for (size_t i = 0; i < max; ++i) net().AddEvents("new", "", "", static_cast<int>(i));  // the batch is dropped
  // Stop at the acknowledgement: the next batch (every 5.5 s of this fixture's fast clock)
  // may already be on its way a few frames later.
  ASSERT_TRUE(RunUntil([&] { return !net().m_isSendAndWait; }));
  // Three old events plus max new ones overflow by three, which drops exactly the sent batch. The
  // acknowledgement of 3 then has nothing left to remove.
  EXPECT_EQ(net().ml_events.size(), max) << "the acknowledgement removed only what had been sent";
  EXPECT_NE(net().ml_events.front().find("\"new\""), std::string::npos);
}

TEST_F(LoopbackTest, EventBatchesGoEvery5Point5SecondsAndAcknowledgementsTrimTheList) {
  // result is the count the server acknowledges, left the events that remain of three, and report
  // whether a crash report must follow.
  struct Ack { const char* name; int result; size_t left; bool report; };
  // Acknowledging 2 of 3 leaves 1. Acknowledging 5 of 3 is impossible, so nothing is removed and
  // the mismatch is reported.
  const std::vector<Ack> acks = {
      {"none", 0, 3, false}, {"some", 2, 1, false}, {"all", 3, 0, false}, {"more than the list", 5, 3, true}};
  net().SetEventsUID({}, "user-9");
  for (const Ack& ack : acks) {
    SCOPED_TRACE(ack.name);
    // Rows can leave events behind, as the first leaves all 3; these would join the next batch and
    // spoil its size.
    net().ml_events.clear();
    server_.ClearCapture();
    devserver::Answer reply;
    reply.body = "{\"Result\":" + std::to_string(ack.result) + "}";
    server_.Push("/api/events", reply);
    for (int i = 0; i < 3; ++i) net().AddEvents("level", "start", "e" + std::to_string(i), i);
    const double start = eng::Time::timeAsDouble();
    // Drops the requests of earlier rows, so the batch time found below belongs to this row.
    eng::trace::ClearCaptured();
    ASSERT_TRUE(WaitRequests(1));
    // When the batch was sent (not when it arrived: the loopback takes real time).
    double sentAt = -1;
    for (const auto& e : Traced("http_request"))
      if (std::string path = e.value("path", ""); path.size() >= 11 && path.ends_with("/api/events"))
        sentAt = e.value("t", -1.0);
    ASSERT_GE(sentAt, 0) << "no batch was sent";
    // Only an upper bound is possible, because the 5.5 s wait may already be partly over when the
    // events are added. With 0.1 s frames the limit is 5.701 s.
    EXPECT_LE(sentAt - start, 5.5 + 2 * eng::Time::FixedFrameTime() + 1e-3);  // the wait, and the frame it ends on
    Settle();
    // The crash report is a second request that follows the handling of the acknowledgement, so it
    // needs its own wait.
    if (ack.report) ASSERT_TRUE(WaitRequests(2));
    Settle();
    auto batches = server_.RequestsTo("/api/events");
    ASSERT_EQ(batches.size(), 1u);
    // D is compared with itself here, which checks only its name and place; its content is parsed
    // below.
    ExpectFields(batches[0].fields,
                 {{"Bundle", "com.studio.test"}, {"GAID", "gaid-1"}, {"GaidType", "3"}, {"OSint", "0"},
                  {"BundleVer", "42"}, {"Uid", "user-9"}, {"D", batches[0].Field("D") ? *batches[0].Field("D") : ""}},
                 "batch");
    auto d = nlohmann::json::parse(*batches[0].Field("D"));
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(net().ml_events.size(), ack.left);
    auto reports = server_.RequestsTo("/report");
    EXPECT_EQ(reports.size(), ack.report ? 1u : 0u);
    if (ack.report) EXPECT_EQ(*reports[0].Field("Details"), "U_SDK: NetBase: OnReceiveSendEvents: ???");
    // The flag must clear after a bad acknowledgement too, or no further batch could go out.
    EXPECT_FALSE(net().m_isSendAndWait);
  }
}

TEST_F(LoopbackTest, EventTextsAreEscapedAndAFailedBatchIsSentAgainWithNewEvents) {
  net().SetEventsUID({}, "u");
  // Quotes, a backslash, text shaped like an event and a newline would each damage the batch if
  // put in unescaped.
  const std::string nasty = "say \"hi\" \\ {\"U0\":1}\n";
  net().AddEvents(nasty, "", "x", -5);
  server_.Push("/api/events", Status(500));
  ASSERT_TRUE(WaitRequests(1));
  Settle();
  EXPECT_EQ(net().ml_events.size(), 1u) << "a failed batch removes nothing";
  net().AddEvents("second", "b", "c", 7);
  // The second batch carries the event that failed first and the new one behind it, so order is
  // kept across the failure.
  ASSERT_TRUE(WaitRequests(2));
  Settle();
  auto batches = server_.RequestsTo("/api/events");
  ASSERT_EQ(batches.size(), 2u);
  auto d = nlohmann::json::parse(*batches[1].Field("D"));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]["U0"], nasty);
  EXPECT_EQ(d[0]["U1"], "");
  // The number given to AddEvents travels as a string, while T stays a JSON number with the
  // fixture's fixed device time.
  EXPECT_EQ(d[0]["U3"], "-5");
  EXPECT_EQ(d[0]["T"], 1700000000123);
  EXPECT_EQ(d[1]["U0"], "second");
  EXPECT_TRUE(net().ml_events.empty()) << "the server's default acknowledges the whole batch";
  // Compares the exact text, so key order and the absence of spaces are fixed as well.
  EXPECT_EQ(sdk::NetRequest::EventJson("a", "b", "c", 1, 2), R"({"U0":"a","U1":"b","U2":"c","U3":"1","T":2})");
}

// ---- downloads and offline ----

// The studio's creatives, as the development server serves them (PNG at the sizes its
// curator answer names), load; missing and unreachable pictures give null.
TEST_F(LoopbackTest, ImagesDownloadIntoSpritesAndFailuresGiveNull) {
  std::shared_ptr<eng::Sprite> sprite;
  bool spriteDone = false;
  net().LoadSprite(server_.baseUrl() + "/img/101.png", 50.0f, [&](std::shared_ptr<eng::Sprite> s) {
    sprite = std::move(s);
    spriteDone = true;
  });
  std::shared_ptr<eng::Texture> icon;
  bool iconDone = false;
  net().LoadTexture(server_.baseUrl() + "/img/101i.png", [&](std::shared_ptr<eng::Texture> t) {
    icon = std::move(t);
    iconDone = true;
  });
  int nulls = 0, calls = 0;
  // Shared by both failing loads: calls shows that each one answered, nulls that each answered
  // without a texture.
  auto onTexture = [&](std::shared_ptr<eng::Texture> t) {
    ++calls;
    nulls += t ? 0 : 1;
  };
  net().LoadTexture(server_.baseUrl() + "/nothing/here.png", onTexture);
  // The .invalid top-level name is reserved and does not resolve, so this load fails before any
  // server is reached.
  net().LoadTexture("http://example.invalid/img/a.png", onTexture);
  // The callbacks write to locals by reference, so all four loads must finish before the test
  // ends.
  ASSERT_TRUE(RunUntil([&] { return spriteDone && iconDone && calls == 2; }));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->pixelsPerUnit, 50.0f);
  EXPECT_EQ(sprite->pivot.x, 0.5f);
  ASSERT_NE(sprite->texture, nullptr);
  EXPECT_EQ(sprite->texture->width(), 900);
  EXPECT_EQ(sprite->texture->height(), 500);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width(), 256);
  EXPECT_EQ(icon->height(), 256);
  EXPECT_EQ(nulls, 2);
  for (const char* path : {"/img/101.png", "/img/101i.png"}) {
    SCOPED_TRACE(path);
    // Checks the served bytes themselves, apart from the download, to show that they really are
    // PNG.
    const std::string bytes = devserver::DevServer::CreativePicture(path);
    eng::picture::Info info;
    std::string why;
    ASSERT_TRUE(eng::picture::Check({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, info, why)) << why;
    EXPECT_EQ(info.format, eng::picture::Format::Png);
  }
}

// Pictures from the network are PNG or JPEG of a bounded size and number of bytes: an SVG
// document (however small), a picture claiming a huge size, one with too many bytes and one
// of no known format all give null, each with one log line saying why.
TEST_F(LoopbackTest, PicturesFromTheNetworkAreOfBoundedSize) {
  // Builds just the start of a PNG, 16 + 8 + 5 = 29 bytes with no pixel data, so a huge claimed
  // size costs nothing to send. The explicit lengths are needed because the literals contain zero
  // bytes. Sizes are written high byte first: 2049 becomes 0, 0, 8, 1.
  auto png = [](uint32_t w, uint32_t h) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
      for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
    return b + std::string("\x08\x06\0\0\0", 5);
  };
  struct Case { const char* name; std::string body; };
  // The 2049 width is one pixel over the limit, and the padded picture claims only 16 by 16, so
  // its byte count is what stands out.
  const std::vector<Case> cases = {
      {"svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect/></svg>"},
      {"svg claiming a huge size", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1e10\" height=\"8\"><rect/></svg>"},
      {"huge png", png(100000, 100000)},
      {"png wider than 2048", png(2049, 16)},
      {"too many bytes", png(16, 16) + std::string(5 * 1024 * 1024, '\0')},
      {"text", "hello"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devserver::Answer a;
    a.body = c.body;
    // Registered for the prefix, so it also serves the longer path requested below.
    server_.Push("/img", a);
    bool done = false;
    std::shared_ptr<eng::Texture> got;
    net().LoadTexture(server_.baseUrl() + "/img/x", [&](std::shared_ptr<eng::Texture> t) {
      got = std::move(t);
      done = true;
    });
    std::vector<std::string> lines;
    eng::log::SetSink([&](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
    const bool finished = RunUntil([&] { return done; });
    // Removed before the assertion, which may leave the function while the sink still refers to
    // the local vector.
    eng::log::SetSink(nullptr);
    ASSERT_TRUE(finished);
    EXPECT_EQ(got, nullptr);
    const auto refused = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("picture /img/x refused") != std::string::npos;
    });
    // Exactly one line, so a refusal is neither silent nor logged twice.
    EXPECT_EQ(refused, 1) << ::testing::PrintToString(lines);
    if (std::string_view(c.name).starts_with("svg"))
      EXPECT_NE(::testing::PrintToString(lines).find("SVG"), std::string::npos) << "the line names what came";
  }
  eng::picture::Info info;
  std::string why;
  // The literal is split before "ab" because those letters are hex digits and would be read as
  // part of the escape. The length of 21 is given because the data contains zero bytes.
  const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04" "ab" "\xFF\xC0\x00\x0B\x08\x00\x20\x00\x30\x01\x01\x11\x00", 21);
  ASSERT_TRUE(eng::picture::Check({reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size()}, info, why)) << why;
  EXPECT_EQ(info.format, eng::picture::Format::Jpeg);
  // The frame header stores height before width: 0x20 is 32 and 0x30 is 48, so swapping the two
  // would fail here.
  EXPECT_EQ(info.width, 48);
  EXPECT_EQ(info.height, 32);
}

TEST_F(LoopbackTest, WithoutServerAddressesRequestsFailAtOnceAndNothingIsSent) {
  // The shipped settings name no server.
  sdk::SdkConfig::SetOverride(nlohmann::json::object());
  InitOutcome o;
  net().QuratorInit(Recorder(o), EAdUnitType::E::_SELECT, "", true);
  SendLoaded(net(), 1);
  // Five frames are enough because a missing address fails without waiting for a network time-out,
  // for the init and its reserve alike.
  RunFrames(5);
  EXPECT_EQ(o.calls, 1);
  EXPECT_EQ(o.text, "");
  EXPECT_EQ(server_.requestCount(), 0u);
  EXPECT_EQ(net().ml_netOthers.size(), 1u) << "the queued event waits for its retry";
}

}  // namespace
}  // namespace sdktest
