/*
 * Plays the part of the SDK's backend on a loopback address, recording the requests it gets and
 * answering them from a script or with built-in defaults. A request goes to Handle, which hides
 * the token, maps the path to a known route, picks a scripted answer, records the request and then
 * builds the response. Paths under "/__dev/" go to a control function instead, which reads the
 * capture or changes the script, and they are not recorded. Script and capture are shared between
 * the server's threads and the caller, so both are used under one mutex.
 */
#include "tools/devserver/dev_server.h"

#include <httplib.h>
#include <zlib.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace devserver {

namespace creatives {
// The creatives' PNG bytes (creatives_data.cpp, made at configure time).
extern const std::string_view k_icon;
extern const std::string_view k_picture;
}  // namespace creatives

namespace {

// Stands in for the token in whatever is recorded, so neither the capture file nor the control
// output carries its value from the query.
const char* const kRedacted = "<redacted>";
// With a charset the HTTP library never re-compresses a body on its own, so the answer
// bytes are exactly what the script chose.
const char* const kJson = "application/json; charset=utf-8";
const char* const kPng = "image/png";
const char* const kBinary = "application/octet-stream";

// Compresses in a single call and returns an empty string if zlib cannot start.
std::string GzipCompress(const std::string& in) {
  z_stream zs{};
  // The added 16 asks zlib for a gzip wrapper around the 15-bit window, which is what
  // "Content-Encoding: gzip" promises.
  if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string out;
  // The bound is asked for after the stream is set up, so it covers the chosen settings. With that
  // much room one deflate call with Z_FINISH is enough and no loop is needed.
  out.resize(deflateBound(&zs, in.size()) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  // total_out is the real length; the rest of the buffer was only headroom.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// Percent-decoding of a query value.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A percent sign counts only when two hex digits follow: "a%20b" becomes "a b", while "%4" and
    // "%zz" stay as they are. The cast to unsigned char is needed because isxdigit must not get a
    // negative value.
    if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      // Skips the two digits; the loop's own increment skips the percent sign.
      i += 2;
    } else if (s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

// The query in its order.
std::vector<std::pair<std::string, std::string>> ParseQuery(std::string_view target) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t q = target.find('?');
  if (q == std::string_view::npos) return out;
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view part = rest.substr(0, amp);
    size_t eq = part.find('=');
    // Name and value are decoded only after splitting, so an escaped "&" or "=" stays inside its
    // value. "a=1&b&x=y=z" gives a with "1", b with an empty value, and x with "y=z".
    std::string name = Unescape(part.substr(0, eq));
    std::string value = eq == std::string_view::npos ? "" : Unescape(part.substr(eq + 1));
    out.emplace_back(std::move(name), std::move(value));
    if (amp == std::string_view::npos) break;
    rest = rest.substr(amp + 1);
  }
  return out;
}

// Which catalogue path a request path is (a prefix before the catalogue path is allowed,
// so each role may live under its own folder, and the analytics host's "NN" may be a
// folder: "/e01/api/events").
std::string Route(const std::string& method, const std::string& path) {
  // Every entry starts with a slash, so the suffix test below only matches whole path segments:
  // "/myreport" is not "/report".
  static const char* const kPostRoutes[] = {"/api/init",         "/api/gs",      "/api/session",  "/api/install",
                                            "/api/ETRateApp",    "/api/ETAdLoaded", "/api/ETLoadFailed",
                                            "/api/ETShow",       "/api/ETShowError", "/api/ETClick", "/api/ETReward",
                                            "/api/events",       "/report"};
  if (method == "POST") {
    for (const char* r : kPostRoutes) {
      std::string_view rv(r);
      if (path.size() >= rv.size() && path.compare(path.size() - rv.size(), rv.size(), rv) == 0) return r;
    }
  } else if (method == "GET") {
    // The trailing slash is part of the match, so "/stat/init" with nothing after it is not this
    // route.
    if (path.find("/stat/init/") != std::string::npos) return "/stat/init";
    if (path.find("/img/") != std::string::npos) return "/img";
    if (path.find("/video/") != std::string::npos) return "/video";
  }
  // An empty route means the path is unknown, and DefaultBody turns that into a 404.
  return {};
}

}  // namespace

// ---- Answer ----

