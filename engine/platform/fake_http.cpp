/*
 * Settles the outcome of each request when it is issued and leaves only the delivery to Poll().
 * Start records the request, checks it, picks a scripted response and parks the result in
 * inflight_. Poll then moves what is due into due_ and runs the callbacks from there. Scripts must
 * therefore be in place before the request is made.
 */
#include "engine/platform/fake_http.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

const std::string* RecordedRequest::Field(std::string_view name) const {
  for (const auto& f : fields)
    if (f.name == name) return &f.value;
  return nullptr;
}

void FakeHttp::Push(std::string path, FakeResponse response) { queued_[std::move(path)].push_back(std::move(response)); }

void FakeHttp::Set(std::string path, FakeResponse response) {
  // Stored as a handler, so fixed responses and handlers share one map and the latest Set for a
  // path wins.
  standing_[std::move(path)] = [response](const RecordedRequest&) { return response; };
}

void FakeHttp::Set(std::string path, Handler handler) { standing_[std::move(path)] = std::move(handler); }

// Drops the scripts only; recorded requests and those in flight stay.
void FakeHttp::Clear() {
  queued_.clear();
  standing_.clear();
}

HttpHandle FakeHttp::Post(std::string url, std::vector<HttpField> fields, HttpHeaders headers, HttpCallback done) {
  return Start("POST", std::move(url), std::move(fields), std::move(headers), std::move(done));
}

HttpHandle FakeHttp::Get(std::string url, HttpHeaders headers, HttpCallback done) {
  return Start("GET", std::move(url), {}, std::move(headers), std::move(done));
}

FakeResponse FakeHttp::Respond(const RecordedRequest& r) {
  // A drained queue stays in the map, hence the empty check. After Push(500) and Set(200), the
  // first request gets 500 and later ones 200.
  if (auto q = queued_.find(r.path); q != queued_.end() && !q->second.empty()) {
    FakeResponse resp = std::move(q->second.front());
    q->second.pop_front();
    return resp;
  }
  if (auto s = standing_.find(r.path); s != standing_.end()) return s->second(r);
  FakeResponse none;
  none.status = 404;
  return none;
}

HttpHandle FakeHttp::Start(std::string method, std::string url, std::vector<HttpField> fields, HttpHeaders headers,
                           HttpCallback done) {
  RecordedRequest rec;
  rec.handle = next_++;
  rec.method = std::move(method);
  rec.url = std::move(url);
  rec.path = AddressPath(rec.url);
  rec.fields = std::move(fields);
  rec.headers = std::move(headers);

  Inflight f{rec.handle, 0, {}, std::move(done)};
  std::string refused = http::CheckUrl(rec.url);
  if (refused.empty()) refused = http::CheckHeaders(rec.headers);
  if (refused.empty()) refused = http::CheckFields(rec.fields);
  // A refused request uses up no queued response. It is still recorded, and its error arrives
  // through the callback on the next Poll.
  if (!refused.empty()) {
    f.result.error = refused;
  } else {
    FakeResponse resp = Respond(rec);
    f.pollsLeft = std::max(0, resp.delayPolls);
    if (!resp.error.empty()) {
      f.result.error = resp.error;
    } else if (resp.body.size() > options_.maxBodyBytes) {
      f.result.error = "response body larger than " + std::to_string(options_.maxBodyBytes) + " bytes";
    } else {
      f.result.completed = true;
      f.result.status = resp.status;
      f.result.body.assign(resp.body.begin(), resp.body.end());
      f.result.headers = resp.headers;
    }
  }
  requests_.push_back(std::move(rec));
  inflight_.push_back(std::move(f));
  return inflight_.back().handle;
}

void FakeHttp::Poll() {
  // A nested run would clear due_ while the outer loop is still walking it.
  if (polling_) return;  // a callback polling again
  polling_ = true;
  std::vector<Inflight>& due = due_;
  due.clear();
  for (auto it = inflight_.begin(); it != inflight_.end();) {
    // With a delay of 2, two polls count down and the third delivers.
    if (it->pollsLeft <= 0) {
      due.push_back(std::move(*it));
      it = inflight_.erase(it);
    } else {
      --it->pollsLeft;
      ++it;
    }
  }
  // Callbacks may start new requests: those wait for the next Poll.
  for (size_t i = 0; i < due.size(); ++i) {
    // Moved to a local so that a callback cancelling its own handle does not destroy the function
    // being run.
    HttpCallback cb = std::move(due[i].done);
    due[i].done = nullptr;
    if (cb) cb(due[i].result);
  }
  due.clear();
  polling_ = false;
}

void FakeHttp::Cancel(HttpHandle handle) {
  std::erase_if(inflight_, [&](const Inflight& f) { return f.handle == handle; });
  // Only the callback is cleared, since erasing the entry would shift the list under Poll's loop.
  for (auto& d : due_)  // due this Poll, not yet delivered
    if (d.handle == handle) d.done = nullptr;
}

std::vector<RecordedRequest> FakeHttp::RequestsTo(std::string_view path) const {
  std::vector<RecordedRequest> out;
  for (const auto& r : requests_)
    if (r.path == path) out.push_back(r);
  return out;
}

}  // namespace eng
