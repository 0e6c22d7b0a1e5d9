#pragma once
// A scripted HTTP client for tests. Responses are chosen by the request's path
// (eng::AddressPath of the address): a queue of one-shot responses per path first, then
// a standing response or handler for the path, else 404. Every request is recorded.
// A response is delivered on the Poll() after `delayPolls` more polls (0 = next Poll).
// The usual address checks apply (a non-loopback http address is refused).
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/http.h"

namespace eng {

struct FakeResponse {
  int status = 200;
  std::string body;
  HttpHeaders headers;
  // Non-empty: the transfer fails with this error (no response, status 0).
  std::string error;
  int delayPolls = 0;

  // Builders: FakeResponse::Ok("{}").Delay(2), FakeResponse::Status(500), FakeResponse::Fail("refused").
  static FakeResponse Ok(std::string body = {}) { return Status(200, std::move(body)); }
  static FakeResponse Status(int status, std::string body = {}) {
    FakeResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
  }
  static FakeResponse Fail(std::string error) {
    FakeResponse r;
    r.status = 0;
    r.error = std::move(error);
    return r;
  }
  FakeResponse Delay(int polls) const { FakeResponse r = *this; r.delayPolls = polls; return r; }
  FakeResponse WithHeader(std::string name, std::string value) const {
    FakeResponse r = *this;
    r.headers.push_back({std::move(name), std::move(value)});
    return r;
  }
};

struct RecordedRequest {
  HttpHandle handle = 0;
  std::string method;  // "GET" or "POST"
  std::string url;
  std::string path;
  std::vector<HttpField> fields;
  HttpHeaders headers;
  const std::string* Field(std::string_view name) const;
  const std::string* Header(std::string_view name) const { return FindHeader(headers, name); }
};

class FakeHttp : public Http {
 public:
  using Handler = std::function<FakeResponse(const RecordedRequest&)>;

  // One-shot: the next request to `path` gets this (queued in order).
  void Push(std::string path, FakeResponse response);
  // Standing: every request to `path` gets this when nothing is queued.
  void Set(std::string path, FakeResponse response);
  void Set(std::string path, Handler handler);
  void Clear();

  HttpHandle Post(std::string url, std::vector<HttpField> fields, HttpHeaders headers, HttpCallback done) override;
  HttpHandle Get(std::string url, HttpHeaders headers, HttpCallback done) override;
  void Poll() override;
  void Cancel(HttpHandle handle) override;
  size_t pending() const override { return inflight_.size(); }

  const std::vector<RecordedRequest>& requests() const { return requests_; }
  std::vector<RecordedRequest> RequestsTo(std::string_view path) const;
  void ClearRequests() { requests_.clear(); }

 private:
  struct Inflight {
    HttpHandle handle;
    int pollsLeft;
    HttpResult result;
    HttpCallback done;
  };
  HttpHandle Start(std::string method, std::string url, std::vector<HttpField> fields, HttpHeaders headers,
                   HttpCallback done);
  FakeResponse Respond(const RecordedRequest& r);

  std::map<std::string, std::deque<FakeResponse>, std::less<>> queued_;
  std::map<std::string, Handler, std::less<>> standing_;
  std::vector<RecordedRequest> requests_;
  std::vector<Inflight> inflight_;
  std::vector<Inflight> due_;
  HttpHandle next_ = 1;
  bool polling_ = false;
};

}  // namespace eng