std::optional<Answer> Answer::FromJson(const nlohmann::json& j, std::string* error) {
  if (!j.is_object()) {
    if (error) *error = "an answer is a JSON object";
    return std::nullopt;
  }
  Answer a;
  // get throws when a member has the wrong type, for example a status given as a string. The catch
  // turns that into an error text, so a bad script cannot end the server. Members with other names
  // are ignored.
  try {
    if (j.contains("status")) a.status = j.at("status").get<int>();
    if (j.contains("latency")) a.latency = j.at("latency").get<double>();
    if (j.contains("body")) {
      const auto& b = j.at("body");
      // A string is sent as it stands, which allows bodies that are not JSON. Any other value is
      // serialised, so {"a": 1} can be written in the script without quoting.
      a.body = b.is_string() ? b.get<std::string>() : b.dump();
    }
    if (j.contains("gzip")) a.gzip = j.at("gzip").get<bool>();
    if (j.contains("malformed_gzip")) a.malformedGzip = j.at("malformed_gzip").get<bool>();
    if (j.contains("empty")) a.empty = j.at("empty").get<bool>();
    if (j.contains("drop")) a.drop = j.at("drop").get<bool>();
  } catch (const std::exception& e) {
    if (error) *error = std::string("bad answer member: ") + e.what();
    return std::nullopt;
  }
  if (a.status < 100 || a.status > 599) {
    if (error) *error = "status out of range";
    return std::nullopt;
  }
  if (a.latency < 0 || a.latency > 600) {
    if (error) *error = "latency out of range (0..600 s)";
    return std::nullopt;
  }
  return a;
}

// ---- Captured ----

nlohmann::ordered_json Captured::ToJson() const {
  // The ordered type keeps the members in the order written here, so captured lines stay easy to
  // compare.
  nlohmann::ordered_json j;
  j["seq"] = seq;
  j["method"] = method;
  j["path"] = path;
  nlohmann::ordered_json q = nlohmann::ordered_json::object();
  // The query becomes an object, so of a repeated name only the last value is written out.
  for (const auto& [k, v] : query) q[k] = v;
  j["query"] = q;
  // Left out when the client sent no such header, which differs from sending an empty one.
  if (hasAcceptEncoding) j["accept_encoding"] = acceptEncoding;
  nlohmann::ordered_json f = nlohmann::ordered_json::array();
  // Fields are written as pairs instead of an object, so repeated names and their order survive.
  for (const auto& [k, v] : fields) f.push_back(nlohmann::ordered_json::array({k, v}));
  j["fields"] = f;
  return j;
}

// Returns the first field of that name, or null if there is none. The pointer is into this object
// and ends with it.
const std::string* Captured::Field(std::string_view name) const {
  for (const auto& [k, v] : fields)
    if (k == name) return &v;
  return nullptr;
}

// ---- DevServer ----

struct DevServer::Impl {
  httplib::Server server;
  std::thread thread;
  Options options;
  std::string base;
  // Guards the script, the captured list, the counter and the capture stream. The options and base
  // are set in Start before the thread runs and only read afterwards.
  mutable std::mutex mu;
  mutable std::condition_variable cv;
  // Answers used up one at a time, oldest first, under either an exact path or a route.
  std::map<std::string, std::deque<Answer>> once;
  // Answers that stay in force until replaced or cleared.
  std::map<std::string, Answer> standing;
  std::vector<Captured> captured;
  // ClearCapture leaves this alone, so numbers keep rising and never repeat within one server
  // object.
  uint64_t seq = 0;
  std::ofstream capture;

  // Queued answers beat standing ones, and within each kind the exact path beats the route. With a
  // 503 queued for "/api/events" and a standing answer for "/e01/api/events", the first POST to
  // "/e01/api/events" gets the 503 and the next one the standing answer.
  std::optional<Answer> Pick(const std::string& path, const std::string& route) {
    std::lock_guard<std::mutex> g(mu);
    for (const std::string& key : {path, route}) {
      if (key.empty()) continue;
      auto it = once.find(key);
      if (it != once.end() && !it->second.empty()) {
        Answer a = it->second.front();
        it->second.pop_front();
        return a;
      }
    }
    for (const std::string& key : {path, route}) {
      auto it = standing.find(key);
      if (!key.empty() && it != standing.end()) return it->second;
    }
    return std::nullopt;
  }

