/*
 * Tests the HTTP layer at three levels: the rules for addresses, headers and form fields, the
 * scripted FakeHttp, and the libcurl client talking to a real server on the loopback interface.
 * Requests only start work; answers reach their callbacks from inside Poll, so the tests keep
 * polling until a result appears. The server runs on its own threads and records what it received
 * behind a mutex, which lets a test compare what was sent with what arrived. The libcurl part is
 * built only when AH_HAVE_HTTPLIB is defined.
 */
#include "engine/platform/http.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/backend/net/curl_http.h"
#include "engine/platform/fake_http.h"
#include "engine/platform/gzip.h"

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;

// Drives the client until done() holds and returns false once the time is up. The condition is
// tested before the first Poll, so one that already holds costs nothing. The 1 ms sleep keeps the
// loop from spinning while the network works.
template <class Pred> bool PollUntil(Http& http, Pred done, double seconds = 10) {
  auto end = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (Clock::now() > end) return false;
    http.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(HttpRules, WhichAddressesMayBeRequested) {
  // CheckUrl returns an empty result for an address it accepts. Plain http passes only for
  // localhost, 127.x.x.x and [::1], compared as a whole host: 127.0.0.1.evil.example merely starts
  // like a loopback address and is refused. Port 99999 is above the largest port, 65535.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"https://api.example.com/api/init?id=1&token=t", true},
      {"HTTPS://Example.COM", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://127.45.6.7/", true},
      {"http://localhost:1234/a?b", true},
      {"http://LOCALHOST/", true},
      {"http://[::1]:9000/", true},
      {"http://example.com/x", false},
      {"http://10.0.0.1/", false},
      {"http://128.0.0.1/", false},
      {"http://127.0.0.1.evil.example/", false},
      {"http://localhost.evil.example/", false},
      {"http://[::2]/", false},
      {"http://evil.example@127.0.0.1/", true},   // the host is what counts
      {"http://127.0.0.1@evil.example/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"just text", false},
      {"https://", false},
      {"https://host:99999/", false},
      {"https://host/with space", false},
      {"https://host/\r\nHost: x", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(http::CheckUrl(url).empty(), allowed) << url;

  // A line break in a value would start a new header, so it is refused, as are empty names and
  // names with a space. An empty value and a colon inside a value are fine.
  EXPECT_FALSE(http::CheckHeaders({{"X-A", "v\r\nInjected: 1"}}).empty());
  EXPECT_FALSE(http::CheckHeaders({{"Bad Name", "v"}}).empty());
  EXPECT_FALSE(http::CheckHeaders({{"", "v"}}).empty());
  EXPECT_TRUE(http::CheckHeaders({{"Accept-Encoding", ""}, {"X-A", "a: b"}}).empty());
  // Field names are written between quotes in the part's header, so quotes and line breaks are
  // refused there. Values may hold anything, because the boundary is chosen to suit them.
  EXPECT_FALSE(http::CheckFields({{"na\"me", "v"}}).empty());
  EXPECT_FALSE(http::CheckFields({{"name\r\n", "v"}}).empty());
  EXPECT_TRUE(http::CheckFields({{"GAID", "any \" value\r\n--x"}}).empty());
}

TEST(HttpRules, MultipartBoundaryNeverOccursInAValue) {
  std::vector<HttpField> fields = {{"a", "contains AAA inside"}, {"b", "and BBB"}, {"c", "plain"}};
  std::vector<std::string> tries = {"AAA", "BBB", "CCC"};
  size_t next = 0;
  // AAA occurs in the first value and BBB in the second, so the third try is taken. The generator
  // has only three entries, so a fourth call would read past the end of the list.
  EXPECT_EQ(http::ChooseBoundary(fields, [&] { return tries[next++]; }), "CCC");
  // Random boundaries also avoid the values.
  std::string b = http::ChooseBoundary(fields);
  EXPECT_GE(b.size(), 16u);
  for (auto& f : fields) EXPECT_EQ(f.value.find(b), std::string::npos);

  // An empty value still gets its own part: the blank line that ends the part's header is followed
  // directly by the line break before the next boundary.
  EXPECT_EQ(http::MultipartBody({{"Bundle", "com.x"}, {"T", ""}}, "XYZ"),
            "--XYZ\r\nContent-Disposition: form-data; name=\"Bundle\"\r\n\r\ncom.x\r\n"
            "--XYZ\r\nContent-Disposition: form-data; name=\"T\"\r\n\r\n\r\n"
            "--XYZ--\r\n");
}

TEST(FakeHttp, ScriptedByPathAndRecorded) {
  FakeHttp fake;
  // A pushed response is used up by one request, while a set one stays. The first call to this
  // path therefore gets "first" and the second falls through to the standing 500.
  fake.Push("/api/init", FakeResponse::Ok("first"));
  fake.Set("/api/init", FakeResponse::Status(500, "standing"));
  fake.Set("/echo", [](const RecordedRequest& r) { const std::string* b = r.Field("b");
    return FakeResponse::Ok(b ? *b : "no field b"); });
  fake.Push("/slow", FakeResponse::Ok("late").Delay(2));
  fake.Push("/down", FakeResponse::Fail("connection refused"));

  std::vector<std::string> got;
  // Each callback appends tag, status, body and error as one string, so a single vector comparison
  // checks both the content and the order of delivery.
  auto keep = [&](std::string tag) { return [&got, tag](const HttpResult& r) {
    got.push_back(tag + ":" + std::to_string(r.status) + ":" + std::string(r.text()) + ":" + r.error);
  }; };
  fake.Post("https://h/api/init?id=1&token=t", {{"a", "1"}}, {{"Accept-Encoding", "gzip"}}, keep("i1"));
  fake.Post("https://h/api/init", {}, {}, keep("i2"));
  fake.Post("https://h/echo", {{"a", "1"}, {"b", "two"}}, {}, keep("echo"));
  fake.Get("https://h/slow", {}, keep("slow"));
  fake.Get("https://h/down", {}, keep("down"));
  fake.Get("https://h/none", {}, keep("none"));
  // The fake applies the same address rules as a real client, so this one ends in an error even
  // though no response was scripted for it.
  fake.Get("http://evil.example/x", {}, keep("refused"));
  HttpHandle cancelled = fake.Get("https://h/echo", {}, keep("never"));
  fake.Cancel(cancelled);
  EXPECT_TRUE(got.empty());  // nothing is delivered before Poll

  fake.Poll();
  // Answers come in request order, except that the delayed one is held back. An unscripted path
  // gives a 404, while a failed or refused request has status 0 and an error text.
  EXPECT_EQ(got, (std::vector<std::string>{"i1:200:first:", "i2:500:standing:", "echo:200:two:", "down:0::connection refused",
                                          "none:404::", "refused:0::plain http is allowed only to a loopback host; use https"}));
  // A delay of 2 skips two polls: nothing new arrives here, and the third Poll delivers the slow
  // answer.
  fake.Poll();
  EXPECT_EQ(got.size(), 6u);
  fake.Poll();
  EXPECT_EQ(got.back(), "slow:200:late:");
  EXPECT_EQ(fake.pending(), 0u);

  // Requests are looked up by path without the query, so both calls are found although only the
  // first had one. Header names match in any letter case.
  auto init = fake.RequestsTo("/api/init");
  ASSERT_EQ(init.size(), 2u);
  EXPECT_EQ(init[0].method, "POST");
  EXPECT_EQ(*init[0].Header("accept-encoding"), "gzip");
  EXPECT_EQ(*init[0].Field("a"), "1");
}

// ---- the libcurl client against a server in this process ----
#ifdef AH_HAVE_HTTPLIB
}  // namespace
}  // namespace eng
#include <httplib.h>
namespace eng {
namespace {

// One request as the server saw it. The parts are a vector of pairs, so their order and repeated
// names survive.
struct Seen {
  std::string method, path, body;
  httplib::Headers headers;
  std::vector<std::pair<std::string, std::string>> files;
};

// Runs an HTTP server on a free loopback port for as long as the object lives. Handlers run on the
// server's threads and store requests in seen_ under mutex_; tests read them through seen(), which
// returns a copy made under the same lock.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      // A 204 answer has no body by definition.
      if (res.status != 204) res.set_content("status body", "text/plain");
    });
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      Seen s{req.method, req.path, req.body, req.headers, {}};
      for (const auto& [name, part] : req.files) s.files.emplace_back(name, part.content);
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.push_back(std::move(s));
      res.set_header("X-Reply", "yes");
      res.set_content("recorded", "text/plain");
    };
    server_.Get("/echo", record);
    // Parts are read in arrival order (the parsed map would sort them by name).
    server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
      Seen s{req.method, req.path, {}, req.headers, {}};
      if (req.is_multipart_form_data()) {
        read(
            [&](const httplib::MultipartFormData& part) {
              // Called once at the start of each part, before its data, so files.back() in the
              // next callback is the part being read.
              s.files.emplace_back(part.name, "");
              return true;
            },
            [&](const char* data, size_t n) {
              // Appends rather than assigns, because a long value can arrive in several pieces.
              s.files.back().second.append(data, n);
              return true;
            });
      } else {
        read([&](const char* data, size_t n) {
          s.body.append(data, n);
          return true;
        });
      }
      std::lock_guard<std::mutex> lock(mutex_);
      seen_.push_back(std::move(s));
      res.set_header("X-Reply", "yes");
      res.set_content("recorded", "text/plain");
    });
    // The server compresses this answer when the request accepts gzip.
    server_.Get("/gzip", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"G":{"SessionPeriod":30}})" + std::string(2000, ' '), "application/json");
    });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(2 << 20, 'x'), "application/octet-stream");
    });
    server_.Get("/to-plain", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://127.0.0.1:" + std::to_string(port_) + "/status/200");
    });
    server_.set_keep_alive_max_count(1);  // idle connections would hold the worker threads
    // Binding comes before the thread starts, so port_ is already known when Url() or the redirect
    // handler reads it. The constructor then waits until the server is running, so a test can send
    // requests at once.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // Stopping makes the listening call return, which lets the join finish. Destroying a thread
    // that is still joinable would end the program.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Seen> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Each test gets a fresh server and client, so the list of seen requests starts empty. The server
