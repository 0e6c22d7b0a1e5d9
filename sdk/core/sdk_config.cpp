/*
 * Merges the assets file and an override document into one process-wide set of server addresses
 * and start-up waits. Reading is lazy: the getters call Load, which does nothing more until
 * SetOverride or Reset clears the loaded flag. Each load starts from the defaults and applies the
 * assets first and the override second, so a member absent from the override keeps the assets'
 * value. Bad members are logged and the rest of the document still applies.
 */
#include "sdk/core/sdk_config.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/platform/http.h"
#include "engine/platform/resources.h"

namespace sdk {

namespace {
struct State {
  bool loaded = false;
  ServerAddresses servers;
  StartupTimes startup;
  nlohmann::json override_;
};
State& S() {
  static State s;
  return s;
}

// A top-level member wins over one nested under "sdk", even when its value has the wrong type. The
// result points into doc, so it is valid only while doc lives unchanged.
const nlohmann::json* Member(const nlohmann::json& doc, const char* name) {
  if (!doc.is_object()) return nullptr;
  auto it = doc.find(name);
  if (it != doc.end()) return &*it;
  auto sdkIt = doc.find("sdk");
  if (sdkIt != doc.end() && sdkIt->is_object()) {
    auto inner = sdkIt->find(name);
    if (inner != sdkIt->end()) return &*inner;
  }
  return nullptr;
}
const nlohmann::json* ServersMember(const nlohmann::json& doc) { return Member(doc, "servers"); }
}  // namespace

std::string SdkConfig::CheckBaseAddress(const std::string& address) {
  if (address.empty()) return {};
  // Tested first so that a query or fragment gets its own reason, not a parsing one.
  if (address.find_first_of("?#") != std::string::npos) return "a base address carries no query";
  auto parsed = eng::http::ParseUrl(address);
  if (!parsed) return "not an absolute http(s) address";
  return eng::http::CheckUrl(address);
}

bool SdkConfig::Apply(const nlohmann::json& document, ServerAddresses& into) {
  const nlohmann::json* servers = ServersMember(document);
  if (!servers) return true;
  if (!servers->is_object()) {
    eng::log::Warn("sdk config: \"servers\" is not an object; ignored");
    return false;
  }
  struct Slot { const char* key; std::string ServerAddresses::*member; };
  static const Slot kSlots[] = {
      {"curator", &ServerAddresses::curator},         {"static_init", &ServerAddresses::staticInit},
      {"session", &ServerAddresses::session},         {"event", &ServerAddresses::event},
      {"crash_report", &ServerAddresses::crashReport}, {"events", &ServerAddresses::events},
      {"cdn_image", &ServerAddresses::cdnImage},      {"cdn_video", &ServerAddresses::cdnVideo},
      {"click", &ServerAddresses::click},
  };
  bool ok = true;
  for (const Slot& s : kSlots) {
    auto it = servers->find(s.key);
    if (it == servers->end()) continue;
    // A wrong type leaves the slot as it was, unlike a refused address below, which empties it.
    if (!it->is_string()) {
      eng::log::Warn(std::string("sdk config: servers.") + s.key + " is not a text; ignored");
      ok = false;
      continue;
    }
    // Trailing slashes go before the check, so a value of "/" becomes empty and passes as offline.
    std::string value = it->get<std::string>();
    while (!value.empty() && value.back() == '/') value.pop_back();
    std::string why = CheckBaseAddress(value);
    if (!why.empty()) {
      eng::log::Warn(std::string("sdk config: servers.") + s.key + " = " + eng::RedactAddress(value) + " refused (" +
                     why + "); the role stays offline");
      // Clearing the slot also drops an address the assets had set, so a refused override does not
      // fall back to it.
      into.*s.member = "";
      ok = false;
      continue;
    }
    into.*s.member = value;
  }
  return ok;
}

bool SdkConfig::ApplyStartup(const nlohmann::json& document, StartupTimes& into) {
  const nlohmann::json* startup = Member(document, "startup");
  if (!startup) return true;
  if (!startup->is_object()) {
    eng::log::Warn("sdk config: \"startup\" is not an object; ignored");
    return false;
  }
  struct Slot { const char* key; float StartupTimes::*member; };
  static const Slot kSlots[] = {
      {"curator_init_timeout", &StartupTimes::curatorInitTimeout},
      {"reserve_timeout", &StartupTimes::reserveTimeout},
      {"network_init_wait", &StartupTimes::networkInitWait},
  };
  bool ok = true;
  for (const Slot& s : kSlots) {
    auto it = startup->find(s.key);
    if (it == startup->end()) continue;
    // Anything but a number becomes -1 and fails the range test; writing that test as !(v > 0)
    // also catches NaN. So 3 is accepted, while 0 and 3.5 leave the current value.
    const double v = it->is_number() ? it->get<double>() : -1.0;
    if (!(v > 0) || v > StartupTimes::kMaxStartupWait) {
      eng::log::Warn(std::string("sdk config: startup.") + s.key + " must be a number of seconds above 0 and at most " +
                     std::to_string(static_cast<int>(StartupTimes::kMaxStartupWait)) + "; the default stays");
      ok = false;
      continue;
    }
    into.*s.member = static_cast<float>(v);
  }
  return ok;
}

namespace {
void Load(State& s) {
  if (s.loaded) return;
  // Set before reading, so a missing or unreadable file is not tried again at each call.
  s.loaded = true;
  s.servers = ServerAddresses{};
  s.startup = StartupTimes{};
  if (eng::Resources::Exists(SdkConfig::kAssetPath)) {
    std::string error;
    if (auto doc = eng::Resources::ReadJson(SdkConfig::kAssetPath, &error)) {
      SdkConfig::Apply(*doc, s.servers);
      SdkConfig::ApplyStartup(*doc, s.startup);
    } else {
      eng::log::Warn("sdk config: " + error + "; every server is offline");
    }
  }
  if (!s.override_.is_null()) {
    SdkConfig::Apply(s.override_, s.servers);
    SdkConfig::ApplyStartup(s.override_, s.startup);
  }
}
}  // namespace

// The reference is to shared state that a later load overwrites in place; copy it where a fixed
// value is needed.
const ServerAddresses& SdkConfig::Servers() {
  Load(S());
  return S().servers;
}

const StartupTimes& SdkConfig::Startup() {
  Load(S());
  return S().startup;
}

void SdkConfig::SetOverride(const nlohmann::json& document) {
  S().override_ = document;
  S().loaded = false;
}

void SdkConfig::Reset() { S().loaded = false; }

const nlohmann::json& SdkConfig::OverrideDocument() { return S().override_; }

}  // namespace sdk
