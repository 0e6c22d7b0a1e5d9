/*
 * Lets C++ create and call Java objects, and lets Java call C++ listeners back. StartJavaVm or
 * AttachJavaVm stores the VM, loads the cached classes and makes the single bridge, all under one
 * lock; the other code relies on that having succeeded. A bridge call gets the JNIEnv of its own
 * thread, opens a local reference frame, converts the arguments and goes through a static method
 * of the Java helper class, after which a Java exception is logged and cleared. In the other
 * direction Java passes a numeric handle, which NativeOnCall looks up in a locked table of
 * listeners.
 */
#include "engine/backend/jni/jni_bridge.h"

#include <dlfcn.h>
#include <jni.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "engine/core/log.h"

namespace eng::backend {
namespace {

constexpr jint kJniVersion = JNI_VERSION_1_8;

// ---- UTF-8 <-> UTF-16 (JNI's "modified UTF-8" differs for NUL and supplementary chars) ----

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      // The lead byte gives the high bits and each following byte six more: C3 A9 becomes 0xE9.
      cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
      len = 4;
    }
    i += len;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // Splits a code point beyond 16 bits into a surrogate pair: U+1F600 leaves 0xF600, whose top
      // ten bits give D83D and low ten bits DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      // The four-byte form can spell values above 0x10FFFF, which have no UTF-16 form and become
      // U+FFFD.
      out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
  }
  return out;
}

// Writes one code point in one to four bytes: 0x20AC takes three, E2 82 AC. FromJString has
// already replaced lone surrogates before it calls this.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Reads the UTF-16 units and encodes them itself, so NUL and supplementary characters come out as
// standard UTF-8. A null string gives an empty one.
std::string FromJString(JNIEnv* env, jstring s) {
  if (!s) return {};
  const jsize n = env->GetStringLength(s);
  const jchar* chars = env->GetStringChars(s, nullptr);
  if (!chars) return {};
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    uint32_t c = chars[i];
    // A high surrogate counts only together with the low one after it; the extra ++i then skips
    // that second unit. A surrogate on its own becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  // Each successful GetStringChars needs this release, or the buffer stays pinned or allocated.
  env->ReleaseStringChars(s, chars);
  return out;
}

jstring ToJString(JNIEnv* env, std::string_view s) {
  std::u16string u = ToUtf16(s);
  // NewString takes a length, so the text may hold NUL and needs no terminator. The result is a
  // local reference.
  return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// ---- the VM and the cached classes ----

struct Classes {
  // The classes are global references: they outlive the call that found them, work on every thread
  // and keep the method IDs below valid.
  jclass calls = nullptr, listener = nullptr;
  // Static methods of `calls`, through which object creation, calls, field reads and proxies pass.
  jmethodID create = nullptr, call = nullptr, getStatic = nullptr, proxy = nullptr, describe = nullptr,
            className = nullptr;
  jclass string = nullptr, boolean = nullptr, integer = nullptr, floatC = nullptr, number = nullptr,
         object = nullptr, doubleC = nullptr;
  jmethodID booleanValueOf = nullptr, integerValueOf = nullptr, floatValueOf = nullptr;
  // intValue and floatValue are looked up on Number, so they also serve Double, Long and the other
  // boxed numbers.
  jmethodID booleanValue = nullptr, intValue = nullptr, floatValue = nullptr;
};

// Set by BridgeOn before anything needs an environment; until then Env returns null.
JavaVM* g_vm = nullptr;
Classes g_c;

// Detaches a thread that this bridge attached, when the thread ends.
struct ThreadAttachment {
  // Set only where Env did the attaching. A thread that Java started, or that someone else
  // attached, must not be detached from here.
  bool attached = false;
  ~ThreadAttachment() {
    if (attached && g_vm) g_vm->DetachCurrentThread();
  }
};
// One for each thread; its destructor runs as the thread ends, which is when the VM has to be
// told.
thread_local ThreadAttachment t_attachment;

// A JNIEnv belongs to one thread, so it is asked for at each use and not stored.
JNIEnv* Env() {
  if (!g_vm) return nullptr;
  JNIEnv* env = nullptr;
  jint r = g_vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
  if (r == JNI_OK) return env;
  // Only a detached thread can be helped by attaching; other failures, such as an unsupported
  // version, end here.
  if (r != JNI_EDETACHED) return nullptr;
  if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  t_attachment.attached = true;
  return env;
}

// Runs `body` inside a local reference frame.
struct LocalFrame {
  // A natively attached thread does not return to Java, which is what would normally free local
  // references. Without a frame they would pile up until the thread ends.
  JNIEnv* env;
  explicit LocalFrame(JNIEnv* e, jint capacity = 16) : env(e) { env->PushLocalFrame(capacity); }
  // Frees every local reference made inside the frame, so a result must be converted or made
  // global before the scope closes.
  ~LocalFrame() { env->PopLocalFrame(nullptr); }
};

// Logs and clears a pending Java exception; true when there was one.
bool TakeException(JNIEnv* env, std::string_view what) {
  if (!env->ExceptionCheck()) return false;
  // The throwable must be fetched before the clear, and the clear must come before the next call,
  // as JNI allows few functions while an exception is pending.
  jthrowable t = env->ExceptionOccurred();
  env->ExceptionClear();
  std::string text = "unknown failure";
  // The method ID is null until LoadClasses has succeeded; the general text is used then.
  if (t && g_c.describe) {
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(g_c.calls, g_c.describe, t));
    if (env->ExceptionCheck()) {
      // An exception thrown while describing the first one is dropped, and the general text stays.
      env->ExceptionClear();
    } else {
      text = FromJString(env, s);
    }
  }
  log::Warn(std::string("Java bridge: ") + std::string(what) + " failed: " + text);
  return true;
}