  // Numbering, writing and storing happen under one lock, so the file and the list have the same
  // order even when requests arrive together.
  void Record(Captured c) {
    std::lock_guard<std::mutex> g(mu);
    c.seq = ++seq;
    if (capture.is_open()) {
      // Field values can hold any bytes. Invalid UTF-8 is replaced, since dump would throw on it
      // by default; the -1 keeps each request on one line.
      capture << c.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
      // Flushed per request so that another process can follow the file while the server runs.
      capture.flush();
    }
    captured.push_back(std::move(c));
    // Wakes WaitForRequests, which counts the captured list again.
    cv.notify_all();
  }

  // Gives the answer a route has without a script, and also says through gzip whether that route
  // is normally compressed. Handle calls it for scripted answers too and overrides parts of the
  // result.
  std::string DefaultBody(const std::string& route, const Captured& c, int& status, bool& gzip) {
    status = 200;
    gzip = false;
    if (route == "/api/init" || route == "/stat/init") {
      gzip = true;
      return DefaultInitAnswer(base, options.crossPromotion);
    }
    if (route == "/api/gs") {
      gzip = true;
      return DefaultScenarioAnswer(base, options.crossPromotion);
    }
    if (route == "/api/ETRateApp") return R"({"N":0,"Q":1,"R":0})";
    if (route == "/api/ETReward") {
      // N is a Unix time half a minute ahead of the server's clock, so this answer differs from
      // call to call.
      nlohmann::ordered_json j = {{"I", false}, {"D", 10}, {"S", 1}, {"N", static_cast<int64_t>(std::time(nullptr)) + 30}};
      return j.dump();
    }
    if (route == "/api/events") {
      size_t n = 0;
      if (const std::string* d = c.Field("D")) {
        // Parsing without exceptions: bad JSON gives a discarded value, which is not an array, so
        // n stays 0. A field D holding "[{},{}]" is answered with a Result of 2.
        auto parsed = nlohmann::json::parse(*d, nullptr, false);
        if (parsed.is_array()) n = parsed.size();
      }
      return nlohmann::json({{"Result", n}}).dump();
    }
    if (route == "/img") return CreativePicture(c.path);
    if (route == "/video") return CreativeVideo();
    if (route.empty()) {
      status = 404;
      return "no such path";
    }
    return "{}";
  }