// is declared first and therefore outlives the client.
class CurlHttpTest : public ::testing::Test {
 protected:
  // One request, polled to completion.
  HttpResult Run(std::function<HttpHandle(HttpCallback)> start, double seconds = 10) {
    std::optional<HttpResult> result;
    int calls = 0;
    start([&](const HttpResult& r) { result = r; ++calls; });
    // Even a request refused on the spot must wait for Poll before its callback runs.
    EXPECT_FALSE(result) << "delivered outside Poll";
    EXPECT_TRUE(PollUntil(*http, [&] { return result.has_value(); }, seconds));
    // A few more polls after the answer would expose a second delivery of the same result.
    for (int i = 0; i < 5; ++i) http->Poll();
    EXPECT_EQ(calls, 1);
    // After a timeout there is no result; an empty one lets the caller's checks fail normally
    // instead of throwing.
    return result.value_or(HttpResult{});
  }
  HttpResult Get(const std::string& url, HttpHeaders h = {}) {
    return Run([&](HttpCallback cb) { return http->Get(url, h, std::move(cb)); });
  }
  LoopbackServer server;
  std::unique_ptr<Http> http = backend::CreateCurlHttp();
};

TEST_F(CurlHttpTest, StatusCodes) {
  for (int code : {200, 201, 204, 404, 500, 503}) {
    HttpResult r = Get(server.Url("/status/" + std::to_string(code)));
    // Completed means that an answer arrived, whatever its status: a 404 or 503 is completed but
    // not ok.
    EXPECT_TRUE(r.completed) << code << " " << r.error;
    EXPECT_EQ(r.status, code);
    EXPECT_EQ(r.ok(), code < 300) << code;
    if (code != 204) {
      EXPECT_EQ(r.text(), "status body");
    }
  }
}

