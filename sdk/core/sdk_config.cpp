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
  nlohmann::json override_;
};
State& S() {
  static State s;
  return s;
}

const nlohmann::json* ServersMember(const nlohmann::json& doc) {
  if (!doc.is_object()) return nullptr;
  auto it = doc.find("servers");
  if (it != doc.end()) return &*it;
  auto sdkIt = doc.find("sdk");
  if (sdkIt != doc.end() && sdkIt->is_object()) {
    auto inner = sdkIt->find("servers");
    if (inner != sdkIt->end()) return &*inner;
  }
  return nullptr;
}
}  // namespace

std::string SdkConfig::CheckBaseAddress(const std::string& address) {
  if (address.empty()) return {};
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
  };
  bool ok = true;
  for (const Slot& s : kSlots) {
    auto it = servers->find(s.key);
    if (it == servers->end()) continue;
    if (!it->is_string()) {
      eng::log::Warn(std::string("sdk config: servers.") + s.key + " is not a text; ignored");
      ok = false;
      continue;
    }
    std::string value = it->get<std::string>();
    while (!value.empty() && value.back() == '/') value.pop_back();
    std::string why = CheckBaseAddress(value);
    if (!why.empty()) {
      eng::log::Warn(std::string("sdk config: servers.") + s.key + " = " + eng::RedactAddress(value) + " refused (" +
                     why + "); the role stays offline");
      into.*s.member = "";
      ok = false;
      continue;
    }
    into.*s.member = value;
  }
  return ok;
}

const ServerAddresses& SdkConfig::Servers() {
  State& s = S();
  if (!s.loaded) {
    s.loaded = true;
    s.servers = ServerAddresses{};
    if (eng::Resources::Exists(kAssetPath)) {
      std::string error;
      if (auto doc = eng::Resources::ReadJson(kAssetPath, &error)) Apply(*doc, s.servers);
      else eng::log::Warn("sdk config: " + error + "; every server is offline");
    }
    if (!s.override_.is_null()) Apply(s.override_, s.servers);
  }
  return s.servers;
}

void SdkConfig::SetOverride(const nlohmann::json& document) {
  S().override_ = document;
  S().loaded = false;
}

void SdkConfig::Reset() { S().loaded = false; }

const nlohmann::json& SdkConfig::OverrideDocument() { return S().override_; }

}  // namespace sdk