  void Handle(const httplib::Request& req, httplib::Response& res,
              const std::vector<std::pair<std::string, std::string>>& fields) {
    Captured c;
    c.method = req.method;
    c.path = req.path;
    // Parsed from the raw target because the library's own parameter map is sorted by name and
    // would lose the order sent.
    c.query = ParseQuery(req.target);
    std::string token;
    for (auto& [k, v] : c.query)
      if (k == "token") {
        token = v;
        v = kRedacted;
      }
    if (req.has_header("Accept-Encoding")) {
      c.hasAcceptEncoding = true;
      c.acceptEncoding = req.get_header_value("Accept-Encoding");
    }
    c.fields = fields;
    if (token.size() >= 4)
      for (auto& [k, v] : c.fields)
        for (size_t at = v.find(token); at != std::string::npos; at = v.find(token, at)) v.replace(at, token.size(), kRedacted);

    const std::string route = Route(req.method, req.path);
    // Picked before recording. Once a caller sees the request in the capture, its answer is
    // already settled, and an answer pushed after that goes to a later request.
    std::optional<Answer> scripted = Pick(req.path, route);
    Record(c);

    Answer a = scripted.value_or(Answer{});
    // The request was recorded before this wait, so a test can see it while its answer is still
    // being held back. No lock is held here.
    if (a.latency > 0) std::this_thread::sleep_for(std::chrono::duration<double>(a.latency));
    if (a.drop) {
      res.status = 200;
      // Promises 256 bytes and then fails without sending any, so the client gets a success header
      // and a body that breaks off.
      res.set_content_provider(
          256, "application/octet-stream", [](size_t, size_t, httplib::DataSink&) { return false; });
      return;
    }
    // Unlike a drop this is a complete response: the chosen status with a body of length zero.
    if (a.empty) {
      res.status = a.status;
      res.set_content("", "text/plain");
      return;
    }
    int status = 200;
    bool gzip = false;
    // Needed for a scripted answer as well: {"status": 500} for "/api/gs" keeps the default body
    // and its compression and changes only the status.
    std::string text = DefaultBody(route, c, status, gzip);
    if (scripted) {
      status = a.status;
      if (a.body) text = *a.body;
    }
    // Only an explicit gzip member overrides the route's habit, in either direction.
    if (a.gzip) gzip = *a.gzip;
    res.status = status;
    if (a.malformedGzip) {
      // A proper ten-byte gzip header followed by plain text, so a client accepts the start and
      // fails while inflating. The length is given because the header holds zero bytes, at which a
      // plain C string would end.
      std::string bad("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
      bad += "this is not a deflate stream";
      res.set_header("Content-Encoding", "gzip");
      res.set_content(bad, kBinary);
    } else if (gzip) {
      res.set_header("Content-Encoding", "gzip");
      res.set_content(GzipCompress(text), kBinary);
    } else {
      res.set_content(text, route == "/img" ? kPng : route == "/video" ? kBinary : kJson);
    }
  }
};

DevServer::DevServer() : impl_(std::make_unique<Impl>()) {}
// The thread works on Impl, so it has to be joined before impl_ is destroyed.
DevServer::~DevServer() { Stop(); }

std::string DevServer::baseUrl() const { return "http://" + impl_->options.host + ":" + std::to_string(port_); }

// Returns true once the port is bound and the listening thread has been started and waited for. A
// refused host, an unopenable capture file or a port that cannot be bound gives false and a
// reason.
bool DevServer::Start(const Options& options, std::string* error) {
  Impl& m = *impl_;
  if (options.host != "127.0.0.1" && options.host != "localhost" && options.host != "::1") {
    if (error) *error = "the development server listens on a loopback address only";
    return false;
  }
  m.options = options;
  if (!options.capturePath.empty()) {
    // Opened for appending, so lines from earlier runs stay in the file.
    m.capture.open(options.capturePath, std::ios::app);
    if (!m.capture) {
      if (error) *error = "cannot open the capture file " + options.capturePath;
      return false;
    }
  }
  // Holds no lock itself; the members it calls each take the mutex, which is not recursive.
  auto control = [this](const httplib::Request& req, httplib::Response& res, const std::string& body) {
    if (req.path == "/__dev/capture") {
      std::string out;
      for (const auto& c : Requests()) out += c.ToJson().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
      res.set_content(out, "application/x-ndjson");
    } else if (req.path == "/__dev/reset") {
      // Empties the script and the list in memory; the capture file keeps its lines.
      ClearScript();
      ClearCapture();
      res.set_content("{}", "application/json");
    } else if (req.path == "/__dev/script") {
      auto j = nlohmann::json::parse(body, nullptr, false);
      std::string why;
      // The discarded check comes first, so LoadScript only sees parsed JSON. On a 400 the
      // previous script remains in force.
      if (j.is_discarded() || !LoadScript(j, &why)) {
        res.status = 400;
        res.set_content(j.is_discarded() ? "not JSON" : why, "text/plain");
      } else {
        res.set_content("{}", "application/json");
      }
    } else {
      res.status = 404;
    }
  };
  m.server.Post(R"(/.*)", [this, control](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
    std::string body;
    std::vector<std::pair<std::string, std::string>> fields;
    size_t total = 0;
    // The limit covers the whole request, not each field: exactly 16 MiB passes, one byte more
    // makes the reader stop.
    auto receive = [&](const char* data, size_t len) {
      total += len;
      if (total > 16 * 1024 * 1024) return false;
      if (req.is_multipart_form_data()) {
        // Data may come in several pieces. The part callback has already added an entry for the
        // current field, so each piece belongs to the last one.
        if (!fields.empty()) fields.back().second.append(data, len);
      } else {
        body.append(data, len);
      }
      return true;
    };
    if (req.is_multipart_form_data()) {
      reader([&](const httplib::MultipartFormData& part) {
        fields.emplace_back(part.name, std::string());
        return true;
      }, receive);
    } else {
      // A body that is not multipart is kept only for the control paths; Handle then gets an empty
      // field list.
      reader(receive);
    }
    if (req.path.rfind("/__dev/", 0) == 0) control(req, res, body);
    else impl_->Handle(req, res, fields);
  });
  m.server.Get(R"(/.*)", [this, control](const httplib::Request& req, httplib::Response& res) {
    if (req.path.rfind("/__dev/", 0) == 0) control(req, res, "");
    else impl_->Handle(req, res, {});
  });
  // Port 0 lets the system choose a free port, so several servers can run side by side.
  if (options.port == 0) {
    port_ = m.server.bind_to_any_port(options.host);
  } else {
    port_ = m.server.bind_to_port(options.host, options.port) ? options.port : -1;
  }
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
    return false;
  }
  // Must come after binding, because with port 0 the real number is known only now. The default
  // init answer builds its addresses from it.
  m.base = baseUrl();
  m.thread = std::thread([&m] { m.server.listen_after_bind(); });
  // Stop() only reaches a server that is already listening.
  for (int i = 0; i < 5000 && !m.server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void DevServer::Stop() {
  if (!impl_) return;
  // Makes repeated calls harmless, and also a call on a server that was never started. The stop
  // has to precede the join, which waits for the listening loop to return.
  if (impl_->thread.joinable()) {
    impl_->server.stop();
    impl_->thread.join();
  }
}

// Adds to the end of the queue for that path or route, so several pushes are answered in the order
// made.
void DevServer::Push(const std::string& path, Answer a) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->once[path].push_back(std::move(a));
}

void DevServer::Set(const std::string& path, Answer a) {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->standing[path] = std::move(a);
}

void DevServer::ClearScript() {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->once.clear();
  impl_->standing.clear();
}

// Replaces the whole script, or nothing. Everything is parsed into local maps first, and they are
// moved in under the lock only when each entry was good.
bool DevServer::LoadScript(const nlohmann::json& script, std::string* error) {
  if (!script.is_object()) {
    if (error) *error = "a script is a JSON object of paths";
    return false;
  }
  std::map<std::string, std::deque<Answer>> once;
  std::map<std::string, Answer> standing;
  for (auto it = script.begin(); it != script.end(); ++it) {
    std::string why;
    // A list is a queue of one-time answers, a single object a standing one. {"/api/gs":
    // [{"status": 500}, {"drop": true}]} fails two requests in different ways, after which the
    // defaults return.
    if (it.value().is_array()) {
      for (const auto& a : it.value()) {
        auto parsed = Answer::FromJson(a, &why);
        if (!parsed) {
          if (error) *error = it.key() + ": " + why;
          return false;
        }
        once[it.key()].push_back(*parsed);
      }
    } else {
      auto parsed = Answer::FromJson(it.value(), &why);
      if (!parsed) {
        if (error) *error = it.key() + ": " + why;
        return false;
      }
      standing[it.key()] = *parsed;
    }
  }
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->once = std::move(once);
  impl_->standing = std::move(standing);
  return true;
}

// Returns a copy, since the server may add requests while the caller reads.
std::vector<Captured> DevServer::Requests() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->captured;
}