class JniObject final : public JavaObject {
 public:
  // Takes over the global reference: the caller must pass a fresh one and not delete it.
  explicit JniObject(jobject global) : ref_(global) {}
  ~JniObject() override {
    // The last owner may let go on any thread; Env attaches that thread if needed.
    if (JNIEnv* env = Env()) env->DeleteGlobalRef(ref_);
  }
  jobject ref() const { return ref_; }
  std::string className() const override {
    JNIEnv* env = Env();
    if (!env) return {};
    LocalFrame frame(env);
    auto s = static_cast<jstring>(env->CallStaticObjectMethod(g_c.calls, g_c.className, ref_));
    if (TakeException(env, "className")) return {};
    return FromJString(env, s);
  }

 private:
  jobject ref_;
};

// The cases follow the order of the alternatives in JavaValue: null, bool, int, float, string,
// object. Reordering that type means changing this switch. The result is a local reference or
// null.
jobject ToJava(JNIEnv* env, const JavaValue& v) {
  switch (v.index()) {
    case 0:
      return nullptr;
    case 1:
      return env->CallStaticObjectMethod(g_c.boolean, g_c.booleanValueOf, static_cast<jboolean>(std::get<bool>(v)));
    case 2:
      return env->CallStaticObjectMethod(g_c.integer, g_c.integerValueOf, static_cast<jint>(std::get<int32_t>(v)));
    case 3:
      return env->CallStaticObjectMethod(g_c.floatC, g_c.floatValueOf, static_cast<jfloat>(std::get<float>(v)));
    case 4:
      return ToJString(env, std::get<std::string>(v));
    case 5: {
      const JavaRef& r = std::get<JavaRef>(v);
      if (!r) return nullptr;
      // A new local reference, so that ToJavaArgs can delete every converted value alike without
      // touching the object's own global one.
      if (auto* j = dynamic_cast<JniObject*>(r.get())) return env->NewLocalRef(j->ref());
      log::Warn("Java bridge: an object of another bridge was passed; it arrives as null");
      return nullptr;
    }
  }
  return nullptr;
}

JavaValue FromJava(JNIEnv* env, jobject o) {
  if (!o) return std::monostate{};
  if (env->IsInstanceOf(o, g_c.string)) return FromJString(env, static_cast<jstring>(o));
  if (env->IsInstanceOf(o, g_c.boolean)) return static_cast<bool>(env->CallBooleanMethod(o, g_c.booleanValue));
  // Must come before the Number test: Float and Double are Numbers too and would otherwise lose
  // their fraction, 1.5 arriving as 1.
  if (env->IsInstanceOf(o, g_c.floatC) || env->IsInstanceOf(o, g_c.doubleC))
    return static_cast<float>(env->CallFloatMethod(o, g_c.floatValue));
  // The remaining number classes become 32-bit integers; a Long keeps just its low 32 bits.
  if (env->IsInstanceOf(o, g_c.number)) return static_cast<int32_t>(env->CallIntMethod(o, g_c.intValue));
  // Anything else stays a Java object, held by a global reference because `o` is local to this
  // call.
  return JavaRef(std::make_shared<JniObject>(env->NewGlobalRef(o)));
}

