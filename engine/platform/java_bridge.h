#pragma once
// The bridge to platform Java objects.
//
// A client creates Java objects by class name, calls their methods by name, reads static
// fields and registers listener proxies: a Java object implementing a Java interface
// whose every method call arrives at a C++ listener as (method name, arguments).
//
// Arguments and results are JavaValues: null, boolean, int, float, string or an object.
// Calls pick the public constructor or method whose name and parameter count match and
// whose parameter types accept the values (boxed or primitive). A failed call (no such
// class or method, or a Java exception) is logged, cleared and reported as a failure:
// a null object, false, or an empty optional. It never throws into the caller.
//
// Listener methods may be called on any thread (platform callbacks arrive on their
// own threads); a listener that touches main-thread state moves the call there first.
//
// Two implementations exist: JNI against a running Java VM (engine/backend/jni) and
// in-process plugins that honour the same contract without a VM (the SDK's desktop
// plugin). One bridge serves the process: JavaBridge::Instance().
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng {

// A Java object held by C++ (a global reference for JNI). Releasing the last pointer
// releases the Java object.
class JavaObject {
 public:
  virtual ~JavaObject() = default;
  // The object's Java class name ("java.lang.Integer"), for logs and tests.
  virtual std::string className() const = 0;
};
using JavaRef = std::shared_ptr<JavaObject>;

// A value crossing the bridge. Java boxes (Integer, Boolean, Float, Double, Long, Short,
// Byte) arrive as the matching C++ numbers (long and double are narrowed to int and
// float); strings as std::string; other objects as JavaRef; null as monostate.
using JavaValue = std::variant<std::monostate, bool, int32_t, float, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

// Readers for arguments: the value when it has that type, else the fallback. An int
// reads as a float and a float as an int (truncated).
inline int32_t JavaInt(const JavaArgs& args, size_t i, int32_t fallback = 0) {
  if (i >= args.size()) return fallback;
  if (auto* v = std::get_if<int32_t>(&args[i])) return *v;
  if (auto* f = std::get_if<float>(&args[i])) return static_cast<int32_t>(*f);
  return fallback;
}
inline float JavaFloat(const JavaArgs& args, size_t i, float fallback = 0.0f) {
  if (i >= args.size()) return fallback;
  if (auto* f = std::get_if<float>(&args[i])) return *f;
  if (auto* v = std::get_if<int32_t>(&args[i])) return static_cast<float>(*v);
  return fallback;
}
inline bool JavaBool(const JavaArgs& args, size_t i, bool fallback = false) {
  if (i >= args.size()) return fallback;
  if (auto* b = std::get_if<bool>(&args[i])) return *b;
  return fallback;
}
inline std::string JavaString(const JavaArgs& args, size_t i, std::string_view fallback = {}) {
  if (i >= args.size()) return std::string(fallback);
  if (auto* s = std::get_if<std::string>(&args[i])) return *s;
  return std::string(fallback);
}
inline JavaRef JavaObjectArg(const JavaArgs& args, size_t i) {
  if (i >= args.size()) return nullptr;
  if (auto* r = std::get_if<JavaRef>(&args[i])) return *r;
  return nullptr;
}

// Receives the calls made on a listener proxy.
class JavaListener {
 public:
  virtual ~JavaListener() = default;
  virtual void OnJavaCall(const std::string& method, const JavaArgs& args) = 0;
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // The bridge of the process; null when none was set.
  static JavaBridge* Instance() { return instance_; }
  static void SetInstance(JavaBridge* bridge) { instance_ = bridge; }

  // new className(args...). Null on failure.
  virtual JavaRef Create(std::string_view className, const JavaArgs& args) = 0;
  // object.method(args...), result ignored. False on failure.
  virtual bool Call(const JavaRef& object, std::string_view method, const JavaArgs& args) = 0;
  // object.method(args...) returning a number (any Java number type). Empty on failure
  // or when the result is not a number.
  virtual std::optional<float> CallFloat(const JavaRef& object, std::string_view method, const JavaArgs& args) = 0;
  // object.method(args...) returning a string. Empty on failure; a Java null is "".
  virtual std::optional<std::string> CallString(const JavaRef& object, std::string_view method,
                                                const JavaArgs& args) = 0;
  // className.field. Empty on failure; a null field reads as monostate.
  virtual std::optional<JavaValue> GetStatic(std::string_view className, std::string_view field) = 0;
  // A Java object implementing interfaceName whose method calls go to `listener`.
  // The bridge keeps the listener while the proxy object lives. Null on failure.
  virtual JavaRef CreateProxy(std::string_view interfaceName, std::shared_ptr<JavaListener> listener) = 0;

 private:
  static inline JavaBridge* instance_ = nullptr;
};

}  // namespace eng
