// What the SDK builds for the network and hears from the plugin: multipart forms from any
// field names and values (the boundary must occur in none of them), and the plugin's
// messages to the client and to an ad unit with any method name and arguments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/http.h"
#include "engine/platform/java_bridge.h"
#include "fuzz_setup.h"
#include "sdk/platforms/client.h"
#include "sdk/core/umtd.h"
#include "sdk/platforms/main_thread.h"

namespace {

// Reads the input piece by piece.
struct Reader {
  // The unread part of the input, a view into the fuzzer's buffer. Both readers take from its
  // front, so the order of calls decides what each byte means.
  std::string_view rest;
  // Gives 0 once the input has run out, so short inputs still complete a run.
  uint8_t Byte() {
    if (rest.empty()) return 0;
    const uint8_t b = static_cast<uint8_t>(rest[0]);
    rest.remove_prefix(1);
    return b;
  }
  // One length byte, then that many characters, capped at what is left: a length of 200 with 3
  // bytes remaining gives those 3.
  std::string Text() {
    const size_t n = std::min<size_t>(Byte(), rest.size());
    std::string out(rest.substr(0, n));
    rest.remove_prefix(n);
    return out;
  }
};

// A bridge that keeps the listeners the client code hands it.
class CatchingBridge final : public eng::JavaBridge {
 public:
  std::vector<std::shared_ptr<eng::JavaListener>> listeners;
  // Each call on this bridge reports success with a non-null object or a neutral value, so the
  // client code proceeds as if a plugin were present.
  eng::JavaRef Create(std::string_view, const eng::JavaArgs&) override { return Object(); }
  bool Call(const eng::JavaRef&, std::string_view, const eng::JavaArgs&) override { return true; }
  std::optional<float> CallFloat(const eng::JavaRef&, std::string_view, const eng::JavaArgs&) override { return 0.0f; }
  std::optional<std::string> CallString(const eng::JavaRef&, std::string_view, const eng::JavaArgs&) override {
    return std::string();
  }
  std::optional<eng::JavaValue> GetStatic(std::string_view, std::string_view) override { return eng::JavaValue{Object()}; }
  // The listener is the way in for plugin messages. Keeping it here lets the loop below play the
  // plugin and call it directly.
  eng::JavaRef CreateProxy(std::string_view, std::shared_ptr<eng::JavaListener> listener) override {
    listeners.push_back(std::move(listener));
    return Object();
  }

 private:
  struct Ref final : eng::JavaObject {
    std::string className() const override { return "fuzz"; }
  };
  static eng::JavaRef Object() { return std::make_shared<Ref>(); }
};

struct QuietZsdk final : sdk::IOnZSDK {
  void OnAddNetworkInit(sdk::EAdNetworkType::E, bool, const std::string&) override {}
  void OnChangeOrientation(int) override {}
  void OnGetClientID(int, const std::string&, const std::string&, const std::string&) override {}
  void OnGetInstallRefferer(const std::string&) override {}
  void OnCheckPermissionCamera(sdk::EButtonResponse) override {}
  void OnCrashReport(const std::string&, const std::string&) override {}
};

struct QuietUnit final : sdk::IOnClientAdUnit {
  void OnLoaded() override {}
  void OnFailedToLoad(int, const std::string&) override {}
  void OnShowing() override {}
  void OnClicked() override {}
  void OnClosed() override {}
  void OnRewarded() override {}
  void OnDestroy() override {}
};

// Builds zero to four arguments of mixed types without regard to the method they go to, so
// listeners must cope with wrong counts and wrong types.
eng::JavaArgs Args(Reader& in) {
  eng::JavaArgs args;
  const int n = in.Byte() % 5;
  for (int i = 0; i < n; ++i) {
    switch (in.Byte() % 4) {
      case 0: args.emplace_back(static_cast<int32_t>(in.Byte() | (in.Byte() << 8) | (in.Byte() << 16) | (in.Byte() << 24))); break;
      case 1: args.emplace_back(in.Byte() % 2 == 1); break;
      case 2: args.emplace_back(static_cast<float>(in.Byte()) / 7.0f); break;
      default: args.emplace_back(in.Text()); break;
    }
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSetupOnce();
  sdk::main_thread::Mark();
  Reader in{std::string_view(reinterpret_cast<const char*>(data), size)};
  // An even first byte tests form building, an odd one the plugin messages. Empty input reads as 0
  // and takes the form path with no fields.
  if (in.Byte() % 2 == 0) {
    std::vector<eng::HttpField> fields;
    const int n = in.Byte() % 8;
    // Braces evaluate left to right, so the name is read before the value.
    for (int i = 0; i < n; ++i) fields.push_back({in.Text(), in.Text()});
    // The first two boundary candidates come from the input, so they can be empty or occur inside
    // a field. After them the generator counts on with "b2", "b3" and so on, never repeating a
    // fallback.
    std::vector<std::string> tries = {in.Text(), in.Text()};
    size_t next = 0;
    const std::string boundary =
        eng::http::ChooseBoundary(fields, [&] { return next < tries.size() ? tries[next++] : std::string("b") + std::to_string(next++); });
    for (const auto& f : fields)
      if (boundary.empty() || f.value.find(boundary) != std::string::npos || f.name.find(boundary) != std::string::npos)
        std::abort();
    (void)eng::http::MultipartBody(fields, boundary);
    (void)eng::http::CheckFields(fields);
    return 0;
  }
  // Static because the bridge stays in use across runs in one process. The list is cleared each
  // time, since listeners kept from the previous input belong to a client and unit already
  // destroyed.
  static CatchingBridge bridge;
  eng::JavaBridge::SetInstance(&bridge);
  bridge.listeners.clear();
  // Declared outside the inner block so that both outlive the client and unit holding pointers to
  // them.
  QuietZsdk zsdk;
  QuietUnit unitListener;
  {
    sdk::Client client(&zsdk, in.Byte() % 2 == 1, sdk::EContentRating::_CHILDREN);
    sdk::ClientAdUnitType unit(&unitListener);
    unit.CreateBanner(sdk::EAdNetworkType::E::_ADMOB);
    static const char* kMethods[] = {"OnChangeOrientation", "OnGetClientID", "OnGetInstallRefferer", "OnAddNetworkInit",
                                     "OnCheckPermissionCamera", "OnCrashReport", "OnLoaded", "OnFailedToLoad",
                                     "OnShowing", "OnClicked", "OnClosed", "OnRewarded", "OnDestroy"};
    // Each round consumes at least one byte, so the loop ends with the input. The check for
    // listeners also keeps the modulo below from dividing by zero.
    while (!in.rest.empty() && !bridge.listeners.empty()) {
      const uint8_t pick = in.Byte();
      // Values under 200 pick a known name, for example 27 % 13 = 1 gives OnGetClientID; the rest
      // read an arbitrary name from the input.
      std::string method = pick < 200 ? kMethods[pick % 13] : in.Text();
      eng::JavaArgs args = Args(in);
      // The listener is picked independently of the method, so a message meant for an ad unit can
      // reach the client's listener and the reverse.
      bridge.listeners[in.Byte() % bridge.listeners.size()]->OnJavaCall(method, args);
    }
  }
  // Runs after the block has destroyed the client and unit, so work queued by this input is not
  // carried into the next run.
  sdk::UMTD::ClearQueue();
  eng::JavaBridge::SetInstance(nullptr);
  return 0;
}