jobjectArray ToJavaArgs(JNIEnv* env, const JavaArgs& args) {
  jobjectArray arr = env->NewObjectArray(static_cast<jsize>(args.size()), g_c.object, nullptr);
  if (!arr) return nullptr;
  for (size_t i = 0; i < args.size(); ++i) {
    jobject o = ToJava(env, args[i]);
    env->SetObjectArrayElement(arr, static_cast<jsize>(i), o);
    // The array holds the element now. Deleting the local reference at once keeps a long argument
    // list from outgrowing the frame's 16 slots.
    if (o) env->DeleteLocalRef(o);
  }
  return arr;
}

// ---- listener registry (calls arrive on Java threads) ----

std::mutex g_listenersLock;
// Owns the listeners: an entry keeps its listener alive until NativeRelease removes it.
std::unordered_map<jlong, std::shared_ptr<JavaListener>> g_listeners;
// Handles count up and are not handed out again, so a late call with an old handle finds nothing
// and cannot reach a newer listener.
std::atomic<jlong> g_nextHandle{1};

// Entry point for a Java call on a proxy, on whatever thread Java uses. It returns nothing, so a
// listener cannot hand a result back this way.
void JNICALL NativeOnCall(JNIEnv* env, jclass, jlong handle, jstring method, jobjectArray args) {
  std::shared_ptr<JavaListener> listener;
  {
    std::lock_guard<std::mutex> g(g_listenersLock);
    auto it = g_listeners.find(handle);
    // The shared pointer is copied under the lock and the call made after it. The listener can
    // then create or release proxies without a deadlock, and lives through its own release.
    if (it != g_listeners.end()) listener = it->second;
  }
  const std::string name = FromJString(env, method);
  if (!listener) {
    log::Warn("Java bridge: call of " + name + " on a released listener is dropped");
    return;
  }
  JavaArgs values;
  // A null array counts as no arguments.
  const jsize n = args ? env->GetArrayLength(args) : 0;
  values.reserve(static_cast<size_t>(n));
  for (jsize i = 0; i < n; ++i) {
    jobject o = env->GetObjectArrayElement(args, i);
    values.push_back(FromJava(env, o));
    // The frame of this native call is freed only on return to Java, so each element is let go as
    // soon as it is converted.
    if (o) env->DeleteLocalRef(o);
  }
  // A C++ exception must not unwind through the VM's frames, so everything is caught and logged
  // here.
  try {
    listener->OnJavaCall(name, values);
  } catch (const std::exception& e) {
    log::Error("Java bridge: listener " + name + " threw: " + e.what());
  } catch (...) {
    log::Error("Java bridge: listener " + name + " threw");
  }
}

void JNICALL NativeRelease(JNIEnv*, jclass, jlong handle) {
  std::shared_ptr<JavaListener> dropped;  // destroyed outside the lock
  // Declared after `dropped` and so destroyed before it: the lock is already free when a
  // listener's destructor runs, and that destructor may use the table. An unknown handle changes
  // nothing.
  std::lock_guard<std::mutex> g(g_listenersLock);
  auto it = g_listeners.find(handle);
  if (it != g_listeners.end()) {
    dropped = std::move(it->second);
    g_listeners.erase(it);
  }
}

// ---- the bridge ----

class JniBridge final : public JavaBridge {
 public:
  JavaRef Create(std::string_view className, const JavaArgs& args) override {
    JNIEnv* env = Env();
    if (!env) return nullptr;
    LocalFrame frame(env);
    jstring name = ToJString(env, className);
    jobjectArray a = ToJavaArgs(env, args);
    jobject o = env->CallStaticObjectMethod(g_c.calls, g_c.create, name, a);
    // The exception comes first: after a throw the returned object has no meaning, and further JNI
    // calls need the exception cleared.
    if (TakeException(env, "new " + std::string(className))) return nullptr;
    if (!o) return nullptr;
    // The global reference is made while the frame is still open; `o` dies with the frame.
    return std::make_shared<JniObject>(env->NewGlobalRef(o));
  }

