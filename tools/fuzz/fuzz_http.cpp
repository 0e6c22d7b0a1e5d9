// What the HTTP client reads or checks from outside: response head lines (status lines and
// headers), addresses, the loopback check, header and field checks and percent-coding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/http.h"
#include "fuzz_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetupOnce();
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {  // a response head, line by line
      size_t start = 0;
      while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        eng::HttpHeader h;
        if (eng::http::ParseHeadLine(text.substr(start, end - start + (end < text.size() ? 1 : 0)), h) ==
                eng::http::HeadLine::Header &&
            (h.name.empty() || h.name.find(':') != std::string::npos))
          std::abort();
        start = end + 1;
      }
      break;
    }
    case 1: {  // addresses
      auto parsed = eng::http::ParseUrl(text);
      const std::string why = eng::http::CheckUrl(text);
      if (parsed) {
        if (parsed->scheme != "http" && parsed->scheme != "https") std::abort();
        if (parsed->port < 0 || parsed->port > 65535) std::abort();
        if (parsed->target.empty() || parsed->target[0] != '/') std::abort();
        // Plain http passes only to a loopback host.
        if (why.empty() && parsed->scheme == "http" && !eng::http::IsLoopbackHost(parsed->host)) std::abort();
      } else if (why.empty()) {
        std::abort();  // what does not parse is never allowed
      }
      eng::http::IsLoopbackHost(text);
      (void)eng::AddressPath(std::string(text));
      (void)eng::RedactAddress(std::string(text));
      break;
    }
    case 2: {  // headers to send: a name and a value split at the first zero byte
      const size_t cut = text.find('\0');
      eng::HttpHeaders hs{{std::string(text.substr(0, cut)), cut == std::string_view::npos ? "" : std::string(text.substr(cut + 1))}};
      const std::string why = eng::http::CheckHeaders(hs);
      if (why.empty() && (hs[0].name.find_first_of("\r\n") != std::string::npos || hs[0].value.find_first_of("\r\n") != std::string::npos))
        std::abort();
      break;
    }
    default: {  // percent-coding round trip
      const std::string encoded = eng::http::PercentEncode(text);
      if (eng::http::PercentDecode(encoded) != text) std::abort();
      (void)eng::http::PercentDecode(text);
      break;
    }
  }
  return 0;
}
