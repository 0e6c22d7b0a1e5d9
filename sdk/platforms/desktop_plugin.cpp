/*
 * Plays the part of the device's ad plugin on desktop: callers create Java-like objects by class
 * name, call methods by string and hear back through listener proxies. Call, CallFloat and
 * CallString all go through DesktopPlugin::Invoke, which hands the method to the object's own
 * Invoke. Listener answers are put in a time-ordered queue by Schedule and reach the listener when
 * Pump runs, so Pump has to be called regularly or nothing is reported. The configuration decides
 * delays, failures, fill and rewards. The plugin holds units by weak pointers, while queued
 * reports keep theirs alive.
 */
#include "sdk/platforms/desktop_plugin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "sdk/core/enums.h"
#include "sdk/platforms/client.h"

namespace sdk {

using eng::JavaArgs;
using eng::JavaRef;
using eng::JavaValue;

// ---- configuration ----

namespace {

// Copies one setting into its field if it has the right type and range. An absent key keeps the
// default silently, while a bad value keeps it with a warning. The type of the target field picks
// the test, so a new field type needs a branch here or its values are refused.
template <class T> void Read(const nlohmann::json& p, const char* key, T& into) {
  if (!p.contains(key)) return;
  const auto& v = p[key];
  bool ok = false;
  if constexpr (std::is_same_v<T, bool>) {
    ok = v.is_boolean();
  } else if constexpr (std::is_same_v<T, std::string>) {
    ok = v.is_string() && v.get_ref<const std::string&>().size() <= 256;
  } else if constexpr (std::is_same_v<T, int>) {
    // The test is for an integer as written in the JSON, so 5 is accepted and 5.0 is refused.
    ok = v.is_number_integer() && v.get<int64_t>() >= -1000000 && v.get<int64_t>() <= 1000000;
  } else if constexpr (std::is_same_v<T, float>) {
    // Whole numbers pass as well, so 2 is fine for a float field; negative values and those above
    // 3600 are refused.
    ok = v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0 && v.get<double>() <= 3600;
  } else if constexpr (std::is_same_v<T, std::vector<int>>) {
    // Every element is tested before the target is cleared below, so one bad entry leaves the
    // whole default list in place.
    ok = v.is_array() && v.size() <= 64 && std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_number_integer(); });
  }
  if (!ok) {
    eng::log::Warn(std::string("Desktop plugin: setting \"") + key + "\" has a bad value; the default is kept");
    return;
  }
  if constexpr (std::is_same_v<T, std::vector<int>>) {
    into.clear();
    for (auto& e : v) into.push_back(e.template get<int>());
  } else {
    into = v.template get<T>();
  }
}

}  // namespace

// A top-level "plugin" entry wins over "sdk.plugin". If it is there but is not an object, the
// result is plain defaults, without a look at the nested one.
DesktopPluginConfig DesktopPluginConfig::FromJson(const nlohmann::json& document) {
  DesktopPluginConfig c;
  const nlohmann::json* p = nullptr;
  if (document.is_object() && document.contains("plugin")) {
    p = &document["plugin"];
  } else if (document.is_object() && document.contains("sdk") && document["sdk"].is_object() &&
             document["sdk"].contains("plugin")) {
    p = &document["sdk"]["plugin"];
  }
  if (!p) return c;
  if (!p->is_object()) {
    eng::log::Warn("Desktop plugin: the \"plugin\" settings are not an object; defaults are used");
    return c;
  }
  Read(*p, "client_id", c.clientId);
  Read(*p, "os_version", c.osVersion);
  Read(*p, "bundle_code", c.bundleCode);
  Read(*p, "install_referrer", c.installReferrer);
  Read(*p, "fill", c.fill);
  // Read lets a float go up to 3600, but the fill is a share of loads: a setting of 5 passes Read
  // and becomes 1 here.
  c.fill = std::clamp(c.fill, 0.0f, 1.0f);
  Read(*p, "fail_code", c.failCode);
  Read(*p, "answer_delay", c.answerDelay);
  Read(*p, "init_delay", c.initDelay);
  Read(*p, "load_delay", c.loadDelay);
  Read(*p, "show_time", c.showTime);
  Read(*p, "reject_networks", c.rejectNetworks);
  Read(*p, "silent_networks", c.silentNetworks);
  Read(*p, "reward_earned", c.rewardEarned);
  Read(*p, "fail_after_show", c.failAfterShow);
  Read(*p, "never_close", c.neverClose);
  Read(*p, "banner_height_px", c.bannerHeightPixels);
  Read(*p, "banner_extra_px", c.bannerExtraPixels);
  Read(*p, "camera_answer", c.cameraAnswer);
  return c;
}

