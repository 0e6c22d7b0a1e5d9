/*
 * Holds the process-wide HTTP client pointer with its fallback, and the text work around a
 * request. An address is split and judged by CheckUrl, headers and form fields are vetted by their
 * own checks, and then ChooseBoundary and MultipartBody build the form body. ParseHeadLine reads a
 * response head line by line. The checks return an empty string for acceptance and otherwise the
 * reason for refusal. Apart from the client pointer and the fallback's waiting list, the functions
 * keep no state between calls.
 */
#include "engine/platform/http.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <random>

namespace eng {

namespace {
// ASCII-style comparison byte by byte. The casts matter because std::tolower is undefined for
// negative char values.
bool IEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Until the app installs a client: every request fails, delivered on the next Poll.
class NullHttp final : public Http {
 public:
  HttpHandle Post(std::string, std::vector<HttpField>, HttpHeaders, HttpCallback done) override { return Add(std::move(done)); }
  HttpHandle Get(std::string, HttpHeaders, HttpCallback done) override { return Add(std::move(done)); }
  void Poll() override {
    // The list is moved out first, so a callback that starts another request appends to waiting_
    // without disturbing this loop, and that request waits for the next Poll. The clear is needed
    // because a moved-from vector has unspecified contents.
    auto list = std::move(waiting_);
    waiting_.clear();
    HttpResult r;
    r.error = "no HTTP client";
    for (auto& [h, cb] : list)
      if (cb) cb(r);
  }
  void Cancel(HttpHandle handle) override {
    std::erase_if(waiting_, [&](const auto& w) { return w.first == handle; });
  }
  size_t pending() const override { return waiting_.size(); }

 private:
  // Handles count up from 1, which keeps 0 free as the invalid handle.
  HttpHandle Add(HttpCallback done) {
    waiting_.emplace_back(next_, std::move(done));
    return next_++;
  }
  std::vector<std::pair<HttpHandle, HttpCallback>> waiting_;
  HttpHandle next_ = 1;
};

Http* g_http = nullptr;
Http& BuiltIn() {
  static NullHttp h;
  return h;
}
}  // namespace

// With duplicate names the first in order wins. The pointer refers into headers, so it dies when
// that vector is changed or destroyed.
const std::string* FindHeader(const HttpHeaders& headers, std::string_view name) {
  for (const auto& h : headers)
    if (IEquals(h.name, name)) return &h.value;
  return nullptr;
}

Http& Http::Instance() { return g_http ? *g_http : BuiltIn(); }
// Only the pointer is stored: the caller keeps ownership and must install another client or
// nullptr before destroying this one.
void Http::SetInstance(Http* http) { g_http = http; }

namespace http {

std::optional<ParsedUrl> ParseUrl(std::string_view url) {
  ParsedUrl out;
  size_t colon = url.find("://");
  if (colon == std::string_view::npos) return std::nullopt;
  for (char c : url.substr(0, colon)) out.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
  std::string_view rest = url.substr(colon + 3);
  // The authority ends at the first of these characters, so an '@' or ':' in the path or query is
  // not taken for user info or a port.
  size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  std::string_view target = end == std::string_view::npos ? std::string_view() : rest.substr(end);
  if (authority.find('@') != std::string_view::npos) authority = authority.substr(authority.rfind('@') + 1);
  std::string_view portText;
  // Brackets mark an IPv6 literal, whose own colons must not be read as the port separator. Only a
  // port may follow the closing bracket.
  if (!authority.empty() && authority.front() == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    out.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return std::nullopt;
      portText = after.substr(1);
    }
  } else {
    size_t c = authority.rfind(':');
    if (c != std::string_view::npos) {
      portText = authority.substr(c + 1);
      authority = authority.substr(0, c);
    }
    out.host = std::string(authority);
  }
  if (out.host.empty()) return std::nullopt;
  for (char& ch : out.host) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // A bare trailing colon leaves portText empty and is accepted with port 0, the scheme default.
  if (!portText.empty()) {
    // Five digits keep p at 99999 or below, so the int cannot overflow before the range check.
    if (portText.size() > 5) return std::nullopt;
    int p = 0;
    for (char c : portText) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      p = p * 10 + (c - '0');
    }
    if (p <= 0 || p > 65535) return std::nullopt;
    out.port = p;
  }
  // The fragment is dropped because it is never part of an HTTP request. An empty target becomes
  // "/", and one that starts with a query gets "/" in front.
  size_t hash = target.find('#');
  if (hash != std::string_view::npos) target = target.substr(0, hash);
  out.target = target.empty() ? "/" : (target.front() == '?' ? "/" + std::string(target) : std::string(target));
  return out;
}