TEST_F(CurlHttpTest, PostSendsFieldsInOrderWithExactValues) {
  // The values cover what multipart encoding could spoil: an empty one, line breaks followed by
  // dashes, text outside ASCII, quotes, a name used twice, and 100000 bytes in one part.
  std::vector<HttpField> fields = {
      {"Bundle", "com.studio.app"}, {"Empty", ""},          {"Lines", "a\r\nb\n--c\r\n"},
      {"Unicode", "ünï ☃ 日本"},    {"Dup", "first"},       {"Quote", "say \"hi\" & <b>"},
      {"Dup", "second"},            {"Long", std::string(100000, 'L')},
  };
  HttpResult r = Run([&](HttpCallback cb) {
    return http->Post(server.Url("/echo?id=1&token=t"), fields,
                      {{"Accept-Encoding", "identity"}, {"X-Custom", "v 1"}}, std::move(cb));
  });
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.text(), "recorded");
  ASSERT_TRUE(r.Header("x-reply"));
  EXPECT_EQ(*r.Header("X-Reply"), "yes");

  auto seen = server.seen();
  ASSERT_EQ(seen.size(), 1u);
  const Seen& s = seen[0];
  EXPECT_EQ(s.method, "POST");
  EXPECT_EQ(s.path, "/echo");
  // A missing header becomes a marker text, so the comparison fails readably instead of reading
  // past the end of the map.
  auto header = [&](const char* n) { auto it = s.headers.find(n); return it == s.headers.end() ? std::string("<none>") : it->second; };
  EXPECT_EQ(header("Accept-Encoding"), "identity");
  EXPECT_EQ(header("X-Custom"), "v 1");
  std::string type = header("Content-Type");
  ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u) << type;
  std::string boundary = type.substr(type.find('=') + 1);
  for (auto& f : fields) EXPECT_EQ(f.value.find(boundary), std::string::npos);

  // Every part arrives in the order given, with its exact value.
  ASSERT_EQ(s.files.size(), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(s.files[i].first, fields[i].name) << i;
    EXPECT_EQ(s.files[i].second, fields[i].value) << fields[i].name;
  }
}