// Accepts an exact path or a route: "/api/events" also finds a POST to "/e01/api/events".
std::vector<Captured> DevServer::RequestsTo(const std::string& path) const {
  std::vector<Captured> out;
  std::lock_guard<std::mutex> g(impl_->mu);
  for (const auto& c : impl_->captured)
    if (c.path == path || Route(c.method, c.path) == path) out.push_back(c);
  return out;
}

size_t DevServer::requestCount() const {
  std::lock_guard<std::mutex> g(impl_->mu);
  return impl_->captured.size();
}

void DevServer::ClearCapture() {
  std::lock_guard<std::mutex> g(impl_->mu);
  impl_->captured.clear();
}

// n is the total held since the last clear, not the number still to come, so it returns at once if
// that many are already there. False means the time ran out.
bool DevServer::WaitForRequests(size_t n, double timeoutSeconds) const {
  std::unique_lock<std::mutex> g(impl_->mu);
  return impl_->cv.wait_for(g, std::chrono::duration<double>(timeoutSeconds),
                            [&] { return impl_->captured.size() >= n; });
}

std::string DevServer::DefaultScenarioAnswer(const std::string& base, bool crossInterstitial) {
  nlohmann::ordered_json block1 = {{"Y", "101"}, {"C", "/101"}, {"S", "/101.png"}, {"I", "/101i.png"},
                                   {"V", "/101.mp4"}, {"T", "Puzzle Pets"}, {"D", "Shapes and colours"}};
  nlohmann::ordered_json block2 = {{"Y", "102"}, {"C", "/102"}, {"S", "/102.png"}, {"I", "/102i.png"},
                                   {"V", "/102.mp4"}, {"T", "Tiny Farm"},  {"D", "Feed the animals"}};
  // Builds one rule; V is the same for all of them, so it is not a parameter.
  auto rule = [](int u, int a, int l, int s, int p) {
    return nlohmann::ordered_json{{"U", u}, {"A", a}, {"L", l}, {"V", 0}, {"S", s}, {"P", p}};
  };
  nlohmann::ordered_json cross = rule(7, 0, 1, 20, 2);
  cross["B"] = {block1, block2};
  nlohmann::ordered_json q = nlohmann::ordered_json::array();
  q.push_back({{"A", 0}, {"R", {cross, rule(8, 3, -1, 30, 2)}}});
  // The flag changes only the entry whose A is 1: rules 12 and 9 with both blocks attached to 12,
  // instead of rules 9 and 10.
  if (crossInterstitial) {
    nlohmann::ordered_json own = rule(12, 0, -1, 3, 2);
    own["B"] = {block1, block2};
    q.push_back({{"A", 1}, {"R", {own, rule(9, 3, -1, 3, 2)}}});
  } else {
    q.push_back({{"A", 1}, {"R", {rule(9, 3, -1, 3, 2), rule(10, 3, -1, 3, 1)}}});
  }
  q.push_back({{"A", 2}, {"R", {rule(11, 3, -1, 30, 2)}}});
  (void)base;
  return nlohmann::ordered_json{{"Q", q}}.dump();
}