// ---- the plugin's objects ----

class DesktopPlugin::Object : public eng::JavaObject {
 public:
  explicit Object(std::string name) : name_(std::move(name)) {}
  std::string className() const override { return name_; }
  // False when the method is unknown or the arguments do not fit.
  virtual bool Invoke(DesktopPlugin& plugin, std::string_view method, const JavaArgs& args, JavaValue* result) {
    // The last stop for methods a derived class does not know. The result pointer is null when the
    // caller came through Call, so it is tested before each write.
    if (method == "toString" && args.empty()) {
      if (result) *result = name_;
      return true;
    }
    return false;
  }

 private:
  std::string name_;
};

// The listener end of the bridge. Its class name is the interface name it was made for, which is
// what ProxyArg compares.
class DesktopPlugin::Proxy final : public Object {
 public:
  Proxy(std::string interfaceName, std::shared_ptr<eng::JavaListener> listener)
      : Object(std::move(interfaceName)), listener_(std::move(listener)) {}
  void Report(const std::string& method, JavaArgs args = {}) const { listener_->OnJavaCall(method, args); }

 private:
  std::shared_ptr<eng::JavaListener> listener_;
};

namespace {

bool IsInt(const JavaArgs& a, size_t i) { return i < a.size() && std::holds_alternative<int32_t>(a[i]); }
bool IsString(const JavaArgs& a, size_t i) { return i < a.size() && std::holds_alternative<std::string>(a[i]); }

// Gives null both for an argument that is no proxy and for a proxy of another interface, so a
// client listener cannot be passed where an advert listener is expected.
std::shared_ptr<DesktopPlugin::Proxy> ProxyArg(const JavaArgs& a, size_t i, std::string_view interfaceName) {
  auto p = std::dynamic_pointer_cast<DesktopPlugin::Proxy>(eng::JavaObjectArg(a, i));
  if (p && p->className() != interfaceName) return nullptr;
  return p;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

}  // namespace

class DesktopPlugin::ClientSdk final : public Object {
 public:
  ClientSdk(std::shared_ptr<Proxy> listener, bool testing, int rating)
      : Object(Client::kClientClass), listener_(std::move(listener)), testing_(testing), rating_(rating) {}

