/*
 * Runs HTTP requests on one curl multi handle without blocking. Post and Get both go through
 * Start, which either hands a configured transfer to curl and files it under its handle, or queues
 * a refusal. Each outermost Poll lets curl make progress, moves finished transfers to the ready
 * queue, then calls their callbacks with the result. Callbacks therefore run only inside Poll,
 * even for a request refused at once. The state has no lock, so all calls must come from one
 * thread.
 */
#include "engine/backend/net/curl_http.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace eng::backend {

namespace {

// Limits for the header block of one response; the byte count restarts at each status line, so
// redirects do not add up.
constexpr size_t kMaxHeaderCount = 200;
constexpr size_t kMaxHeaderBytes = 64 * 1024;

// Curl keeps raw pointers to this object, its error buffer and its post body, so it must stay at
// one address until the easy handle is gone. That is why it is held by unique_ptr.
struct Transfer {
  HttpHandle handle = 0;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string postBody;  // must outlive the transfer
  HttpResult result;
  HttpCallback done;
  size_t maxBody = 0;
  size_t headerBytes = 0;
  bool bodyTooLarge = false;
  bool headersTooLarge = false;
  char errbuf[CURL_ERROR_SIZE] = {0};

  // The easy handle goes first because it still refers to the header list. It must already be out
  // of the multi handle.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

// Returning fewer bytes than were offered makes curl fail the transfer; the flag lets Finish give
// the real reason. With a limit of 100 and 90 bytes held, a chunk of 10 fits, while one of 20 is
// refused whole.
size_t OnBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * n;
  if (t->result.body.size() + bytes > t->maxBody) {
    t->bodyTooLarge = true;
    return 0;  // aborts the transfer
  }
  t->result.body.insert(t->result.body.end(), data, data + bytes);
  return bytes;
}

size_t OnHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t bytes = size * n;
  HttpHeader header;
  const http::HeadLine kind = http::ParseHeadLine(std::string_view(data, bytes), header);
  if (kind == http::HeadLine::Status) {  // a new response (after a redirect or 100 Continue)
    t->result.headers.clear();
    t->headerBytes = 0;
    return bytes;
  }
  // Counted whatever the line parsed as, so lines that are not stored also use up the byte limit.
  t->headerBytes += bytes;
  if (t->headerBytes > kMaxHeaderBytes || t->result.headers.size() >= kMaxHeaderCount) {
    t->headersTooLarge = true;
    return 0;
  }
  if (kind == http::HeadLine::Header) t->result.headers.push_back(std::move(header));
  return bytes;
}

class CurlHttp final : public Http {
 public:
  explicit CurlHttp(std::string caBundle) : caBundle_(std::move(caBundle)) {
    // Global setup runs once per process, however many clients are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
  }

  // Easy handles must leave the multi handle before they are cleaned up, and the multi handle goes
  // last. Callbacks of unfinished requests are not called.
  ~CurlHttp() override {
    for (auto& [h, t] : active_) curl_multi_remove_handle(multi_, t->easy);
    active_.clear();
    if (multi_) curl_multi_cleanup(multi_);
  }

  // A refusal is passed on to Start rather than returned here, so the caller still gets a handle
  // and learns the reason through the callback.
  HttpHandle Post(std::string url, std::vector<HttpField> fields, HttpHeaders headers, HttpCallback done) override {
    std::string refused = http::CheckFields(fields);
    std::string boundary;
    std::string body;
    if (refused.empty()) {
      boundary = http::ChooseBoundary(fields);
      body = http::MultipartBody(fields, boundary);
    }
    return Start(url, std::move(headers), std::move(done), refused, true, std::move(body), boundary);
  }

  HttpHandle Get(std::string url, HttpHeaders headers, HttpCallback done) override {
    return Start(url, std::move(headers), std::move(done), {}, false, {}, {});
  }

  void Poll() override {
    // A nested call would replace delivering_ while the loop below is walking it.
    if (polling_) return;  // a callback polling again
    polling_ = true;
    if (!active_.empty()) {
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        HttpHandle handle = 0;
        char* priv = nullptr;
        // The private pointer carries the handle number, not an address, so it is looked up and
        // never dereferenced.
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        handle = static_cast<HttpHandle>(reinterpret_cast<uintptr_t>(priv));
        auto it = active_.find(handle);
        if (it == active_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        active_.erase(it);
        curl_multi_remove_handle(multi_, t->easy);
        Finish(*t, msg->data.result);
        ready_.push_back(std::move(t));
      }
    }
    // Deliver. Callbacks may start or cancel requests.
    delivering_ = std::move(ready_);
    // A request refused inside a callback lands in ready_ and is delivered by the next Poll, so
    // the loop below cannot grow.
    ready_.clear();
    for (size_t i = 0; i < delivering_.size(); ++i) {
      auto& t = delivering_[i];
      if (!t) continue;
      // Taken out before the call, so a callback that cancels its own handle does not destroy the
      // function being run.
      HttpCallback cb = std::move(t->done);
      t->done = nullptr;
      if (cb) cb(t->result);
    }
    delivering_.clear();
    polling_ = false;
  }