// The server above drops empty headers, so this one reads the raw request head.
TEST_F(CurlHttpTest, EmptyHeaderValueIsSentEmpty) {
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  // The address was bound with port 0, which lets the system pick a free one; getsockname then
  // writes the chosen port back into addr.
  socklen_t len = sizeof(addr);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string head;
  std::thread serve([&] {
    int c = ::accept(listener, nullptr, nullptr);
    char buf[4096];
    // A GET has no body here, so the blank line after the headers marks the end of the request.
    // One recv may return only part of it.
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(c, buf, sizeof(buf), 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    ::send(c, reply, sizeof(reply) - 1, 0);
    ::close(c);
  });
  HttpResult r = Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/raw", {{"Accept-Encoding", ""}});
  // The thread writes head without a lock, so it must be joined before head is read below.
  serve.join();
  ::close(listener);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.text(), "ok");
  // The name must be present with nothing after the colon; leaving the header out would fail this
  // check.
  EXPECT_NE(head.find("\r\nAccept-Encoding:\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
}

TEST_F(CurlHttpTest, CompressedBodyIsHandedOverAsReceived) {
  HttpResult r = Get(server.Url("/gzip"), {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_TRUE(r.Header("Content-Encoding"));
  auto plain = Gzip::Inflate(std::span<const uint8_t>(r.body));
  ASSERT_TRUE(plain);
  // More than 2000 bytes, mostly spaces, shrink below 200. This shows that the client passed the
  // compressed bytes on without unpacking them.
  EXPECT_LT(r.body.size(), 200u);
  EXPECT_EQ(std::string(plain->begin(), plain->end()), R"({"G":{"SessionPeriod":30}})" + std::string(2000, ' '));
  // Without gzip in the request the same answer arrives plain.
  HttpResult plainAnswer = Get(server.Url("/gzip"), {{"Accept-Encoding", ""}});
  EXPECT_EQ(plainAnswer.text().substr(0, 5), R"({"G":)");
}

TEST_F(CurlHttpTest, Failures) {
  // A port where nothing listens.
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The socket is bound but never listens, so connections are refused. It stays open during the
  // request to keep others from taking the port.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  socklen_t len = sizeof(addr);
  ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string closedPort = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/x";

  HttpResult refused = Get(closedPort);
  ::close(sock);
  EXPECT_FALSE(refused.completed);
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());

  HttpResult plain = Get("http://example.com/api/init?id=1&token=t");
  EXPECT_FALSE(plain.completed);
  // The error states the loopback rule but must not repeat the query, which may carry credentials.
  EXPECT_NE(plain.error.find("loopback"), std::string::npos) << plain.error;
  EXPECT_EQ(plain.error.find("token"), std::string::npos);

  HttpResult injected = Get(server.Url("/echo"), {{"X-A", "v\r\nX-Injected: 1"}});
  EXPECT_FALSE(injected.completed);
  // The request was refused before anything was sent, so the server has recorded nothing.
  EXPECT_TRUE(server.seen().empty());

  // The target is a loopback address that could be requested directly; reached through a redirect,
  // it is still refused.
  HttpResult downgrade = Get(server.Url("/to-plain"));
  EXPECT_FALSE(downgrade.completed) << "a redirect must not lead to plain http";

  HttpResult tls = Get("https" + server.Url("/status/200").substr(4));  // https to a plain server
  EXPECT_FALSE(tls.completed);

  HttpOptions o;
  // The limit is 1 MiB and the answer 2 MiB. The body must come back empty, not cut off at the
  // limit.
  o.maxBodyBytes = 1 << 20;
  http->setOptions(o);
  HttpResult big = Get(server.Url("/big"));
  EXPECT_FALSE(big.completed);
  EXPECT_TRUE(big.body.empty());
  EXPECT_NE(big.error.find("larger"), std::string::npos) << big.error;

  o.timeoutSeconds = 0.3;
  http->setOptions(o);
  auto t0 = Clock::now();
  HttpResult slow = Get(server.Url("/slow"));
  // The handler sleeps for 1500 ms, so finishing in under 1400 shows that the 0.3 second timeout
  // ended the request, not the server's answer.
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(1400));
  EXPECT_FALSE(slow.completed);
  EXPECT_NE(slow.error.find("timed out"), std::string::npos) << slow.error;
}

TEST_F(CurlHttpTest, CancelledRequestNeverCallsBack) {
  int calls = 0;
  HttpHandle h = http->Get(server.Url("/slow"), {}, [&](const HttpResult&) { ++calls; });
  // This address is refused, yet it gets a handle and counts as pending until its error is
  // delivered. Cancelling must drop that queued error too.
  HttpHandle other = http->Get("http://example.com/", {}, [&](const HttpResult&) { ++calls; });
  EXPECT_NE(h, other);
  EXPECT_EQ(http->pending(), 2u);
  http->Cancel(h);
  http->Cancel(other);
  EXPECT_EQ(http->pending(), 0u);
  for (int i = 0; i < 20; ++i) {
    http->Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(CurlHttpTest, ManyRequestsAtOnceEachAnsweredOnce) {
  std::map<int, int> answers;
  for (int i = 0; i < 20; ++i)
    http->Get(server.Url("/status/" + std::to_string(200 + i)), {}, [&, i](const HttpResult& r) {
      EXPECT_EQ(r.status, 200 + i);
      ++answers[i];
    });
  ASSERT_TRUE(PollUntil(*http, [&] { return answers.size() == 20; }));
  for (auto& [i, n] : answers) EXPECT_EQ(n, 1);
}

#endif  // AH_HAVE_HTTPLIB

}  // namespace
}  // namespace eng