  // Matches the method by name and argument types together; a known name with wrong arguments
  // falls through to the base and ends as an unknown method. Scheduled answers copy the listener
  // and the settings they need, so they do not depend on this object still existing when they run.
  bool Invoke(DesktopPlugin& plugin, std::string_view m, const JavaArgs& a, JavaValue* result) override {
    const auto& cfg = plugin.config();
    auto l = listener_;
    if (m == "ChangeOrientation" && IsInt(a, 0)) {
      int o = std::get<int32_t>(a[0]);
      plugin.Schedule(0, [l, o] { l->Report("OnChangeOrientation", {o}); });
    } else if (m == "GetClientID" && a.empty()) {
      const bool children = rating_ == ToInt(EContentRating::_CHILDREN);
      // Under the children rating no client id is given out: the id is empty and the type 0. The
      // same answer comes when the configured id is empty; otherwise the type is 1.
      std::string id = children ? std::string() : cfg.clientId;
      int type = id.empty() ? 0 : 1;
      std::string os = cfg.osVersion, bundle = cfg.bundleCode;
      plugin.Schedule(cfg.answerDelay, [=] { l->Report("OnGetClientID", {type, id, os, bundle}); });
    } else if (m == "GetInstallRefferer" && IsInt(a, 0)) {
      std::string r = cfg.installReferrer;
      plugin.Schedule(cfg.answerDelay, [l, r] { l->Report("OnGetInstallRefferer", {r}); });
    } else if (m == "SetContentRating" && IsInt(a, 0)) {
      // Changes the rating used by later calls; a GetClientID already queued keeps the answer
      // worked out under the old one.
      rating_ = std::get<int32_t>(a[0]);
    } else if (m == "AddNetworkInit" && IsInt(a, 0) && IsString(a, 1)) {
      int net = std::get<int32_t>(a[0]);
      // A silent network counts as a successful call but never gets a report, which lets the
      // caller's own handling of a missing answer be tried out.
      if (Contains(cfg.silentNetworks, net)) return true;
      // The same range 3 to 8 is used in Create, so a change to the served networks has to be made
      // in both places.
      bool known = net >= 3 && net <= 8;
      bool ok = known && !Contains(cfg.rejectNetworks, net);
      std::string err = ok ? "" : (known ? "initialisation refused" : "unknown network " + std::to_string(net));
      plugin.Schedule(cfg.initDelay, [=] { l->Report("OnAddNetworkInit", {net, ok, err}); });
    } else if (m == "BannerGetHeight" && a.empty()) {
      // The banner heights are answered in the call itself, not through the listener, so they need
      // no Pump.
      if (result) *result = cfg.bannerHeightPixels;
    } else if (m == "BannerGetHeightExtra" && IsInt(a, 0)) {
      if (result) *result = cfg.bannerExtraPixels;
    } else if (m == "SharedLink" && IsString(a, 0) && IsString(a, 1)) {
      eng::log::Info("Desktop plugin: share a link (not available on desktop)");
    } else if (m == "SharedImage" && a.size() == 3) {
      eng::log::Info("Desktop plugin: share an image (not available on desktop)");
    } else if (m == "CheckPermissionCamera" && a.empty()) {
      int answer = cfg.cameraAnswer;
      plugin.Schedule(cfg.answerDelay, [l, answer] { l->Report("OnCheckPermissionCamera", {answer}); });
    } else if (m == "AppQuit" && a.empty()) {
    } else if (m == "Describe" && a.empty()) {
      if (result)
        *result = std::string("testing=") + (testing_ ? "true" : "false") + " rating=" + std::to_string(rating_);
    } else {
      return Object::Invoke(plugin, m, a, result);
    }
    return true;
  }

 private:
  std::shared_ptr<Proxy> listener_;
  bool testing_;
  int rating_;
};

// One advert of any kind. Load starts a new life, Show puts a loaded unit on screen, and Close or
// Destroy ends it through End. Queued steps hold a shared pointer to the unit and the life they
// were queued in, and do nothing if that life has passed.
class DesktopPlugin::Unit final : public Object, public std::enable_shared_from_this<Unit> {
 public:
  enum class Kind { Banner, Interstitial, Reward };
  Unit(std::string name, Kind kind, std::shared_ptr<Proxy> listener, int gravity)
      : Object(std::move(name)), kind_(kind), listener_(std::move(listener)), gravity_(gravity) {}

  bool fullScreen() const { return kind_ != Kind::Banner; }
  bool reward() const { return kind_ == Kind::Reward; }
  // The banner and full-screen queries of the plugin rest on this.
  bool onScreen() const { return onScreen_ && !destroyed_; }
  bool banner() const { return kind_ == Kind::Banner; }
  int gravity() const { return gravity_; }

