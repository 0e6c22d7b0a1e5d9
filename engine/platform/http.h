#pragma once
// Asynchronous HTTP client. Requests are started from the main thread; the app calls
// Http::Instance().Poll() once per frame, and every completion callback runs from
// Poll() on the main thread, never from inside Post()/Get() and never from another
// thread. Every request gets exactly one callback (also when it is refused at once),
// unless it is cancelled first.
//
// Safety: https with verified certificates for every host; plain http only to a
// loopback host (127.0.0.0/8, ::1, localhost). Any other address, a header or field
// name with a line break, or a field name with a quote is refused with an error result
// and nothing is sent. Bodies are bounded (options().maxBodyBytes).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One text field of a multipart form (one form-data section).
struct HttpField {
  std::string name;
  std::string value;
};

struct HttpHeader {
  std::string name;
  std::string value;  // an empty value is sent as an empty header
};
using HttpHeaders = std::vector<HttpHeader>;

// Finds a header by name, ignoring case; null when absent.
const std::string* FindHeader(const HttpHeaders& headers, std::string_view name);

struct HttpResult {
  bool completed = false;       // a response arrived (any status)
  int status = 0;               // the HTTP status, 0 when no response arrived
  std::vector<uint8_t> body;    // the body bytes as received (not decompressed)
  HttpHeaders headers;          // response headers, in arrival order
  std::string error;            // why it failed: transport error, refusal, time-out
  // A response with a 2xx status.
  bool ok() const { return completed && status >= 200 && status < 300; }
  std::string_view text() const { return {reinterpret_cast<const char*>(body.data()), body.size()}; }
  const std::string* Header(std::string_view name) const { return FindHeader(headers, name); }
};

using HttpHandle = uint64_t;  // 0 is never a valid handle
using HttpCallback = std::function<void(const HttpResult&)>;

struct HttpOptions {
  double timeoutSeconds = 30.0;         // whole transfer
  double connectTimeoutSeconds = 10.0;
  size_t maxBodyBytes = 16 * 1024 * 1024;  // larger responses fail
};

class Http {
 public:
  virtual ~Http() = default;

  // The process-wide client. Until the app installs one, a client that refuses every
  // request (error "no HTTP client") serves. SetInstance(nullptr) restores it.
  static Http& Instance();
  static void SetInstance(Http* http);

  // POST of a multipart/form-data body of the fields, in order.
  virtual HttpHandle Post(std::string url, std::vector<HttpField> fields, HttpHeaders headers, HttpCallback done) = 0;
  // GET (image downloads are a GET of the bytes).
  virtual HttpHandle Get(std::string url, HttpHeaders headers, HttpCallback done) = 0;
  // Delivers finished requests' callbacks. Call once per frame on the main thread.
  virtual void Poll() = 0;
  // Drops a request: its callback is not called. Unknown handles are ignored.
  virtual void Cancel(HttpHandle handle) = 0;
  // Requests started and not yet delivered.
  virtual size_t pending() const = 0;

  const HttpOptions& options() const { return options_; }
  void setOptions(const HttpOptions& o) { options_ = o; }

 protected:
  HttpOptions options_;
};

namespace http {

struct ParsedUrl {
  std::string scheme;  // lower case: "http" or "https"
  std::string host;    // without brackets for IPv6
  int port = 0;        // 0 = scheme default
  std::string target;  // path and query, at least "/"
};
// Splits an absolute http(s) address; nullopt when it is not one.
std::optional<ParsedUrl> ParseUrl(std::string_view url);
bool IsLoopbackHost(std::string_view host);
// Empty when the address may be requested; else the reason for refusing it.
std::string CheckUrl(std::string_view url);
// Empty when the headers may be sent; else the reason.
std::string CheckHeaders(const HttpHeaders& headers);
std::string CheckFields(const std::vector<HttpField>& fields);

// One line of a response head, as it arrives (line breaks at the end are dropped): a
// status line ("HTTP/1.1 200 OK": a new response begins, after a redirect or a
// "100 Continue"), a header (name and value, blanks around the value dropped) or
// anything else (the empty line, a line without a name), which is ignored.
enum class HeadLine { Status, Header, Other };
HeadLine ParseHeadLine(std::string_view line, HttpHeader& header);

// A boundary that occurs in no field value or name. `candidate` supplies tries (tests);
// by default random ones are drawn.
std::string ChooseBoundary(const std::vector<HttpField>& fields, const std::function<std::string()>& candidate = {});
// The multipart/form-data body for the fields with the given boundary; the content
// type to send is "multipart/form-data; boundary=" + boundary.
std::string MultipartBody(const std::vector<HttpField>& fields, std::string_view boundary);
// Percent-encodes every byte but the unreserved ones (letters, digits, - . _ ~), so
// the text can stand as one path segment or query value.
std::string PercentEncode(std::string_view text);
// The reverse: every "%XX" becomes its byte; anything else stays as it is.
std::string PercentDecode(std::string_view text);

}  // namespace http

}  // namespace eng
