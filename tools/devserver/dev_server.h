#pragma once
// A local stand-in for the maker's servers, on 127.0.0.1, for development and tests.
//
// It answers every path of the SDK's request catalogue with plausible answers (the
// curator's init, scenario and reserve answers gzip-compressed, as the real curator sends
// them), lets a script choose the answer of any path (status, latency, body, a malformed
// gzip body, an empty 200, a dropped connection), and records every request — method,
// path, the account query with its token redacted, and the form fields in their order.
//
// Scripts (file, control request or API) map a path to a list of answers used once each,
// in order, or to one answer that stands until the script changes:
//   {"/api/init": [{"status": 500}, {"drop": true}],
//    "/api/session": {"status": 503, "latency": 0.2}}
// An answer's members: "status" (200), "latency" (seconds), "body" (text or JSON value),
// "gzip" (true/false: compress the body; default: as the path does), "malformed_gzip",
// "empty" (200 with no body), "drop" (the connection closes before the body).
//
// Cross-promotion creatives: GET /img/<name> answers a PNG picture (an icon for names
// ending in "i.png"), GET /video/<name> a short clip; the curator's global settings point the
// SDK's image, video and click base addresses here.
//
// Control paths (loopback only, like everything here): POST /__dev/script (a script,
// replacing the current one), POST /__dev/reset (script and capture cleared),
// GET /__dev/capture (the capture as JSON lines).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace devserver {

struct Answer {
  int status = 200;
  double latency = 0;
  std::optional<std::string> body;  // unset: the path's built-in answer
  std::optional<bool> gzip;         // unset: as the path does
  bool malformedGzip = false;
  bool empty = false;
  bool drop = false;

  static std::optional<Answer> FromJson(const nlohmann::json& j, std::string* error);
};

// One recorded request.
struct Captured {
  uint64_t seq = 0;
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;   // token redacted
  std::vector<std::pair<std::string, std::string>> fields;  // in order, token redacted
  std::string acceptEncoding;
  bool hasAcceptEncoding = false;
  nlohmann::ordered_json ToJson() const;
  const std::string* Field(std::string_view name) const;
};

class DevServer {
 public:
  struct Options {
    std::string host = "127.0.0.1";
    int port = 0;                 // 0: any free port
    std::string capturePath;      // JSON lines appended per request (empty: memory only)
    // The interstitial queue starts with the studio's own cross-promotion creatives
    // (pictures and videos served under /img/ and /video/) instead of a plugin network.
    bool crossPromotion = false;
  };

  DevServer();
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds and starts serving on a thread. False when the address cannot be bound or the
  // host is not a loopback address.
  bool Start(const Options& options, std::string* error = nullptr);
  void Stop();
  int port() const { return port_; }
  std::string baseUrl() const;

  // Scripting.
  void Push(const std::string& path, Answer answer);  // one-shot, in order
  void Set(const std::string& path, Answer answer);   // standing
  void ClearScript();
  bool LoadScript(const nlohmann::json& script, std::string* error);

  // The capture.
  std::vector<Captured> Requests() const;
  std::vector<Captured> RequestsTo(const std::string& path) const;
  size_t requestCount() const;
  void ClearCapture();
  // Blocks until at least n requests have been recorded or the time runs out.
  bool WaitForRequests(size_t n, double timeoutSeconds) const;

  // The built-in answer texts (before compression).
  static std::string DefaultInitAnswer(const std::string& baseUrl);
  static std::string DefaultScenarioAnswer(const std::string& baseUrl, bool crossInterstitial = false);
  static std::string DefaultInitAnswer(const std::string& baseUrl, bool crossInterstitial);
  // The creative files: a PNG icon (256x256) for "<id>i.png", a PNG picture (900x500) for
  // any other name under /img/, and a short clip for any name under /video/. The PNGs are
  // drawn from their SVG sources in creatives/ by ah_render_creatives.
  static std::string CreativePicture(const std::string& path);
  static std::string CreativeVideo();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace devserver