  bool Invoke(DesktopPlugin& plugin, std::string_view m, const JavaArgs& a, JavaValue* result) override {
    const auto& cfg = plugin.config();
    auto self = shared_from_this();
    if (m == "SetGravity" && IsInt(a, 0)) {
      gravity_ = std::get<int32_t>(a[0]);
    } else if (m == "Load" && IsString(a, 0) && IsInt(a, 1)) {
      // As on the device, a destroyed unit loads again (a banner's next rotation); what
      // was still due for its earlier life is dropped.
      const int life = ++life_;
      destroyed_ = false;
      loaded_ = false;
      onScreen_ = false;
      const std::string& id = std::get<std::string>(a[0]);
      int price = std::get<int32_t>(a[1]);
      // A bad request is also reported through the queue, so the listener is not called from
      // inside Load. It returns before NextLoadFills and so uses up no fill credit.
      if (id.empty() || price < 0 || price > 2) {
        plugin.Schedule(0, [self, life] {
          if (!self->destroyed_ && self->life_ == life)
            self->Report("OnFailedToLoad", {EAdUnitLoadFailed::_ERROR_CODE_INVALID_REQUEST,
                                            std::string("invalid unit id or price")});
        });
        return true;
      }
      // Whether the load fills is settled now, in the order of the Load calls, and not when the
      // delay ends; different timing therefore does not change which loads succeed.
      const bool fills = plugin.NextLoadFills();
      const int code = cfg.failCode;
      plugin.Schedule(cfg.loadDelay, [self, fills, code, life] {
        // Destroy does not raise the life count, so a unit destroyed while loading is caught by
        // the first test and one loaded again by the second.
        if (self->destroyed_ || self->life_ != life) return;
        if (fills) {
          self->loaded_ = true;
          self->Report("OnLoaded");
        } else {
          self->Report("OnFailedToLoad", {code, std::string("no fill")});
        }
      });
    } else if (m == "Show" && a.empty()) {
      // The raw pointer holds because the report sits in this plugin's own queue and is run from
      // its Pump.
      DesktopPlugin* p = &plugin;
      const int life = life_;
      plugin.Schedule(0, [self, p, life] {
        if (self->life_ == life) self->StartShow(*p);
      });
    } else if (m == "Hide" && a.empty()) {
      // Takes effect at once, unlike Show and Destroy. The banner stays loaded, so a later Show
      // brings it back without a Load. For a full-screen unit the call is accepted and changes
      // nothing.
      if (kind_ == Kind::Banner) onScreen_ = false;
    } else if (m == "Destroy" && a.empty()) {
      // If Destroy is followed by Load before the next Pump, the life goes from, say, 1 to 2, the
      // queued end still carries 1, and the newly loaded unit survives.
      const int life = life_;
      plugin.Schedule(0, [self, life] {
        if (self->life_ == life) self->End(false);
      });
    } else {
      return Object::Invoke(plugin, m, a, result);
    }
    return true;
  }

  // A person closed the advert (or its time ran out).
  void Close(bool rewarded) {
    // Makes a second close harmless: when a person closes at 2 seconds and the show time is 5, the
    // timer still fires in the same life but finds the unit off screen. The reports go out as
    // reward, closed, destroyed.
    if (!onScreen()) return;
    if (rewarded) Report("OnRewarded");
    Report("OnClosed");
    End(true);
  }

 private:
  void Report(const std::string& method, JavaArgs args = {}) { listener_->Report(method, std::move(args)); }

  // Runs from the queue, after Show. A banner with nothing loaded only reports an error and can
  // still be loaded, while a full-screen unit is ended so that its owner gets OnDestroy.
  void StartShow(DesktopPlugin& plugin) {
    if (destroyed_) return;
    if (!loaded_) {
      if (fullScreen()) {
        End(false);  // a full-screen unit asked to show always ends
      } else {
        Report("OnFailedToLoad", {EAdUnitLoadFailed::_ERROR_SHOW_ERROR, std::string("nothing loaded to show")});
      }
      return;
    }
    // Set before the report, so a listener asking the plugin during OnShowing already finds the
    // unit on screen.
    onScreen_ = true;
    Report("OnShowing");
    // A banner has no closing timer; it stays until Hide, Destroy or a new Load.
    if (!fullScreen()) return;
    const auto& cfg = plugin.config();
    // The failure is reported after OnShowing and no timer is started, so the unit stays on screen
    // until it is destroyed, loaded again or closed by CloseFullScreen. The never-close setting
    // leaves it in the same state without the error.
    if (cfg.failAfterShow) {
      Report("OnFailedToLoad", {EAdUnitLoadFailed::_ERROR_SHOW_ERROR, std::string("the advert failed on screen")});
      return;
    }
    if (cfg.neverClose) return;
    auto self = shared_from_this();
    // Fixed when the show starts; only a reward unit can earn, and only if the settings allow it.
    const bool reward = kind_ == Kind::Reward && cfg.rewardEarned;
    const int life = life_;
    plugin.Schedule(cfg.showTime, [self, reward, life] {
      if (self->life_ == life) self->Close(reward);
    });
  }

  void End(bool closed) {
    // Keeps OnDestroy to one report per life. The flags change before the report, so a listener
    // that calls Load from OnDestroy starts a fresh life that nothing here overwrites afterwards.
    if (destroyed_) return;
    onScreen_ = false;
    destroyed_ = true;
    Report("OnDestroy");
  }