  bool Call(const JavaRef& object, std::string_view method, const JavaArgs& args) override {
    JNIEnv* env = Env();
    if (!env) return false;
    LocalFrame frame(env);
    // No result is asked for; whatever the method returned is freed with the frame.
    return Invoke(env, object, method, args, nullptr);
  }

  std::optional<float> CallFloat(const JavaRef& object, std::string_view method, const JavaArgs& args) override {
    JNIEnv* env = Env();
    if (!env) return std::nullopt;
    LocalFrame frame(env);
    jobject r = nullptr;
    if (!Invoke(env, object, method, args, &r)) return std::nullopt;
    // A null or a non-number, a Boolean for example, is reported and gives no value; any kind of
    // Number is converted to float.
    if (!r || !env->IsInstanceOf(r, g_c.number)) {
      log::Warn("Java bridge: " + std::string(method) + " returned no number");
      return std::nullopt;
    }
    return static_cast<float>(env->CallFloatMethod(r, g_c.floatValue));
  }

  std::optional<std::string> CallString(const JavaRef& object, std::string_view method,
                                        const JavaArgs& args) override {
    JNIEnv* env = Env();
    if (!env) return std::nullopt;
    LocalFrame frame(env);
    jobject r = nullptr;
    if (!Invoke(env, object, method, args, &r)) return std::nullopt;
    // A Java null becomes an empty string, while a failed call gives no value, so the caller can
    // tell them apart.
    if (!r) return std::string();
    if (!env->IsInstanceOf(r, g_c.string)) {
      log::Warn("Java bridge: " + std::string(method) + " returned no string");
      return std::nullopt;
    }
    return FromJString(env, static_cast<jstring>(r));
  }

  std::optional<JavaValue> GetStatic(std::string_view className, std::string_view field) override {
    JNIEnv* env = Env();
    if (!env) return std::nullopt;
    LocalFrame frame(env);
    jstring c = ToJString(env, className);
    jstring f = ToJString(env, field);
    jobject r = env->CallStaticObjectMethod(g_c.calls, g_c.getStatic, c, f);
    if (TakeException(env, std::string(className) + "." + std::string(field))) return std::nullopt;
    // A field that holds null comes back as a present but empty JavaValue; nullopt means that the
    // read failed.
    return FromJava(env, r);
  }

  JavaRef CreateProxy(std::string_view interfaceName, std::shared_ptr<JavaListener> listener) override {
    JNIEnv* env = Env();
    if (!env || !listener) return nullptr;
    // The handle is entered before the Java object exists, because Java may call the proxy as soon
    // as it is made.
    const jlong handle = g_nextHandle++;
    {
      std::lock_guard<std::mutex> g(g_listenersLock);
      g_listeners[handle] = std::move(listener);
    }
    LocalFrame frame(env);
    jstring name = ToJString(env, interfaceName);
    jobject o = env->CallStaticObjectMethod(g_c.calls, g_c.proxy, name, handle);
    if (TakeException(env, "proxy of " + std::string(interfaceName)) || !o) {
      // Without a proxy nobody in Java would release the handle, so the entry is taken out again
      // here.
      NativeRelease(env, nullptr, handle);
      return nullptr;
    }
    return std::make_shared<JniObject>(env->NewGlobalRef(o));
  }

 private:
  // The caller must have opened a LocalFrame. `result` receives a local reference that is valid
  // until that frame closes.
  bool Invoke(JNIEnv* env, const JavaRef& object, std::string_view method, const JavaArgs& args, jobject* result) {
    // The cast gives null both for an empty reference and for an object of another bridge; either
    // is logged and refused.
    auto* target = dynamic_cast<JniObject*>(object.get());
    if (!target) {
      log::Warn("Java bridge: call of " + std::string(method) + " on a missing object");
      return false;
    }
    jstring name = ToJString(env, method);
    jobjectArray a = ToJavaArgs(env, args);
    jobject r = env->CallStaticObjectMethod(g_c.calls, g_c.call, target->ref(), name, a);
    if (TakeException(env, std::string(method))) return false;
    if (result) *result = r;
    return true;
  }
};