  // An active transfer is destroyed at once. A finished one only loses its callback, because Poll
  // may be iterating over the list that holds it.
  void Cancel(HttpHandle handle) override {
    if (auto it = active_.find(handle); it != active_.end()) {
      curl_multi_remove_handle(multi_, it->second->easy);
      active_.erase(it);
      return;
    }
    for (auto* list : {&ready_, &delivering_})
      for (auto& t : *list)
        if (t && t->handle == handle) t->done = nullptr;
  }

  // Cancelled entries in ready_ are skipped, and the batch being delivered is not counted.
  size_t pending() const override {
    size_t n = active_.size();
    for (auto& t : ready_)
      if (t && t->done) ++n;
    return n;
  }

 private:
  HttpHandle Start(const std::string& url, HttpHeaders headers, HttpCallback done, std::string refused, bool post,
                   std::string body, const std::string& boundary) {
    auto t = std::make_unique<Transfer>();
    t->handle = next_++;
    t->done = std::move(done);
    t->maxBody = options_.maxBodyBytes;
    // The first reason found is kept; later checks are skipped.
    if (refused.empty()) refused = http::CheckUrl(url);
    if (refused.empty()) refused = http::CheckHeaders(headers);
    if (refused.empty() && !(t->easy = curl_easy_init())) refused = "cannot create a transfer";
    if (!refused.empty()) {
      log::Warn("http: request to " + RedactAddress(url) + " refused: " + refused);
      t->result.error = std::move(refused);
      HttpHandle h = t->handle;
      ready_.push_back(std::move(t));
      return h;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<char*>(static_cast<uintptr_t>(t->handle)));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects may lead only to https, even when the first address was plain http.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
#else
    curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle_.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caBundle_.c_str());
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeoutSeconds * 1000.0));
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeoutSeconds * 1000.0));
    // Stops early when the server announces a size over the limit; OnBody catches bodies whose
    // size is not known beforehand.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errbuf);

    for (const auto& h : headers) {
      // "Name;" is how an empty header is sent.
      std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
      t->headers = curl_slist_append(t->headers, line.c_str());
    }
    if (post) {
      // Curl does not copy POSTFIELDS, so the body must be in the transfer before its address is
      // taken. The explicit size lets it contain zero bytes.
      t->postBody = std::move(body);
      std::string type = "Content-Type: multipart/form-data; boundary=" + boundary;
      t->headers = curl_slist_append(t->headers, type.c_str());
      // An empty value removes the Expect header, so curl does not hold back the body waiting for
      // 100 Continue.
      t->headers = curl_slist_append(t->headers, "Expect:");
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->postBody.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->postBody.size()));
    } else {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);

    HttpHandle h = t->handle;
    if (curl_multi_add_handle(multi_, e) != CURLM_OK) {
      t->result.error = "cannot start the transfer";
      ready_.push_back(std::move(t));
      return h;
    }
    active_.emplace(h, std::move(t));
    return h;
  }

  // Any HTTP status counts as completed, so a 404 is not an error here. On failure the partial
  // body is dropped and the status is 0. The size flags are tested before the curl code, which
  // would only report a failed write.
  void Finish(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK) {
      t.result.completed = true;
      t.result.status = static_cast<int>(status);
      return;
    }
    t.result.completed = false;
    t.result.status = 0;
    t.result.body.clear();
    if (t.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED)
      t.result.error = "response body larger than " + std::to_string(t.maxBody) + " bytes";
    else if (t.headersTooLarge)
      t.result.error = "response headers too large";
    else if (code == CURLE_OPERATION_TIMEDOUT)
      t.result.error = std::string("timed out: ") + (t.errbuf[0] ? t.errbuf : curl_easy_strerror(code));
    else
      t.result.error = t.errbuf[0] ? t.errbuf : curl_easy_strerror(code);
  }

  std::string caBundle_;
  CURLM* multi_ = nullptr;
  std::unordered_map<HttpHandle, std::unique_ptr<Transfer>> active_;
  std::vector<std::unique_ptr<Transfer>> ready_, delivering_;
  HttpHandle next_ = 1;
  bool polling_ = false;
};

}  // namespace

std::unique_ptr<Http> CreateCurlHttp(const std::string& caBundle) { return std::make_unique<CurlHttp>(caBundle); }

}  // namespace eng::backend