  Kind kind_;
  std::shared_ptr<Proxy> listener_;
  int gravity_;
  bool loaded_ = false;
  bool onScreen_ = false;
  bool destroyed_ = false;
  int life_ = 0;  // one more at every load: reports of an earlier life are dropped
};

// ---- the plugin ----

DesktopPlugin::DesktopPlugin(DesktopPluginConfig config) : config_(std::move(config)) {}
DesktopPlugin::~DesktopPlugin() = default;

// Keeps the queue sorted by due time, then by order of queuing, so reports due at the same moment
// run first come, first served. A negative delay counts as zero.
void DesktopPlugin::Schedule(float delay, std::function<void()> report) {
  const double due = eng::Time::realtimeSinceStartup() + std::max(0.0f, delay);
  Report r{due, nextOrder_++, std::move(report)};
  auto at = std::upper_bound(queue_.begin(), queue_.end(), r, [](const Report& x, const Report& y) {
    return x.due < y.due || (x.due == y.due && x.order < y.order);
  });
  queue_.insert(at, std::move(r));
}

void DesktopPlugin::Pump() {
  const double now = eng::Time::realtimeSinceStartup();
  // Reports queued while pumping with no delay run in this pump too; a bound keeps a
  // report that re-queues itself from spinning.
  for (int guard = 0; guard < 10000 && !queue_.empty() && queue_.front().due <= now; ++guard) {
    // The report is moved out and popped before it runs, because it may call Schedule, which
    // inserts into this same queue.
    auto run = std::move(queue_.front().run);
    queue_.pop_front();
    run();
  }
}

// Spreads the fill share evenly instead of by chance, so runs can be repeated. Starting from a
// credit of 0 with a fill of 0.5, the first load reaches 0.5 and fails, the second reaches 1 and
// fills, and the credit is back at 0. The small tolerance is for sums that rounding leaves just
// under 1.
bool DesktopPlugin::NextLoadFills() {
  fillCredit_ += config_.fill;
  if (fillCredit_ >= 1.0f - 1e-6f) {
    fillCredit_ -= 1.0f;
    return true;
  }
  return false;
}

// False between the Show call and the Pump that starts the show, since the unit is remembered
// earlier than it goes on screen.
bool DesktopPlugin::IsShowingFullScreen() const {
  auto u = showing_.lock();
  return u && u->onScreen();
}

// With several banners on screen, the one created first gives the answer.
std::optional<int> DesktopPlugin::ShownBannerGravity() const {
  for (const auto& b : banners_)
    if (auto u = b.lock(); u && u->onScreen()) return u->gravity();
  return std::nullopt;
}

void DesktopPlugin::CloseFullScreen() {
  // A person closing a rewarded advert has watched it: the reward is earned as configured.
  if (auto u = showing_.lock()) u->Close(u->reward() && config_.rewardEarned);
}

// Builds the client or an advert unit from its class name, and gives null with a warning for a
// name or arguments that do not fit.
JavaRef DesktopPlugin::Create(std::string_view className, const JavaArgs& args) {
  const std::string name(className);
  if (name == Client::kClientClass) {
    auto listener = ProxyArg(args, 1, Client::kListenerInterface);
    // The count is tested first, which makes the indexed reads after it valid. The argument at
    // index 0 is not looked at.
    if (args.size() != 4 || !listener || !std::holds_alternative<bool>(args[2]) || !IsInt(args, 3)) {
      eng::log::Warn("Desktop plugin: new " + name + " with unexpected arguments");
      return nullptr;
    }
    return std::make_shared<ClientSdk>(listener, std::get<bool>(args[2]), std::get<int32_t>(args[3]));
  }
  struct Prefix {
    const char* text;
    Unit::Kind kind;
  };
  const Prefix prefixes[] = {{ClientAdUnitType::kBannerPrefix, Unit::Kind::Banner},
                             {ClientAdUnitType::kInterstitialPrefix, Unit::Kind::Interstitial},
                             {ClientAdUnitType::kRewardPrefix, Unit::Kind::Reward}};
  for (const Prefix& p : prefixes) {
    const std::string prefix = p.text;
    // The name has to start with the prefix and have something after it, which is taken as the
    // network name; the prefix alone is not a class.
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) continue;
    const std::string network = name.substr(prefix.size());
    bool served = false;
    for (int n = 3; n <= 8; ++n)
      if (EAdNetworkType::EnumName(EAdNetworkType::GetName(n)) == network) served = true;
    // Leaves the loop for the "no class" warning at the end, the same outcome as an unknown
    // prefix.
    if (!served) break;
    auto listener = ProxyArg(args, 0, ClientAdUnitType::kListenerInterface);
    const bool banner = p.kind == Unit::Kind::Banner;
    if (!listener || args.size() != (banner ? 2u : 1u) || (banner && !IsInt(args, 1))) {
      eng::log::Warn("Desktop plugin: new " + name + " with unexpected arguments");
      return nullptr;
    }
    auto unit = std::make_shared<Unit>(name, p.kind, listener, banner ? std::get<int32_t>(args[1]) : 0);
    if (banner) {
      // Banners are held weakly, so entries of released ones are swept out whenever a new one is
      // added and the list does not keep growing.
      std::erase_if(banners_, [](const std::weak_ptr<Unit>& b) { return b.expired(); });
      banners_.push_back(unit);
    }
    return unit;
  }
  eng::log::Warn("Desktop plugin: no class " + name);
  return nullptr;
}