jclass GlobalClass(JNIEnv* env, const char* name) {
  jclass local = env->FindClass(name);
  if (!local) {
    // A class that is not found leaves an exception pending, which would get in the way of the
    // next lookup; the null result carries the failure on.
    env->ExceptionClear();
    return nullptr;
  }
  auto global = static_cast<jclass>(env->NewGlobalRef(local));
  env->DeleteLocalRef(local);
  return global;
}

// Loads and checks every class and method the bridge uses. Empty on success.
std::string LoadClasses(JNIEnv* env) {
  // Filled as a local copy and stored in g_c only after every check has passed, so the other
  // functions do not see a half-filled set.
  Classes c;
  c.calls = GlobalClass(env, "eng/bridge/JavaCalls");
  c.listener = GlobalClass(env, "eng/bridge/NativeListener");
  // Tested before the method lookups, which must not be given a null class.
  if (!c.calls || !c.listener) return "the bridge classes (engine_bridge.jar) are not on the class path";
  c.string = GlobalClass(env, "java/lang/String");
  c.boolean = GlobalClass(env, "java/lang/Boolean");
  c.integer = GlobalClass(env, "java/lang/Integer");
  c.floatC = GlobalClass(env, "java/lang/Float");
  c.doubleC = GlobalClass(env, "java/lang/Double");
  c.number = GlobalClass(env, "java/lang/Number");
  c.object = GlobalClass(env, "java/lang/Object");
  // In JNI notation: takes a String and an Object array, returns an Object. These texts must match
  // the Java declarations exactly.
  const char* objArgs = "(Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;";
  c.create = env->GetStaticMethodID(c.calls, "create", objArgs);
  c.call = env->GetStaticMethodID(c.calls, "call", "(Ljava/lang/Object;Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/Object;");
  c.getStatic = env->GetStaticMethodID(c.calls, "getStatic", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Object;");
  // J is a Java long, the width of the jlong handle passed by CreateProxy.
  c.proxy = env->GetStaticMethodID(c.calls, "proxy", "(Ljava/lang/String;J)Ljava/lang/Object;");
  c.describe = env->GetStaticMethodID(c.calls, "describe", "(Ljava/lang/Throwable;)Ljava/lang/String;");
  c.className = env->GetStaticMethodID(c.calls, "className", "(Ljava/lang/Object;)Ljava/lang/String;");
  c.booleanValueOf = env->GetStaticMethodID(c.boolean, "valueOf", "(Z)Ljava/lang/Boolean;");
  c.integerValueOf = env->GetStaticMethodID(c.integer, "valueOf", "(I)Ljava/lang/Integer;");
  c.floatValueOf = env->GetStaticMethodID(c.floatC, "valueOf", "(F)Ljava/lang/Float;");
  c.booleanValue = env->GetMethodID(c.boolean, "booleanValue", "()Z");
  c.intValue = env->GetMethodID(c.number, "intValue", "()I");
  c.floatValue = env->GetMethodID(c.number, "floatValue", "()F");
  if (env->ExceptionCheck() || !c.create || !c.call || !c.getStatic || !c.proxy || !c.describe || !c.className ||
      !c.booleanValueOf || !c.integerValueOf || !c.floatValueOf || !c.booleanValue || !c.intValue ||
      !c.floatValue) {
    env->ExceptionClear();
    return "the bridge classes do not have the expected methods";
  }
  // Binding by table lets the functions keep their C++ names inside an anonymous namespace, with
  // no exported Java_ symbols. Names and signatures must match the native methods of the listener
  // class.
  JNINativeMethod natives[] = {
      {const_cast<char*>("onCall"), const_cast<char*>("(JLjava/lang/String;[Ljava/lang/Object;)V"),
       reinterpret_cast<void*>(&NativeOnCall)},
      {const_cast<char*>("release"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&NativeRelease)},
  };
  if (env->RegisterNatives(c.listener, natives, 2) != JNI_OK) {
    env->ExceptionClear();
    return "the native listener methods cannot be registered";
  }
  g_c = c;
  return {};
}

// Guards start-up and g_bridge, so two threads starting together end up with the same bridge.
std::mutex g_startLock;
JniBridge* g_bridge = nullptr;

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Attaches this thread to `vm`, loads the classes and makes the bridge (start lock held).
JavaBridge* BridgeOn(JavaVM* vm, std::string* error) {
  // Env reads g_vm, so it has to be set first.
  g_vm = vm;
  JNIEnv* env = Env();
  if (!env) {
    SetError(error, "cannot attach to the Java VM");
    return nullptr;
  }
  // On failure g_bridge stays null, and a later start or attach tries again from the beginning.
  if (std::string why = LoadClasses(env); !why.empty()) {
    SetError(error, why);
    return nullptr;
  }
  g_bridge = new JniBridge();  // lives until the process ends, like the VM
  return g_bridge;
}

}  // namespace