std::string DevServer::DefaultInitAnswer(const std::string& base) { return DefaultInitAnswer(base, false); }

std::string DevServer::DefaultInitAnswer(const std::string& base, bool crossInterstitial) {
  // Picture sizes in pixels, as the served creatives are drawn.
  nlohmann::ordered_json g = {{"P", base + "/img"},
                              {"RD", base + "/click"},
                              {"V", base + "/video"},
                              {"SessionPeriod", 13},
                              {"CR", 0},
                              {"Banner_IO_Screen_H", 100},
                              {"Banner_IO_Screen_W", 640},
                              {"Banner_Icon_H", 256},
                              {"Banner_Screen_H", 500},
                              {"Banner_Screen_W", 900},
                              {"Inter_Icon_H", 256},
                              {"Inter_Screen_H", 500},
                              {"Inter_Screen_W", 900}};
  nlohmann::ordered_json j = {{"G", g},
                              {"R", {{"I", false}, {"D", 10}, {"S", 0}, {"N", 0}}},
                              {"A", {{"N", 0}, {"Q", 1}, {"R", 0}}},
                              {"E", ""}};
  // Taken from the scenario answer instead of being written out again, so "/api/init" and
  // "/api/gs" agree on Q for the same flag.
  j["Q"] = nlohmann::ordered_json::parse(DefaultScenarioAnswer(base, crossInterstitial))["Q"];
  return j.dump();
}

std::string DevServer::CreativePicture(const std::string& path) {
  // The trailing "i" tells the two pictures apart: "/img/101i.png" gets the icon and
  // "/img/101.png" the picture. The size check keeps the subtraction from wrapping on a short
  // path.
  const bool icon = path.size() >= 5 && path.compare(path.size() - 5, 5, "i.png") == 0;
  return std::string(icon ? creatives::k_icon : creatives::k_picture);
}

// The length of 24 is explicit because the bytes include zeros, and it equals the size in the
// first four bytes. The literal is split before "ftyp" because "f" is a hex digit and would be
// read as part of the escape.
std::string DevServer::CreativeVideo() {
  // Not a real film: a few bytes the SDK treats as the creative's clip.
  return std::string("\x00\x00\x00\x18" "ftypmp42" "\x00\x00\x00\x00" "mp42isom", 24);
}

}  // namespace devserver