bool DesktopPlugin::Invoke(const JavaRef& object, std::string_view method, const JavaArgs& args, JavaValue* result) {
  // The cast gives null for a null reference as well as for a Java object that this plugin did not
  // make; both are refused here.
  auto* o = dynamic_cast<Object*>(object.get());
  if (!o) {
    eng::log::Warn("Desktop plugin: call of " + std::string(method) + " on a missing object");
    return false;
  }
  // Remembers the full-screen unit last asked to show, so that CloseFullScreen and
  // IsShowingFullScreen know which one is meant.
  if (auto* unit = dynamic_cast<Unit*>(o); unit && method == "Show" && unit->fullScreen())
    showing_ = std::static_pointer_cast<Unit>(object);
  if (!o->Invoke(*this, method, args, result)) {
    eng::log::Warn("Desktop plugin: " + o->className() + " has no method " + std::string(method) + " for " +
                   std::to_string(args.size()) + " arguments");
    return false;
  }
  return true;
}

bool DesktopPlugin::Call(const JavaRef& object, std::string_view method, const JavaArgs& args) {
  return Invoke(object, method, args, nullptr);
}

// An integer result is widened, so an int of 150 comes back as 150.0. A failed call, an empty
// result or another type gives nullopt.
std::optional<float> DesktopPlugin::CallFloat(const JavaRef& object, std::string_view method, const JavaArgs& args) {
  JavaValue r;
  if (!Invoke(object, method, args, &r)) return std::nullopt;
  if (auto* f = std::get_if<float>(&r)) return *f;
  if (auto* i = std::get_if<int32_t>(&r)) return static_cast<float>(*i);
  return std::nullopt;
}

std::optional<std::string> DesktopPlugin::CallString(const JavaRef& object, std::string_view method,
                                                     const JavaArgs& args) {
  JavaValue r;
  if (!Invoke(object, method, args, &r)) return std::nullopt;
  // A method that succeeds without a result gives an empty string here, which keeps it apart from
  // the nullopt of a failed call.
  if (std::holds_alternative<std::monostate>(r)) return std::string();
  if (auto* s = std::get_if<std::string>(&r)) return *s;
  return std::nullopt;
}

std::optional<JavaValue> DesktopPlugin::GetStatic(std::string_view className, std::string_view field) {
  // Each read makes a new plain object, which answers toString and no other method.
  if (className == Client::kPlayerClass && field == Client::kActivityField)
    return JavaValue(JavaRef(std::make_shared<Object>("desktop.Activity")));
  eng::log::Warn("Desktop plugin: no static field " + std::string(className) + "." + std::string(field));
  return std::nullopt;
}

// Only the client and advert listener interfaces are accepted. A null listener is turned away
// first, because Proxy::Report calls it without a test.
JavaRef DesktopPlugin::CreateProxy(std::string_view interfaceName, std::shared_ptr<eng::JavaListener> listener) {
  if (!listener) return nullptr;
  if (interfaceName != Client::kListenerInterface && interfaceName != ClientAdUnitType::kListenerInterface) {
    eng::log::Warn("Desktop plugin: no interface " + std::string(interfaceName));
    return nullptr;
  }
  return std::make_shared<Proxy>(std::string(interfaceName), std::move(listener));
}

}  // namespace sdk