std::string FindJvmLibrary() {
  namespace fs = std::filesystem;
  std::vector<fs::path> homes;
  // JAVA_HOME goes first and so wins over the system's default; an empty value counts as unset.
  if (const char* home = std::getenv("JAVA_HOME"); home && *home) homes.emplace_back(home);
  homes.emplace_back("/usr/lib/jvm/default-java");
  for (const auto& home : homes) {
    // Newer Java versions keep the library under lib/server, Java 8 under jre/lib.
    for (const char* rel : {"lib/server/libjvm.so", "jre/lib/amd64/server/libjvm.so"}) {
      std::error_code ec;
      fs::path p = home / rel;
      // The error_code overload treats an unreadable path as missing and does not throw.
      if (fs::exists(p, ec)) return p.string();
    }
  }
  return {};
}

JavaBridge* StartJavaVm(const std::vector<std::string>& classPath, std::string* error) {
  std::lock_guard<std::mutex> g(g_startLock);
  // An existing bridge is returned as it is; classPath has no effect then.
  if (g_bridge) return g_bridge;
  const std::string lib = FindJvmLibrary();
  if (lib.empty()) {
    SetError(error, "no Java VM library found (JAVA_HOME or /usr/lib/jvm/default-java)");
    return nullptr;
  }
  // Loaded at run time, so the program itself starts on machines without Java. RTLD_GLOBAL makes
  // the library's symbols visible to libraries loaded later.
  void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) {
    SetError(error, std::string("cannot load ") + lib + ": " + dlerror());
    return nullptr;
  }
  using GetCreated = jint(JNICALL*)(JavaVM**, jsize, jsize*);
  using CreateVm = jint(JNICALL*)(JavaVM**, void**, void*);
  auto getCreated = reinterpret_cast<GetCreated>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
  auto createVm = reinterpret_cast<CreateVm>(dlsym(handle, "JNI_CreateJavaVM"));
  if (!getCreated || !createVm) {
    SetError(error, lib + " has no JNI entry points");
    return nullptr;
  }
  JavaVM* vm = nullptr;
  jsize count = 0;
  // A VM already in the process is reused, since a second cannot be created beside it. The class
  // path is not applied then, so that VM must already be able to find the bridge classes.
  if (getCreated(&vm, 1, &count) != JNI_OK || count == 0) {
    std::string cp = "-Djava.class.path=";
    // Entries are joined with colons: a.jar and b.jar give -Djava.class.path=a.jar:b.jar.
    for (size_t i = 0; i < classPath.size(); ++i) cp += (i ? ":" : "") + classPath[i];
    JavaVMOption options[2];
    // Points into cp, which must stay alive and unchanged until the VM has been created.
    options[0].optionString = cp.data();
    options[0].extraInfo = nullptr;
    options[1].optionString = const_cast<char*>("-Xrs");  // leave the process's signals alone
    options[1].extraInfo = nullptr;
    JavaVMInitArgs args{};
    args.version = kJniVersion;
    args.nOptions = 2;
    args.options = options;
    // An option the VM does not know makes the start fail and is not skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    // Creating the VM also attaches this thread, so Env finds it attached and does not mark it for
    // detaching.
    if (createVm(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
      SetError(error, "the Java VM did not start");
      return nullptr;
    }
  }
  return BridgeOn(vm, error);
}

JavaBridge* AttachJavaVm(void* javaVm, std::string* error) {
  std::lock_guard<std::mutex> g(g_startLock);
  // Checked before the argument: once a bridge exists it is returned whichever VM is passed, even
  // null.
  if (g_bridge) return g_bridge;
  if (!javaVm) {
    SetError(error, "no Java VM given");
    return nullptr;
  }
  return BridgeOn(static_cast<JavaVM*>(javaVm), error);
}

}  // namespace eng::backend