// Judges the text alone and resolves no names, so another name that maps to a loopback address
// returns false. The copy gives inet_pton its terminated string.
bool IsLoopbackHost(std::string_view host) {
  std::string h(host);
  for (char& c : h) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (h == "localhost" || h == "localhost.") return true;
  in_addr a4{};
  if (::inet_pton(AF_INET, h.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
  in6_addr a6{};
  if (::inet_pton(AF_INET6, h.c_str(), &a6) == 1) {
    static const unsigned char loop[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return std::equal(std::begin(a6.s6_addr), std::end(a6.s6_addr), loop);
  }
  return false;
}

// The byte scan runs before parsing, so ParseUrl and the C string calls in IsLoopbackHost get no
// embedded zero byte or line break.
std::string CheckUrl(std::string_view url) {
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return "address contains a space or control character";
  auto p = ParseUrl(url);
  if (!p) return "not an http or https address";
  if (p->scheme == "http" && !IsLoopbackHost(p->host))
    return "plain http is allowed only to a loopback host; use https";
  return {};
}

// Names are held to visible ASCII without a colon, since a colon ends the name on the wire. Values
// may be empty and may hold tabs or high bytes, but a line break would start a new header.
std::string CheckHeaders(const HttpHeaders& headers) {
  for (const auto& h : headers) {
    if (h.name.empty()) return "empty header name";
    for (unsigned char c : h.name)
      if (c <= 0x20 || c == ':' || c >= 0x7f) return "header name with a forbidden character";
    for (unsigned char c : h.value)
      if (c == '\r' || c == '\n' || c == '\0') return "header value with a line break";
  }
  return {};
}

// MultipartBody puts names between quotes without escaping, so characters that could end or alter
// the quoted text are refused here. Values are not checked; ChooseBoundary keeps the boundary out
// of them.
std::string CheckFields(const std::vector<HttpField>& fields) {
  for (const auto& f : fields) {
    if (f.name.empty()) return "empty form field name";
    for (unsigned char c : f.name)
      if (c == '"' || c == '\r' || c == '\n' || c == '\0' || c == '\\') return "form field name with a forbidden character";
  }
  return {};
}

std::string ChooseBoundary(const std::vector<HttpField>& fields, const std::function<std::string()>& candidate) {
  auto clashes = [&](const std::string& b) {
    // An empty boundary counts as a clash even when there are no fields to search.
    if (b.empty()) return true;
    for (const auto& f : fields)
      if (f.value.find(b) != std::string::npos || f.name.find(b) != std::string::npos) return true;
    return false;
  };
  static const char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::random_device rd;
  std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
  auto random = [&] {
    std::string b = "----form-";
    // The minus one leaves out the terminating zero, so the index covers the 62 letters and
    // digits.
    for (int i = 0; i < 32; ++i) b += kAlphabet[gen() % (sizeof(kAlphabet) - 1)];
    return b;
  };
  // The cap stops a candidate that keeps returning clashing text from looping forever; random
  // boundaries take over after 64 tries.
  for (int tries = 0; tries < 64 && candidate; ++tries) {
    std::string b = candidate();
    if (!clashes(b)) return b;
  }
  for (;;) {
    std::string b = random();
    if (!clashes(b)) return b;
  }
}

std::string MultipartBody(const std::vector<HttpField>& fields, std::string_view boundary) {
  std::string out;
  size_t total = 0;
  // The 64 covers the 49 fixed bytes written around each field, so the reserve avoids regrowing
  // the string.
  for (const auto& f : fields) total += f.name.size() + f.value.size() + boundary.size() + 64;
  out.reserve(total + boundary.size() + 8);
  for (const auto& f : fields) {
    out += "--";
    out += boundary;
    out += "\r\nContent-Disposition: form-data; name=\"";
    out += f.name;
    out += "\"\r\n\r\n";
    out += f.value;
    out += "\r\n";
  }
  // The closing delimiter is written even without fields: boundary "b" then gives just "--b--" and
  // a line break.
  out += "--";
  out += boundary;
  out += "--\r\n";
  return out;
}

std::string PercentEncode(std::string_view text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  // Unsigned bytes keep c >> 4 within 0..15 for the table. UTF-8 is encoded byte by byte, so C3 A9
  // becomes "%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

HeadLine ParseHeadLine(std::string_view line, HttpHeader& header) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  // Tested before the colon search, so a status line whose reason text holds a colon is not read
  // as a header. For Status and Other, header stays untouched.
  if (line.substr(0, 5) == "HTTP/") return HeadLine::Status;
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return HeadLine::Other;
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  header.name.assign(line.substr(0, colon));
  header.value.assign(value);
  return HeadLine::Header;
}

// One pass, and decoded bytes are not looked at again: "%2541" becomes "%41", not "A". A '+' stays
// a '+'.
std::string PercentDecode(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist, so a cut-off "%4" at the end is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex(text[i + 1]), lo = hex(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop's own increment passes the percent sign.
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace http
}  // namespace eng
